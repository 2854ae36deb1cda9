// The HTML class report's writer in-process: escaping, the cells, the
// points, the run's facts, the visible marks and the marked difference; and
// the page as the judged results fill it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_reports.hpp"
#include "class_table.hpp"
#include "html_report.hpp"
#include "judge.hpp"
#include "points.hpp"
#include "report.hpp"

namespace {

using check::html_report;
using check::html_text;
using check::html_visible;
using check::HtmlCase;
using check::HtmlCell;
using check::HtmlCellState;
using check::HtmlClass;
using check::HtmlRun;

// The search resumes one character after a hit, not after its end, so overlapping occurrences
// count as well. The markup counted below doesn't overlap itself, so its counts are plain totals.
std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// The outputs first differ at byte 2, counted from zero: 1024 against 1034. The `<` in the
// standard error and the quotes in the rerun command give the escaping something to do. Run state,
// status, times and first difference stay at their defaults, and a test that needs them sets them
// on its own copy.
HtmlCase wrong_answer() {
    HtmlCase shown;
    shown.case_id = "case 3";
    shown.verdict = "output differs";
    shown.cause = "wrong number";
    shown.input = "1234\n";
    shown.expected = "1024\n";
    shown.actual = "1034\n";
    shown.standard_error = "warning: x < y\n";
    shown.rerun = "build/bin/suite-check even-digits-a ./a.out --input '1234'";
    return shown;
}

TEST(HtmlReport, EscapesEveryTextItWrites) {
    // The initializers go in the order title, programs, learners, skipped entries, and every
    // report built in this file relies on that order. The title holds all of `<`, `>`, `&` and the
    // double quote.
    HtmlClass report{"<Class> & \"co\"", {"p<1>"}, {}, {}};
    // A cell is state, verdict, cases passed, cases in all and the cases shown, with its points
    // and its worth optionally after them.
    HtmlCell cell{HtmlCellState::failed, "<v>", 0, 1, {wrong_answer()}};
    cell.shown[0].cause = "<script>alert(1)</script>";
    report.learners.push_back({"Ana 'A' <b>", {cell}});
    std::string page = html_report(report);
    EXPECT_NE(page.find("&lt;Class&gt; &amp; &quot;co&quot;"), std::string::npos);
    EXPECT_NE(page.find("Ana &#39;A&#39; &lt;b&gt;"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    // This text comes from `wrong_answer()` unchanged, so it covers the standard error of a case.
    EXPECT_NE(page.find("warning: x &lt; y"), std::string::npos);
    // The absence checks look for the raw tags anywhere in the page, so the page's own markup has
    // to do without a bare b tag too. The last one includes `alert`, so it is about the injected
    // text and not about script elements in general.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<v>"), std::string::npos);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
}

TEST(HtmlReport, ACaseSaysWhatItExercises) {
    HtmlClass report{"class", {"even-digits-a"}, {}, {}};
    HtmlCell cell{HtmlCellState::failed, "output differs", 0, 1, {wrong_answer()}};
    // The `<` makes this line check the escaping of the field as well as its place in the list.
    cell.shown[0].exercises = "a count < 0";
    report.learners.push_back({"ana", {cell}});
    EXPECT_NE(html_report(report).find("<dt>Exercises</dt><dd>a count &lt; 0</dd>"), std::string::npos);
    cell.shown[0].exercises.clear();
    // The learner holds a copy of the cell, so clearing the field in `cell` changes nothing on the
    // page until the copy is replaced.
    report.learners[0].cells = {cell};
    EXPECT_EQ(html_report(report).find("<dt>Exercises</dt>"), std::string::npos);
}

TEST(HtmlReport, NonUtf8BytesAndInvisibleCharactersAreShownAsHex) {
    // Neither 0xff nor 0xfe can occur in UTF-8, so both are spelled out, while the plain text
    // around them is kept as it is.
    EXPECT_EQ(html_text("ok \xff\xfe end"), "ok \\xff\\xfe end");
    EXPECT_EQ(html_text("\xc4\x8d"), "\xc4\x8d");  // a letter stays itself
    // The literal is split because a hex escape in C++ takes every hex digit that follows: written
    // together, the `b` would be read as part of the escape. The same holds for the `\x01` case
    // below.
    EXPECT_EQ(html_text("a\xc2\xa0"
                        "b"),
              "a\\xc2\\xa0b");                                // a no-break space does not
    EXPECT_EQ(html_text("\xe2\x80\x8b"), "\\xe2\\x80\\x8b");  // nor a zero-width space
    // These two bytes would decode to a slash, which has a one-byte form. UTF-8 allows just the
    // shortest form, so the bytes are shown and not the slash.
    EXPECT_EQ(html_text("\xc0\xaf"), "\\xc0\\xaf");           // an overlong form is no character
    // The bytes would decode to U+D800, a surrogate, which UTF-8 doesn't allow.
    EXPECT_EQ(html_text("\xed\xa0\x80"), "\\xed\\xa0\\x80");  // nor a surrogate
    // The lead byte 0xe2 announces three bytes and two are there, so what is left of the sequence
    // is written byte by byte.
    EXPECT_EQ(html_text("\xe2\x82"), "\\xe2\\x82");           // nor a cut sequence
    // A carriage return is the exception among the control characters here: it gets its own
    // picture, U+240D, where 0x01 becomes hex.
    EXPECT_EQ(html_text("a\x01"
                        "b\r"),
              "a\\x01b\xe2\x90\x8d");
}

TEST(HtmlReport, OutputsAreShownInVisibleMarks) {
    // The expected bytes are a middle dot for the space, an arrow for the tab, U+240D for the
    // carriage return, and U+23CE for the newline with the real newline kept after it so that the
    // lines still break. The closing U+2205 says that the text ends without a newline.
    EXPECT_EQ(html_visible("a b\tc\r\nd"),
              "a\xc2\xb7"
              "b\xe2\x86\x92"
              "c\xe2\x90\x8d\xe2\x8f\x8e\nd\xe2\x88\x85");
    // Text that ends in a newline gets no closing mark, and the escaping applies between the marks
    // as it does elsewhere.
    EXPECT_EQ(html_visible("1<2\n"), "1&lt;2\xe2\x8f\x8e\n");
    // Empty text has no character to carry a mark, so it is said in words.
    EXPECT_EQ(html_visible(""), "(empty)");
}

TEST(HtmlReport, TheFirstDifferenceIsMarked) {
    // `at` is a byte offset into the raw text, not into the marked one, and it may equal the
    // text's length: the difference is then that the text ends there. Three of the rows do this,
    // and what gets marked depends on how the text ends.
    struct Row {
        std::string bytes;
        std::size_t at;
        std::string shown;
    };
    const Row rows[] = {
        {"1034\n", 1, "1<mark>0</mark>34\xe2\x8f\x8e\n"},
        {"1\n2\n", 1, "1<mark>\xe2\x8f\x8e</mark>\n2\xe2\x8f\x8e\n"},
        {"12", 2, "12<mark>\xe2\x88\x85</mark>"},              // ends early, without a newline
        {"12\n", 3, "12\xe2\x8f\x8e\n<mark>(end)</mark>"},     // ends early, after one
        {"\xc4\x8d", 1, "<mark>\xc4\x8d</mark>\xe2\x88\x85"},  // inside a character: all of it
        {"", 0, "<mark>(empty)</mark>"},
    };
    // In the second row the mark holds the newline's sign and the real newline follows it, so the
    // highlight doesn't run over onto the next line.
    for (const Row& row : rows) EXPECT_EQ(html_visible(row.bytes, row.at), row.shown) << row.bytes;
}

TEST(HtmlReport, CellsSayPassTheVerdictOrNoCandidate) {
    // Three programs and two learners are narrow enough for a row per learner, which the heading
    // counts below depend on.
    HtmlClass report{"class", {"even-digits-a", "diamond-c", "grid-a"}, {}, {}};
    // Ana's second and third cells leave out their points and worth. They then score 0 and are
    // worth 1, which is how her total comes to 1 of 3 points.
    report.learners.push_back({"ana",
                               {{HtmlCellState::pass, "", 258, 258, {}, 1, 1},
                                {HtmlCellState::failed, "output differs", 255, 258, {wrong_answer()}},
                                {HtmlCellState::missing, "", 0, 0, {}}}});
    report.learners.push_back({"ben",
                               {{HtmlCellState::pass, "", 258, 258, {}, 1, 1},
                                {HtmlCellState::pass, "", 258, 258, {}, 1, 1},
                                {HtmlCellState::pass, "", 40, 40, {}, 1, 1}}});
    std::string page = html_report(report);
    EXPECT_EQ(count_of(page, "<th scope=\"row\" class=\"learner\">"), 2u);
    // Three program columns, and one more heading for the column that holds the learners' names.
    EXPECT_EQ(count_of(page, "<th scope=\"col\""), 4u);
    // One pass is ana's and three are ben's. The tag is left open in the searched text because the
    // case count follows the word inside the cell.
    EXPECT_EQ(count_of(page, "<td class=\"pass\">pass"), 4u);
    EXPECT_EQ(count_of(page, "<td class=\"missing\" title=\"no candidate\">-</td>"), 1u);
    // The link's target is the learner's index and then the program's, both from zero, so ana's
    // second program is `cell-0-1`. The link and the details element have to build this name
    // alike, or the link leads nowhere.
    EXPECT_NE(page.find("<td class=\"failed\"><a href=\"#cell-0-1\">output differs</a>"), std::string::npos);
    EXPECT_NE(page.find("<details class=\"failure\" id=\"cell-0-1\">"), std::string::npos);
    // Passes over what was handed in: ana handed in two of the three.
    EXPECT_NE(page.find("ana<span class=\"totals\">1 of 2 handed in pass</span><span class=\"totals\">513 of 516 "
                        "cases</span><span class=\"totals points\">1 of 3 points</span></th>"),
              std::string::npos);
    // Ben's cases are 258 + 258 + 40 = 556. Ana's, above, are 258 + 255 = 513 of 516, since a
    // missing program adds no cases to either side.
    EXPECT_NE(page.find("ben<span class=\"totals\">3 of 3 handed in pass</span><span class=\"totals\">556 of 556 "
                        "cases</span><span class=\"totals points\">3 of 3 points</span></th>"),
              std::string::npos);
    EXPECT_NE(page.find("<caption>"), std::string::npos);
    // The class's line adds up the learners: 1 + 3 passes of the 2 + 3 handed in, and ana's
    // missing third program is counted apart.
    EXPECT_NE(page.find("2 learners, 3 programs: 4 of 5 handed in pass; 1 not handed in."), std::string::npos);
}

// Each learner's points beside the name, over every program; with the
// programs' worths given, each cell's too, a missing program's 0 of its worth.
TEST(HtmlReport, PointsAreInEachTotalAndWithWorthsInEachCell) {
    HtmlClass report{"class", {"even-digits-a", "diamond-c", "grid-a"}, {}, {}};
    // Ana has 5 + 2.5 + 0 = 7.5 points of 5 + 5 + 2 = 12. The failed cell shows that half points
    // are written with their decimal and whole ones without.
    report.learners.push_back({"ana",
                               {{HtmlCellState::pass, "", 4, 4, {}, 5, 5},
                                {HtmlCellState::failed, "crash: SIGSEGV", 2, 4, {wrong_answer()}, 2.5, 5},
                                {HtmlCellState::missing, "", 0, 0, {}, 0, 2}}});
    // The missing program keeps its worth of 5, so ben's total is 2 of 12 and not 2 of 2.
    const HtmlCell missing{HtmlCellState::missing, "", 0, 0, {}, 0, 5};
    report.learners.push_back({"ben", {missing, missing, {HtmlCellState::pass, "", 1, 1, {}, 2, 2}}});
    // The same report is written both ways: the totals must be there each time, and the points
    // within cells just in the second pass.
    for (bool in_cells : {false, true}) {
        report.points_in_cells = in_cells;
        std::string page = html_report(report);
        EXPECT_NE(page.find("<span class=\"totals points\">7.5 of 12 points</span></th>"), std::string::npos) << page;
        // Comparing whether the text was found with `in_cells` checks both directions at once:
        // present when asked for, absent when not.
        EXPECT_EQ(page.find("<td class=\"pass\">pass<span class=\"count\">4/4</span><span class=\"points\">5 / "
                            "5</span></td>") != std::string::npos,
                  in_cells)
            << page;
        EXPECT_EQ(page.find("<a href=\"#cell-0-1\">crash: SIGSEGV</a><span class=\"count\">2/4</span><span "
                            "class=\"points\">2.5 / 5</span></td>") != std::string::npos,
                  in_cells);
        EXPECT_EQ(page.find("<td class=\"missing\" title=\"no candidate\">-<span class=\"points\">0 / 2</span></td>") !=
                      std::string::npos,
                  in_cells);
        EXPECT_NE(page.find("<span class=\"totals points\">2 of 12 points</span></th>"), std::string::npos) << page;
        // Two learners by three programs make six cells. The totals aren't counted, because their
        // class is `totals points` and the searched text has `points` alone.
        EXPECT_EQ(count_of(page, "<span class=\"points\">"), in_cells ? 6u : 0u);
    }
}

// The run's facts at the page's head, before the table, made safe.
TEST(HtmlReport, TheRunsFactsAreAtThePagesHead) {
    HtmlClass report{"class", {"greeting"}, {{"ana", {{HtmlCellState::pass, "", 1, 1, {}, 1, 1}}}}, {}};
    // With no facts the list is left out altogether, and not written empty.
    EXPECT_EQ(html_report(report).find("class=\"run\""), std::string::npos) << "no facts, no list";
    // The quotes and the angle brackets stand for a command line typed by a user, which has to be
    // escaped like other text.
    report.facts = {{"date", "2027-01-04T21:09:34Z"}, {"options", "--points '<p>.txt'"}};
    std::string page = html_report(report);
    std::size_t facts = page.find(
        "<dl class=\"run\"><div><dt>date</dt><dd>2027-01-04T21:09:34Z</dd></div><div><dt>"
        "options</dt><dd>--points &#39;&lt;p&gt;.txt&#39;</dd></div></dl>");
    // The position must be known to be real before it is compared: `npos` is larger than every
    // position, so the first comparison below would hold without a list.
    ASSERT_NE(facts, std::string::npos) << page;
    EXPECT_LT(page.find("</h1>"), facts);
    EXPECT_LT(facts, page.find("<table"));
}

// What a shown case has to show, by how far it went: a case not run has
// its input and no outputs, statuses or standard error of a run it never had.
TEST(HtmlReport, ACaseShowsWhatItsRunHad) {
    // The flags say which parts of the case must be on the page for this state of the run. A
    // program that did not start has no input or outputs to show, yet its standard error can say
    // why.
    struct Row {
        HtmlRun run;
        bool input, outputs, standard_error;
    };
    const Row rows[] = {
        {HtmlRun::ran, true, true, true},
        {HtmlRun::not_started, false, false, true},
        {HtmlRun::not_run, true, false, false},
    };
    for (const Row& row : rows) {
        // All the fields are filled for every row, so a part missing from the page is missing
        // because of the run's state and not because it was empty.
        HtmlCase shown = wrong_answer();
        shown.run = row.run;
        shown.status = "exit status 0 on both sides";
        HtmlClass report{"class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "time", 0, 1, {shown}}}}}, {}};
        std::string page = html_report(report);
        // The state's number goes into the failure messages, to tell which row failed.
        int at = static_cast<int>(row.run);
        EXPECT_EQ(page.find("<pre class=\"input\">1234") != std::string::npos, row.input) << at;
        // These four stand or fall together: the status, both outputs and the line with the times.
        for (const char* output : {"<dt>Status</dt>", "<pre class=\"expected\">", "<pre class=\"actual\">", "Time: "})
            EXPECT_EQ(page.find(output) != std::string::npos, row.outputs) << at << " " << output;
        EXPECT_EQ(page.find("<dt>Standard error</dt>") != std::string::npos, row.standard_error) << at;
        // The command to run the case again is expected in all three states.
        EXPECT_NE(page.find("<pre class=\"rerun\"><code>build/bin/suite-check even-digits-a"), std::string::npos) << at;
    }
}

// `count` names: `stem` and a letter or two.
std::vector<std::string> names(const std::string& stem, std::size_t count) {
    // The first letter runs through the alphabet and a second one is added from the 27th name on:
    // index 25 gives `z`, 26 gives `ab` and 33 gives `hb`. With the counts used here no two names
    // are alike, so a search for one heading can't match another by a repeated name.
    std::vector<std::string> all;
    for (std::size_t i = 0; i < count; ++i)
        all.push_back(stem + static_cast<char>('a' + i % 26) + (i < 26 ? "" : std::string(1, 'a' + i / 26)));
    return all;
}

TEST(ClassTable, ARowPerLearnerWhileItFitsElseTheNarrowerWay) {
    // The limit is inclusive: 27 characters fit in 27, and with 26 the table turns. When neither
    // way fits, the narrower one wins, so the last row keeps the learners as rows although it goes
    // over its limit.
    struct Row {
        std::size_t learners, programs;
        std::string program_stem;
        std::size_t limit;
        bool rows_are_learners;
    };
    // One learner and two programs: 27 characters with a row per learner, 17 with a row per program.
    const Row rows[] = {
        {1, 2, "p", 27, true},
        {1, 2, "p", 26, false},
        {5, 34, "p", 100, false},
        {30, 6, "smallest-arrangement-", 100, true},  // too wide either way, and narrower so
    };
    for (const Row& row : rows)
        EXPECT_EQ(
            check::class_rows_are_learners(names("l", row.learners), names(row.program_stem, row.programs), row.limit),
            row.rows_are_learners)
            << row.learners << " learners, " << row.programs << " programs";
}

// Few learners and many programs: a row per program, a column per learner.
TEST(HtmlReport, ManyProgramsGoDownTheTable) {
    // At 22 or more characters each, 34 such names can't stand side by side, so the table has to
    // turn.
    std::vector<std::string> programs = names("smallest-arrangement-", 34);
    HtmlClass report{"class", programs, {}, {}};
    for (const std::string& name : names("learner-", 2))
        report.learners.push_back(
            {name, std::vector<HtmlCell>(programs.size(), {HtmlCellState::pass, "", 3, 3, {}, 1, 1})});
    // Index 20 is the program that ends in `u`, and index 1 is `learner-b`.
    report.learners[1].cells[20] = {HtmlCellState::failed, "output", 2, 3, {wrong_answer()}};
    std::string page = html_report(report);
    EXPECT_EQ(count_of(page, "<th scope=\"row\" class=\"program\">"), 34u);
    EXPECT_EQ(count_of(page, "<th scope=\"col\" class=\"learner\">"), 2u);
    // Turning the table doesn't turn the link: it still has the learner first, `cell-1-20`,
    // although the program is now the row.
    EXPECT_NE(page.find("<tr><th scope=\"row\" class=\"program\">" + programs[20] +
                        "</th><td class=\"pass\">pass<span class=\"count\">3/3</span></td><td class=\"failed\"><a "
                        "href=\"#cell-1-20\">output</a>"),
              std::string::npos)
        << page;
    // Her cases are 33 × 3 + 2 = 101 of 34 × 3 = 102. The failed cell was given no points, so it
    // takes the default 0 of 1.
    EXPECT_NE(page.find("learner-b<span class=\"totals\">33 of 34 handed in pass</span><span class=\"totals\">101 of "
                        "102 cases</span><span class=\"totals points\">33 of 34 points</span></th>"),
              std::string::npos);
}

// Left out of the table, and named once below it; links keep each program's place.
TEST(HtmlReport, ProgramsNobodyHandedInAreListedBelowTheTable) {
    HtmlClass report{"class", {"greeting", "grid-a", "grid-b", "diamond-c"}, {}, {}};
    // An empty pair of braces is a cell at its defaults, which counts as not handed in. The two
    // grid programs are like that for both learners, while `greeting` is missing for ben alone.
    report.learners.push_back(
        {"ana",
         {{HtmlCellState::pass, "", 1, 1, {}}, {}, {}, {HtmlCellState::failed, "output", 0, 1, {wrong_answer()}}}});
    report.learners.push_back({"ben", {{}, {}, {}, {HtmlCellState::pass, "", 1, 1, {}}}});
    std::string page = html_report(report);
    std::size_t table_end = page.find("</table>");
    // The searches below start from this position or compare with it, so the test stops here if
    // the table has no end.
    ASSERT_NE(table_end, std::string::npos);
    EXPECT_NE(page.find("<p class=\"unclaimed\">Not handed in by anyone: grid-a, grid-b.</p>", table_end),
              std::string::npos)
        << page;
    for (const char* unclaimed : {"grid-a", "grid-b"}) {
        // A single mention in the whole page means no column heading and no details for the
        // program, and the next check puts that mention after the table.
        EXPECT_EQ(count_of(page, unclaimed), 1u) << unclaimed;
        EXPECT_GT(page.find(unclaimed), table_end) << unclaimed;
    }
    // The two programs that somebody handed in, and the heading over the names.
    EXPECT_EQ(count_of(page, "<th scope=\"col\""), 3u);
    // This is ben's `greeting`. The four empty cells of the grid programs went with their columns.
    EXPECT_EQ(count_of(page, "<td class=\"missing\" title=\"no candidate\">-</td>"), 1u);
    // `diamond-c` is now the second column and still uses its index in the report, 3. Numbering by
    // visible column would make the links shift with what the class handed in.
    EXPECT_NE(page.find("<a href=\"#cell-0-3\">output</a>"), std::string::npos);
    EXPECT_NE(page.find("<details class=\"failure\" id=\"cell-0-3\"><summary>ana, diamond-c: output"),
              std::string::npos);
    // One learner is enough to bring a program back into the table, so `grid-b` is left alone in
    // the sentence, and after the next change the sentence goes too.
    report.learners[1].cells[1] = {HtmlCellState::pass, "", 1, 1, {}};
    EXPECT_NE(html_report(report).find("Not handed in by anyone: grid-b.</p>"), std::string::npos);
    report.learners[1].cells[2] = {HtmlCellState::pass, "", 1, 1, {}};
    EXPECT_EQ(html_report(report).find("Not handed in by anyone"), std::string::npos);
}

TEST(HtmlReport, AFailingCaseShowsEverythingToRunItAgain) {
    HtmlCase shown = wrong_answer();
    // The values are chosen to show the units: seconds get three decimals, memory of 3 × 1024 ×
    // 1024 bytes is `3.0 MiB`, and 300 × 1024 bytes stay below a mebibyte and are `300 KiB`.
    shown.seconds = 0.25;
    shown.peak_memory_bytes = 3 * 1024 * 1024;
    shown.expected_seconds = 0.004;
    shown.expected_peak_memory_bytes = 300 * 1024;
    HtmlClass report{
        "class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "output differs", 0, 1, {shown}}}}}, {}};
    std::string page = html_report(report);
    EXPECT_NE(page.find("case 3: output differs — wrong number"), std::string::npos);
    EXPECT_NE(page.find("<pre class=\"input\">1234\xe2\x8f\x8e\n</pre>"), std::string::npos);
    // The first difference isn't set in the case, so the writer has to compare the outputs itself.
    // 1024 and 1034 part at byte 2, and both sides are marked there.
    EXPECT_NE(page.find("<pre class=\"expected\">10<mark>2</mark>4"), std::string::npos);
    EXPECT_NE(page.find("<pre class=\"actual\">10<mark>3</mark>4"), std::string::npos) << "unset: found by comparing";
    // The byte is counted from zero, and the suite's own figures come before the learner's.
    EXPECT_NE(page.find("First difference at byte 2. Time and peak memory: the suite's 0.004 s, 300 KiB; yours "
                        "0.250 s, 3.0 MiB."),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("--input &#39;1234&#39;"), std::string::npos);
}

// A status difference or a crash has the same outputs: no first difference is named.
TEST(HtmlReport, OutputsThatDoNotDifferAreSaidToBeTheSame) {
    HtmlCase shown = wrong_answer();
    // Equal outputs with a failed state are what a wrong exit status leaves behind.
    shown.actual = shown.expected;
    HtmlClass report{
        "class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "status differs", 0, 1, {shown}}}}}, {}};
    std::string page = html_report(report);
    // The label is `Time` alone because this case has no peak memory. With memory on both sides it
    // reads `Time and peak memory`, as in the test before.
    EXPECT_NE(page.find("The outputs are the same. Time: the suite"), std::string::npos);
    EXPECT_EQ(page.find("First difference at byte"), std::string::npos);
}

TEST(HtmlReport, LongOutputsAreCutAroundTheDifferenceWithANote) {
    // Both texts are one line without a newline, so the cut has to be made by bytes. A window of
    // whole lines would show everything.
    std::string expected(100000, 'a'), actual = expected;
    actual[60000] = 'b';
    std::string shown = html_visible(actual, 60000);
    // Twice the window leaves room for the notes and the mark around the bytes that are kept, and
    // is still far below the 100,000 of the input.
    EXPECT_LT(shown.size(), 2 * check::html_output_window);
    std::size_t mark = shown.find("<mark>b</mark>");
    EXPECT_NE(mark, std::string::npos);
    // The first note found must stand before the mark, and the search after the mark must find
    // another one.
    EXPECT_LT(shown.find(" more bytes]</span>"), mark) << "cut before";
    EXPECT_NE(shown.find(" more bytes]</span>", mark), std::string::npos) << "and after";
    // Near the end the window ends there, and the final mark shows.
    std::string end = html_visible(expected + "x", 100000);
    // Searching from the mark onwards leaves out the note about the bytes cut before it, which is
    // still expected to be there.
    EXPECT_EQ(end.find(" more bytes]</span>", end.find("<mark>")), std::string::npos);
    EXPECT_NE(end.find("<mark>x</mark>\xe2\x88\x85"), std::string::npos);
    // A cut never splits a character.
    std::string letters;
    for (int i = 0; i < 5000; ++i) letters += "\xc4\x8d";
    // Each letter takes two bytes, so the odd offset 5001 falls inside one. Had a cut or the mark
    // split a letter, the lone byte would be written as hex, which the search for `\x` would find.
    EXPECT_EQ(html_visible(letters, 5001).find("\\x"), std::string::npos);
}

TEST(HtmlReport, ListsWhatWasNotJudgedBelowTheTable) {
    // A skipped entry is the path and the reason. Both have a character to escape here, the tag in
    // the path and the apostrophe in the reason.
    HtmlClass report{"class",
                     {"greeting"},
                     {{"ana", {{HtmlCellState::pass, "", 1, 1, {}}}}},
                     {{"ana/<i>greeting", "a link out of the learner's folder"}}};
    std::string page = html_report(report);
    std::size_t list = page.find("<ul class=\"skipped\">");
    ASSERT_NE(list, std::string::npos) << page;
    EXPECT_LT(page.find("</table>"), list);
    EXPECT_NE(page.find("<li><code>ana/&lt;i&gt;greeting</code>: a link out of the learner&#39;s folder</li>", list),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    report.skipped.clear();
    EXPECT_EQ(html_report(report).find("class=\"skipped\""), std::string::npos);
}

// A star picture of 1,200 lines that differs near its end: the lines around
// the difference, the rest counted, as the text report shows them.
TEST(HtmlReport, ALongPictureIsAWindowOfLinesAroundTheDifference) {
    std::string picture;
    for (int i = 0; i < 1200; ++i) picture += std::string(static_cast<std::size_t>(i % 40), ' ') + "*\n";
    std::size_t offset = 0;  // the star of line 1,184
    for (int line = 1; line < 1184; ++line) offset = picture.find('\n', offset) + 1;
    offset = picture.find('*', offset);
    std::string shown = html_visible(picture, offset);
    // Three lines are kept on either side, 1,181 to 1,187. That leaves 1,180 before them and 1,200
    // - 1,187 = 13 after, and position 0 means that the note opens the text.
    EXPECT_EQ(shown.find("<span class=\"cut\">\u2026 1,180 lines the same \u2026</span>"), 0u) << shown;
    EXPECT_NE(shown.find("<span class=\"cut\">\u2026 13 more lines \u2026</span>"), std::string::npos) << shown;
    EXPECT_EQ(count_of(shown, "\u23ce\n"), 7u) << "three lines either side: " << shown;
    EXPECT_NE(shown.find("<mark>*</mark>"), std::string::npos) << shown;
}

// The marks' legend is on the page once, however many cases it shows.
TEST(HtmlReport, TheLegendOfTheMarksIsGivenOnce) {
    // Three cases in two cells, so a legend written per case or per cell would be counted more
    // than once.
    HtmlClass report{"class",
                     {"even-digits-a", "diamond-c"},
                     {{"ana",
                       {{HtmlCellState::failed, "output", 0, 1, {wrong_answer(), wrong_answer()}},
                        {HtmlCellState::failed, "output", 0, 1, {wrong_answer()}}}}},
                     {}};
    EXPECT_EQ(count_of(html_report(report), "Marks: \u00b7 a space"), 1u);
    report.learners[0].cells = {{HtmlCellState::pass, "", 1, 1, {}}, {HtmlCellState::pass, "", 1, 1, {}}};
    EXPECT_EQ(count_of(html_report(report), "Marks: "), 0u) << "no case, no legend";
}

// A shrunk case shows the case it came from, whole and folded away.
TEST(HtmlReport, AShrunkCaseShowsTheCaseItCameFromFolded) {
    HtmlCase shown = wrong_answer();
    // The folded summary counts the raw bytes, 6 + 4 = 10, not the longer escaped text. The tag
    // also checks that this field is escaped.
    shown.shrunk_from = "98765\n<b>\n";
    HtmlClass report{"class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "output", 0, 1, {shown}}}}}, {}};
    std::string page = html_report(report);
    EXPECT_NE(page.find("<dt>Shrunk from</dt><dd><details class=\"shrunk-from\"><summary>the case it came from, 10 "
                        "bytes</summary><pre class=\"input\">98765\u23ce\n&lt;b&gt;\u23ce\n</pre></details>"),
              std::string::npos)
        << page;
    // A case that was not shrunk has this field empty and gets no entry for it.
    EXPECT_EQ(
        html_report(
            {"class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "output", 0, 1, {wrong_answer()}}}}}, {}})
            .find("Shrunk from"),
        std::string::npos);
}

// A judged case of `program`: the runs' outputs and statuses, judged as the
// judge does.
check::CaseResult judged_case(const std::string& id, check::Outcome expected, check::Outcome actual) {
    check::CaseResult c;
    c.input = {.id = id, .bytes = "5\n"};
    c.expected = std::move(expected);
    c.actual = std::move(actual);
    // The comparison reads the members, because the parameters have been moved from by now. The
    // program's name is still unset here, and `judged` fills it in.
    c.judgement = check::compare_runs(c.expected, c.actual, {});
    return c;
}

// `learner`'s candidate for `program` with `cases`, the failing ones shown.
check::ProgramResult judged(const std::string& learner, const std::string& program,
                            std::vector<check::CaseResult> cases) {
    check::ProgramResult result;
    result.program = program;
    result.learner = learner;
    // A command is needed to fill the candidate, but the outcomes come from the cases given.
    result.candidate = check::resolve({"true"});
    for (check::CaseResult& c : cases) {
        // The name has to be set before the case is copied into `shown`. The loop works on
        // references, so the cases moved into the result afterwards have it too.
        c.program = program;
        if (!c.passed()) result.shown.push_back(c);
    }
    // The move comes last because the loop above still reads the cases.
    result.cases = std::move(cases);
    return result;
}

// Only the output is given, so the exit code stays 0. That is the `expected 0` in the messages
// below.
const check::Outcome four{.output = "4\n"};

// Each failed cell says the kind of its first failure and what differs,
// as the text report's table does.
TEST(HtmlClass, EachFailedCellSaysTheKindAndWhatDiffers) {
    struct Row {
        check::Outcome actual;
        std::string cell;
    };
    const Row rows[] = {
        {{.output = "5\n"}, "output: other text"},
        {{.output = "4 \n"}, "output: trailing space"},
        {{.output = "5\n", .exit_code = 1}, "output: other text; status 1, expected 0"},
        {{.output = "", .signal = 11, .stop = check::Stop::signalled}, "crash: SIGSEGV"},
        {{.output = "4\n", .exit_code = 3}, "status 3, expected 0"},
    };
    for (const Row& row : rows) {
        // The first case passes and the second fails, so the cell must take its words from the
        // first failure and not from the first case. When output and status both differ, both are
        // named, joined by a semicolon.
        std::vector<check::ProgramResult> results = {
            judged("ana", "even-digits-a", {judged_case("1", four, four), judged_case("2", four, row.actual)})};
        HtmlClass page = check::html_class(check::make_report(results, {}));
        // The next line indexes into this list, so a wrong size ends the test here.
        ASSERT_EQ(page.learners.size(), 1u);
        EXPECT_EQ(page.learners[0].cells[0].verdict, row.cell);
    }
}

// The cases after a candidate's time limits are not run: the page says so,
// and shows no statuses or outputs for them.
TEST(HtmlClass, ACaseNotRunIsShownAsNotRun) {
    check::CaseResult timed_out = judged_case("1", four, {.stop = check::Stop::cpu_limit});
    // It is filled in by hand because there are no two outcomes to compare. The number in the
    // cause is given text, which the page must repeat as it stands.
    check::CaseResult left_out;
    left_out.input = {.id = "2", .bytes = "7\n"};
    left_out.judgement = {.verdict = check::Verdict::not_run, .cause = "after 3 time limits"};
    std::vector<check::ProgramResult> results = {judged("ana", "even-digits-a", {timed_out, left_out})};
    HtmlClass page = check::html_class(check::make_report(results, {}));
    const check::HtmlCell& cell = page.learners[0].cells[0];
    // A case that was not run doesn't count as passed, so `judged` puts it among the shown ones
    // beside the one that timed out.
    ASSERT_EQ(cell.shown.size(), 2u);
    EXPECT_EQ(cell.shown[0].run, HtmlRun::ran);
    EXPECT_EQ(cell.shown[1].run, HtmlRun::not_run);
    std::string html = html_report(page);
    std::size_t heading = html.find("case 2: not run \u2014 after 3 time limits</h3>");
    // `substr` throws when its start is past the end, so the heading has to be found first.
    ASSERT_NE(heading, std::string::npos) << html;
    // The text is cut down to this case's own section. The timed-out case before it does have
    // outputs and a status, and would otherwise be found by the checks below.
    std::string shown = html.substr(heading, html.find("</section>", heading) - heading);
    EXPECT_NE(shown.find("<pre class=\"input\">7\u23ce\n</pre>"), std::string::npos) << shown;
    for (const char* said : {"on both sides", "The outputs are the same", "<pre class=\"expected\">"})
        EXPECT_EQ(shown.find(said), std::string::npos) << said << " in " << shown;
}

// The page's head has the run's facts; each learner scores its programs'
// worths, in proportion to its cases with partial credit.
TEST(HtmlClass, CarriesTheRunsFactsAndEachCellsPoints) {
    check::Settings settings;
    settings.seed = 4242;
    check::Points points = check::Points::parse("even-digits-a 6\ngrid-a 2\n", "points.txt");
    check::ReportContext context;
    // The context holds pointers to the settings and the points, so both locals have to live for
    // as long as reports are made from it.
    context.settings = &settings;
    context.learners = {"ana", "ben"};
    context.points = &points;
    context.partial = true;
    context.facts = {.version = "3.1.0",
                     .date = "2027-01-04T21:09:34Z",
                     .sandbox = "namespaces",
                     .options = {"--time-limit", "1.5", "--points", "my points.txt", "--partial"},
                     .shard = "2/4"};
    // Ana passes two of three cases of a program worth 6, and partial credit makes that 6 × 2 / 3
    // = 4. Ben passes his whole program, worth 2.
    std::vector<check::ProgramResult> results = {
        judged("ana", "even-digits-a",
               {judged_case("1", four, four), judged_case("2", four, four), judged_case("3", four, {.output = "5\n"})}),
        judged("ben", "grid-a", {judged_case("1", four, four)})};
    HtmlClass page = check::html_class(check::make_report(results, context));
    std::vector<std::pair<std::string, std::string>> facts;
    for (const check::HtmlFact& fact : page.facts) facts.emplace_back(fact.name, fact.value);
    // The order is fixed, with the seed taken from the settings and put after the date. The
    // options are joined into one line in which the argument with a space is quoted, so it can be
    // used in a shell again.
    EXPECT_EQ(facts, (std::vector<std::pair<std::string, std::string>>{
                         {"date", "2027-01-04T21:09:34Z"},
                         {"seed", "4242"},
                         {"suite-check", "3.1.0"},
                         {"options", "--time-limit 1.5 --points 'my points.txt' --partial"},
                         {"sandbox", "namespaces"},
                         {"shard", "2/4"}}));
    EXPECT_TRUE(page.points_in_cells);
    // The indexes used below rely on this order of the programs.
    ASSERT_EQ(page.programs, (std::vector<std::string>{"even-digits-a", "grid-a"}));
    struct Expected {
        std::size_t learner, program;
        double points, max_points;
    };
    // Each entry is learner, program, points and worth. The two programs not handed in score 0 and
    // keep their worth of 2 and 6.
    for (const Expected& e : {Expected{0, 0, 4, 6}, Expected{0, 1, 0, 2}, Expected{1, 0, 0, 6}, Expected{1, 1, 2, 2}}) {
        EXPECT_DOUBLE_EQ(page.learners[e.learner].cells[e.program].points, e.points) << e.learner << " " << e.program;
        EXPECT_DOUBLE_EQ(page.learners[e.learner].cells[e.program].max_points, e.max_points)
            << e.learner << " " << e.program;
    }
    // Without worths, each program is a point, and a cell says none.
    context.points = nullptr;
    // With partial credit off as well, ana's two of three cases are worth nothing, while ben's
    // full pass gets the point.
    context.partial = false;
    page = check::html_class(check::make_report(results, context));
    EXPECT_FALSE(page.points_in_cells);
    EXPECT_DOUBLE_EQ(page.learners[0].cells[0].points, 0);
    EXPECT_DOUBLE_EQ(page.learners[1].cells[1].points, 1);
    // Ben has no `even-digits-a`, and it still counts as one point that he could have had.
    EXPECT_DOUBLE_EQ(page.learners[1].cells[0].max_points, 1);
}

}  // namespace
