// The HTML class report's writer in-process: escaping, the cells, the
// visible marks and the marked difference.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_table.hpp"
#include "html_report.hpp"

namespace {

using check::html_report;
using check::html_text;
using check::html_visible;
using check::HtmlCase;
using check::HtmlCell;
using check::HtmlCellState;
using check::HtmlClass;

// Matches may overlap, because the search resumes one byte after the last hit: "aa" is found twice
// in "aaa". The markup pieces counted below cannot overlap themselves, so for them the result is
// the number of elements.
std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// The two outputs first differ at zero-based byte 2, '2' against '3', and the tests that look for
// the marked byte rely on that. The '<' in the standard error and the quotes in the rerun command
// are there for the escaping checks. Times, memory figures and the offset of the difference keep
// their defaults, so a test that needs them sets them itself.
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

// Each text that reaches the page from outside carries markup characters here: the class title,
// the learner's name, the verdict, the cause and the standard error. The escaped form must be
// present and the raw form absent, since either check alone would miss a text written twice, once
// each way.
TEST(HtmlReport, EscapesEveryTextItWrites) {
    HtmlClass report{"<Class> & \"co\"", {"p<1>"}, {}, {}};
    HtmlCell cell{HtmlCellState::failed, "<v>", 0, 1, {wrong_answer()}};
    cell.shown[0].cause = "<script>alert(1)</script>";
    report.learners.push_back({"Ana 'A' <b>", {cell}});
    std::string page = html_report(report);
    EXPECT_NE(page.find("&lt;Class&gt; &amp; &quot;co&quot;"), std::string::npos);
    EXPECT_NE(page.find("Ana &#39;A&#39; &lt;b&gt;"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("warning: x &lt; y"), std::string::npos);
    // This search covers the whole page, so it also keeps the writer from using a bare b element
    // in its own markup.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<v>"), std::string::npos);
    // The search includes "alert" because the page has a script of its own, and a bare script tag
    // would match that one.
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
}

TEST(HtmlReport, ACaseSaysWhatItExercises) {
    HtmlClass report{"class", {"even-digits-a"}, {}, {}};
    HtmlCell cell{HtmlCellState::failed, "output differs", 0, 1, {wrong_answer()}};
    cell.shown[0].exercises = "a count < 0";
    report.learners.push_back({"ana", {cell}});
    EXPECT_NE(html_report(report).find("<dt>Exercises</dt><dd>a count &lt; 0</dd>"), std::string::npos);
    cell.shown[0].exercises.clear();
    // The report holds a copy of the cell made by push_back, so clearing the local one changes
    // nothing on the page until it is assigned again.
    report.learners[0].cells = {cell};
    EXPECT_EQ(html_report(report).find("<dt>Exercises</dt>"), std::string::npos);
}

// A byte that cannot be shown comes out as a literal backslash, an x and two hex digits, while a
// well-formed visible character passes through unchanged. For an invisible character every byte of
// its sequence is written that way, so a no-break space gives two groups and a zero-width space
// three.
TEST(HtmlReport, NonUtf8BytesAndInvisibleCharactersAreShownAsHex) {
    EXPECT_EQ(html_text("ok \xff\xfe end"), "ok \\xff\\xfe end");
    EXPECT_EQ(html_text("\xc4\x8d"), "\xc4\x8d");  // a letter stays itself
    // The literal is split because a hex escape takes in as many hex digits as follow it: written
    // in one piece, the b would become part of the escape. The same holds for the other split
    // literals in these tests.
    EXPECT_EQ(html_text("a\xc2\xa0"
                        "b"),
              "a\\xc2\\xa0b");                                // a no-break space does not
    EXPECT_EQ(html_text("\xe2\x80\x8b"), "\\xe2\\x80\\x8b");  // nor a zero-width space
    // C0 AF would decode to a slash, which UTF-8 allows only as a single byte.
    EXPECT_EQ(html_text("\xc0\xaf"), "\\xc0\\xaf");           // an overlong form is no character
    EXPECT_EQ(html_text("\xed\xa0\x80"), "\\xed\\xa0\\x80");  // nor a surrogate
    EXPECT_EQ(html_text("\xe2\x82"), "\\xe2\\x82");           // nor a cut sequence
    // A carriage return gets a visible symbol of its own, unlike the other control byte here,
    // which is shown as hex.
    EXPECT_EQ(html_text("a\x01"
                        "b\r"),
              "a\\x01b\xe2\x90\x8d");
}

// A space becomes a middle dot, a tab an arrow, and a carriage return and a newline a symbol each.
// The real newline is kept after its symbol so that the lines still break. Text that does not end
// in a newline gets an empty-set sign at its end, which makes a missing final newline visible.
TEST(HtmlReport, OutputsAreShownInVisibleMarks) {
    EXPECT_EQ(html_visible("a b\tc\r\nd"),
              "a\xc2\xb7"
              "b\xe2\x86\x92"
              "c\xe2\x90\x8d\xe2\x8f\x8e\nd\xe2\x88\x85");
    EXPECT_EQ(html_visible("1<2\n"), "1&lt;2\xe2\x8f\x8e\n");
    EXPECT_EQ(html_visible(""), "(empty)");
}

TEST(HtmlReport, TheFirstDifferenceIsMarked) {
    // The offset counts bytes from zero and may equal the length, which is the case when one
    // output is a prefix of the other. There is then no byte to mark, so the end itself is marked:
    // "12" at 2 marks the empty-set sign.
    struct Row {
        std::string bytes;
        std::size_t at;
        std::string shown;
    };
    // When the difference is a newline, only its symbol goes inside the mark, and the real line
    // break follows after the closing tag.
    const Row rows[] = {
        {"1034\n", 1, "1<mark>0</mark>34\xe2\x8f\x8e\n"},
        {"1\n2\n", 1, "1<mark>\xe2\x8f\x8e</mark>\n2\xe2\x8f\x8e\n"},
        {"12", 2, "12<mark>\xe2\x88\x85</mark>"},              // ends early, without a newline
        {"12\n", 3, "12\xe2\x8f\x8e\n<mark>(end)</mark>"},     // ends early, after one
        {"\xc4\x8d", 1, "<mark>\xc4\x8d</mark>\xe2\x88\x85"},  // inside a character: all of it
        {"", 0, "<mark>(empty)</mark>"},
    };
    for (const Row& row : rows) EXPECT_EQ(html_visible(row.bytes, row.at), row.shown) << row.bytes;
}

// The numbers in a cell are the cases passed and the cases run. For ana they add up to 258 + 255 =
// 513 of 258 + 258 = 516, the missing program adding nothing to either side; for ben, 258 + 258 +
// 40 = 556.
TEST(HtmlReport, CellsSayPassTheVerdictOrNoCandidate) {
    HtmlClass report{"class", {"even-digits-a", "diamond-c", "grid-a"}, {}, {}};
    report.learners.push_back({"ana",
                               {{HtmlCellState::pass, "", 258, 258, {}},
                                {HtmlCellState::failed, "output differs", 255, 258, {wrong_answer()}},
                                {HtmlCellState::missing, "", 0, 0, {}}}});
    report.learners.push_back({"ben",
                               {{HtmlCellState::pass, "", 258, 258, {}},
                                {HtmlCellState::pass, "", 258, 258, {}},
                                {HtmlCellState::pass, "", 40, 40, {}}}});
    std::string page = html_report(report);
    EXPECT_EQ(count_of(page, "<th scope=\"row\" class=\"learner\">"), 2u);
    // Three programs and the heading over the learners' names. The piece stops before the closing
    // bracket so that headings with further attributes count too.
    EXPECT_EQ(count_of(page, "<th scope=\"col\""), 4u);
    EXPECT_EQ(count_of(page, "<td class=\"pass\">pass"), 4u);
    EXPECT_EQ(count_of(page, "<td class=\"missing\" title=\"no candidate\">-</td>"), 1u);
    // The link's numbers are the learner's index and then the program's, both from zero. The
    // details element below must carry the same id, or the link leads nowhere.
    EXPECT_NE(page.find("<td class=\"failed\"><a href=\"#cell-0-1\">output differs</a>"), std::string::npos);
    EXPECT_NE(page.find("<details class=\"failure\" id=\"cell-0-1\">"), std::string::npos);
    // Passes over what was handed in: ana handed in two of the three.
    EXPECT_NE(page.find("ana<span class=\"totals\">1 of 2 handed in pass</span><span class=\"totals\">513 of 516 "
                        "cases</span></th>"),
              std::string::npos);
    EXPECT_NE(page.find("ben<span class=\"totals\">3 of 3 handed in pass</span><span class=\"totals\">556 of 556 "
                        "cases</span></th>"),
              std::string::npos);
    EXPECT_NE(page.find("<caption>"), std::string::npos);
    // The totals over the class: 1 + 3 passes among 2 + 3 candidates, and ana's one missing
    // program.
    EXPECT_NE(page.find("2 learners, 3 programs: 4 of 5 handed in pass; 1 not handed in."), std::string::npos);
}

// `count` names: `stem` and a letter or two.
std::vector<std::string> names(const std::string& stem, std::size_t count) {
    std::vector<std::string> all;
    // The first 26 names end in one letter, the later ones in two, with the fast-changing letter
    // first: index 25 gives "z", 26 gives "ab" and 33 gives "hb". Names are distinct up to a count
    // of 676; beyond that the second character runs past 'z'.
    for (std::size_t i = 0; i < count; ++i)
        all.push_back(stem + static_cast<char>('a' + i % 26) + (i < 26 ? "" : std::string(1, 'a' + i / 26)));
    return all;
}

TEST(ClassTable, ARowPerLearnerWhileItFitsElseTheNarrowerWay) {
    // The limit is inclusive: a table of 27 characters still fits in 27 and keeps a row per
    // learner, while at 26 the narrower layout of 17 is taken.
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
    std::vector<std::string> programs = names("smallest-arrangement-", 34);
    HtmlClass report{"class", programs, {}, {}};
    for (const std::string& name : names("learner-", 2))
        report.learners.push_back({name, std::vector<HtmlCell>(programs.size(), {HtmlCellState::pass, "", 3, 3, {}})});
    // Cells are indexed by learner and then by program, whichever way the table is laid out. The
    // link therefore reads cell-1-20 although the program is the row here.
    report.learners[1].cells[20] = {HtmlCellState::failed, "output", 2, 3, {wrong_answer()}};
    std::string page = html_report(report);
    EXPECT_EQ(count_of(page, "<th scope=\"row\" class=\"program\">"), 34u);
    EXPECT_EQ(count_of(page, "<th scope=\"col\" class=\"learner\">"), 2u);
    EXPECT_NE(page.find("<tr><th scope=\"row\" class=\"program\">" + programs[20] +
                        "</th><td class=\"pass\">pass<span class=\"count\">3/3</span></td><td class=\"failed\"><a "
                        "href=\"#cell-1-20\">output</a>"),
              std::string::npos)
        << page;
    // 33 programs with 3 of 3 cases and one with 2 of 3: 99 + 2 = 101 of 102.
    EXPECT_NE(page.find("learner-b<span class=\"totals\">33 of 34 handed in pass</span><span class=\"totals\">101 of "
                        "102 cases</span></th>"),
              std::string::npos);
}

// Left out of the table, and named once below it; links keep each program's place.
TEST(HtmlReport, ProgramsNobodyHandedInAreListedBelowTheTable) {
    // An empty cell initializer stands for a program that was not handed in. Only grid-a and
    // grid-b are empty for both learners; ben's missing greeting keeps its column because ana has
    // one.
    HtmlClass report{"class", {"greeting", "grid-a", "grid-b", "diamond-c"}, {}, {}};
    report.learners.push_back(
        {"ana",
         {{HtmlCellState::pass, "", 1, 1, {}}, {}, {}, {HtmlCellState::failed, "output", 0, 1, {wrong_answer()}}}});
    report.learners.push_back({"ben", {{}, {}, {}, {HtmlCellState::pass, "", 1, 1, {}}}});
    std::string page = html_report(report);
    std::size_t table_end = page.find("</table>");
    ASSERT_NE(table_end, std::string::npos);
    EXPECT_NE(page.find("<p class=\"unclaimed\">Not handed in by anyone: grid-a, grid-b.</p>", table_end),
              std::string::npos)
        << page;
    for (const char* unclaimed : {"grid-a", "grid-b"}) {
        // The count has to be checked along with the position: a name that is absent gives npos,
        // which would also compare as past the table.
        EXPECT_EQ(count_of(page, unclaimed), 1u) << unclaimed;
        EXPECT_GT(page.find(unclaimed), table_end) << unclaimed;
    }
    // The heading over the names, greeting and diamond-c.
    EXPECT_EQ(count_of(page, "<th scope=\"col\""), 3u);
    // Only ben's greeting: the empty cells of the two programs left out draw no dash.
    EXPECT_EQ(count_of(page, "<td class=\"missing\" title=\"no candidate\">-</td>"), 1u);
    EXPECT_NE(page.find("<a href=\"#cell-0-3\">output</a>"), std::string::npos);
    EXPECT_NE(page.find("<details class=\"failure\" id=\"cell-0-3\"><summary>ana, diamond-c: output"),
              std::string::npos);
    // One candidate from any learner is enough to take a program off the list, and once both have
    // one the whole paragraph goes.
    report.learners[1].cells[1] = {HtmlCellState::pass, "", 1, 1, {}};
    EXPECT_NE(html_report(report).find("Not handed in by anyone: grid-b.</p>"), std::string::npos);
    report.learners[1].cells[2] = {HtmlCellState::pass, "", 1, 1, {}};
    EXPECT_EQ(html_report(report).find("Not handed in by anyone"), std::string::npos);
}

TEST(HtmlReport, AFailingCaseShowsEverythingToRunItAgain) {
    // The sizes are chosen to show both units: 300 * 1024 bytes print as 300 KiB and 3 * 1024 *
    // 1024 as 3.0 MiB. Times print with three decimals, so 0.25 becomes 0.250 s.
    HtmlCase shown = wrong_answer();
    shown.seconds = 0.25;
    shown.peak_memory_bytes = 3 * 1024 * 1024;
    shown.expected_seconds = 0.004;
    shown.expected_peak_memory_bytes = 300 * 1024;
    HtmlClass report{
        "class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "output differs", 0, 1, {shown}}}}}, {}};
    std::string page = html_report(report);
    EXPECT_NE(page.find("case 3: output differs — wrong number"), std::string::npos);
    EXPECT_NE(page.find("<pre class=\"input\">1234\xe2\x8f\x8e\n</pre>"), std::string::npos);
    EXPECT_NE(page.find("<pre class=\"expected\">10<mark>2</mark>4"), std::string::npos);
    EXPECT_NE(page.find("<pre class=\"actual\">10<mark>3</mark>4"), std::string::npos) << "unset: found by comparing";
    EXPECT_NE(page.find("First difference at byte 2. Time and peak memory: the suite's 0.004 s, 300 KiB; yours "
                        "0.250 s, 3.0 MiB."),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("--input &#39;1234&#39;"), std::string::npos);
}

// A status difference or a crash has the same outputs: no first difference is named.
TEST(HtmlReport, OutputsThatDoNotDifferAreSaidToBeTheSame) {
    HtmlCase shown = wrong_answer();
    shown.actual = shown.expected;
    HtmlClass report{
        "class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "status differs", 0, 1, {shown}}}}}, {}};
    std::string page = html_report(report);
    // With no memory figures set the label is just "Time", where the case above, which has them,
    // reads "Time and peak memory".
    EXPECT_NE(page.find("The outputs are the same. Time: the suite"), std::string::npos);
    EXPECT_EQ(page.find("First difference at byte"), std::string::npos);
}

// Both texts are a single line of 100,000 bytes, so the cut has to fall inside a line and is
// counted in bytes. The size limit is twice the window to leave room for the marks and the notes.
TEST(HtmlReport, LongOutputsAreCutAroundTheDifferenceWithANote) {
    std::string expected(100000, 'a'), actual = expected;
    actual[60000] = 'b';
    std::string shown = html_visible(actual, 60000);
    EXPECT_LT(shown.size(), 2 * check::html_output_window);
    std::size_t mark = shown.find("<mark>b</mark>");
    EXPECT_NE(mark, std::string::npos);
    // This finds the first note on the page. If there were none, npos would not be less than the
    // mark's position, so a missing note fails here too.
    EXPECT_LT(shown.find(" more bytes]</span>"), mark) << "cut before";
    EXPECT_NE(shown.find(" more bytes]</span>", mark), std::string::npos) << "and after";
    // Near the end the window ends there, and the final mark shows.
    std::string end = html_visible(expected + "x", 100000);
    EXPECT_EQ(end.find(" more bytes]</span>", end.find("<mark>")), std::string::npos);
    EXPECT_NE(end.find("<mark>x</mark>\xe2\x88\x85"), std::string::npos);
    // A cut never splits a character.
    std::string letters;
    for (int i = 0; i < 5000; ++i) letters += "\xc4\x8d";
    // Each letter takes two bytes, so the odd offset 5001 lies on the second byte of one. Half a
    // letter at a cut would not be valid UTF-8 and would show up as a hex group, which is what the
    // search looks for.
    EXPECT_EQ(html_visible(letters, 5001).find("\\x"), std::string::npos);
}

TEST(HtmlReport, ListsWhatWasNotJudgedBelowTheTable) {
    // Each skipped entry is a path and a reason. Both are escaped, the path for its tag and the
    // reason for its apostrophe.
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
    EXPECT_EQ(shown.find("<span class=\"cut\">\u2026 1,180 lines the same \u2026</span>"), 0u) << shown;
    EXPECT_NE(shown.find("<span class=\"cut\">\u2026 13 more lines \u2026</span>"), std::string::npos) << shown;
    EXPECT_EQ(count_of(shown, "\u23ce\n"), 7u) << "three lines either side: " << shown;
    EXPECT_NE(shown.find("<mark>*</mark>"), std::string::npos) << shown;
}

// The marks' legend is on the page once, however many cases it shows.
TEST(HtmlReport, TheLegendOfTheMarksIsGivenOnce) {
    // Three cases over two cells, so a legend written per case or per cell would be counted more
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
    // Six bytes in the first line and four in the second, newlines included, make the 10 bytes in
    // the summary. The size is that of the raw input, before escaping and marks lengthen it.
    shown.shrunk_from = "98765\n<b>\n";
    HtmlClass report{"class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "output", 0, 1, {shown}}}}}, {}};
    std::string page = html_report(report);
    EXPECT_NE(page.find("<dt>Shrunk from</dt><dd><details class=\"shrunk-from\"><summary>the case it came from, 10 "
                        "bytes</summary><pre class=\"input\">98765\u23ce\n&lt;b&gt;\u23ce\n</pre></details>"),
              std::string::npos)
        << page;
    // A case with no earlier input recorded gets no such entry at all.
    EXPECT_EQ(
        html_report(
            {"class", {"even-digits-a"}, {{"ana", {{HtmlCellState::failed, "output", 0, 1, {wrong_answer()}}}}}, {}})
            .find("Shrunk from"),
        std::string::npos);
}

}  // namespace
