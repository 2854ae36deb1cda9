// The reports: each writer's escaping, the registry of formats, one case's
// text, and a learner's bytes shown safely in every format and merged back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "class_reports.hpp"
#include "difference.hpp"
#include "escape.hpp"
#include "json_forms.hpp"
#include "judge.hpp"
#include "merge.hpp"
#include "points.hpp"
#include "report.hpp"
#include "run.hpp"
#include "temporary_folder.hpp"
#include "terminal_safe.hpp"

namespace {

using namespace check;

TEST(Writers, EscapeForXmlTapAndTheShell) {
    // XML 1.0 has no way to hold the control byte 01, not even as a reference, so it is spelled
    // out as text. The newline is allowed and stays.
    EXPECT_EQ(xml_escape("a<b>&\"'\x01\n"), "a&lt;b&gt;&amp;&quot;&apos;\\x01\n");
    // In TAP a # would begin a directive and a newline would end the test line, so the first is
    // escaped and the second becomes a space.
    EXPECT_EQ(tap_escape("n # 5 \\ x\ny"), "n \\# 5 \\\\ x y");
    // The byte is spelled out first and its backslash is then doubled like any other. The literal
    // is in two parts because the letter b would otherwise be read as a further hex digit.
    EXPECT_EQ(tap_escape("a\x1b"
                         "b"),
              "a\\\\x1bb");
    EXPECT_EQ(shell_quote("10000"), "10000");
    // Without the quotes an empty argument would vanish from the command line.
    EXPECT_EQ(shell_quote(""), "''");
    // Nothing can be escaped within single quotes, so the quoting is closed, an escaped quote is
    // written, and the quoting opens again.
    EXPECT_EQ(shell_quote("it's 5"), "'it'\\''s 5'");
    EXPECT_EQ(shell_quote("5\r\n\x01"), "$'5\\r\\n\\x01'");
    EXPECT_EQ(shell_quote("\xc4\x8d 1"), "'\xc4\x8d 1'");
    // The letter stays readable, while the mark that turns the direction of text and the stray
    // byte are spelled out. That needs the $'...' form, as plain single quotes do not read
    // escapes.
    EXPECT_EQ(shell_quote("\xc4\x8d\xe2\x80\xae\xff"), "$'\xc4\x8d\\xe2\\x80\\xae\\xff'");
}

TEST(Writers, OneForEachFormatByName) {
    std::vector<std::string> names;
    for (const ReportFormat& format : report_formats()) names.emplace_back(format.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"text", "json", "junit", "tap", "html", "csv", "gradescope", "classroom"}));
    EXPECT_EQ(find_report_format("tap"), &report_formats()[3]);
    EXPECT_EQ(find_report_format("pdf"), nullptr);
    // The platforms' formats describe one learner; a class writes one file each.
    for (const ReportFormat& format : report_formats())
        EXPECT_EQ(format.write_learner != nullptr, format.name == "gradescope" || format.name == "classroom")
            << format.name;
}

// A case with its verdict set by hand and no judging. The input has no newline at its end, which
// the reports below show with a mark.
CaseResult failing_case(Verdict verdict, const std::string& expected, const std::string& actual) {
    CaseResult result;
    result.program = "even-digits-a";
    result.input = {.id = "generated-1", .bytes = "5"};
    result.expected.output = expected;
    result.actual.output = actual;
    result.judgement.verdict = verdict;
    return result;
}

TEST(CaseReport, ShowsTheInputItWasShrunkFromInItsOwnLayout) {
    CaseResult result = failing_case(Verdict::output_differs, "-1\n", "0\n");
    result.shrunk_from = "12\n34 56\n";
    std::string shown = case_report(result, resolve({"true"}), {});
    // 3 + 6 = 9 bytes. The marks show the newlines, the space and, after the 5, that no newline
    // ends the input.
    EXPECT_NE(shown.find("  input:\n    5\u2205\n  shrunk from 9 bytes:\n    12\u23ce\n    34\u00b756\u23ce\n"),
              std::string::npos)
        << shown;
}

TEST(CaseReport, SaysWhatTheCaseExercisesBeforeItsInput) {
    CaseResult result = failing_case(Verdict::output_differs, "-1\n", "0\n");
    result.input.exercises = "the largest int";
    std::string shown = case_report(result, resolve({"true"}), {});
    EXPECT_NE(shown.find("\n  exercises: the largest int\n  input:\n"), std::string::npos) << shown;
    // An empty text must remove the whole line, not leave its label with nothing after it.
    result.input.exercises.clear();
    EXPECT_EQ(case_report(result, resolve({"true"}), {}).find("exercises"), std::string::npos);
}

TEST(CaseReport, ShowsTheFirstLinesOfTheCaseItWasShrunkFrom) {
    CaseResult result = failing_case(Verdict::output_differs, "-1\n", "0\n");
    // Nine lines of 2 bytes and eleven of 3 make the 51 bytes named below. Five lines are shown
    // and 15 counted.
    for (int line = 1; line <= 20; ++line) result.shrunk_from += std::to_string(line) + "\n";
    std::string shown = case_report(result, resolve({"true"}), {});
    EXPECT_NE(shown.find("  shrunk from 51 bytes:\n    1\u23ce\n    2\u23ce\n    3\u23ce\n    4\u23ce\n    5\u23ce\n"
                         "    \u2026 15 more lines \u2026\n"),
              std::string::npos)
        << shown;
}

// A judged program of `cases`, each judged as the judge does, and shown.
ProgramResult judged_program(const std::string& program, std::vector<CaseResult> cases) {
    ProgramResult judged;
    judged.program = program;
    judged.candidate = resolve({"true"});
    for (CaseResult& c : cases) {
        c.program = program;
        // Replaces whatever verdict the case came with. That is why the tests below can pass in
        // cases marked pass: outputs of -1 and 0 are judged here as a difference.
        c.judgement = compare_runs(c.expected, c.actual, {});
        // Copied while the case is still in the vector, which is moved into the result only after
        // the loop.
        judged.shown.push_back(c);
    }
    judged.cases = std::move(cases);
    return judged;
}

// Outputs that are the same, statuses that differ: both statuses on the
// case, on its page and in its cell, and no first difference of outputs.
TEST(CaseReport, AStatusDifferenceShowsBothStatusesOnTheCaseAndInTheCell) {
    CaseResult status = failing_case(Verdict::pass, "-1\n", "-1\n");
    status.expected.exit_code = 255;
    status.actual.exit_code = 1;
    std::vector<ProgramResult> results = {judged_program("even-digits-a", {status})};
    Report report = make_report(results, {});
    // A reference into the report, which therefore has to live as long as the text is read.
    const std::string& text = report.programs[0].cases[0].text;
    // The headline gives the actual status first and then the expected one, while the status line
    // below it gives them the other way round.
    EXPECT_NE(text.find(": status differs: exit status 1, expected 255\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  status: expected exit status 255, actual exit status 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("first difference"), std::string::npos) << text;
    HtmlClass page = html_class(report);
    EXPECT_EQ(page.learners[0].cells[0].verdict, "status 1, expected 255");
    std::string html = html_report(page);
    EXPECT_NE(html.find("<dt>Status</dt><dd>expected exit status 255, actual exit status 1</dd>"), std::string::npos)
        << html;
    // The page writes the label with a capital letter, so the search of the plain text above would
    // not find it here.
    EXPECT_EQ(html.find("First difference"), std::string::npos) << html;
}

// The program that reads a data file has its input named as that file, in
// text and on the page.
TEST(CaseReport, TheDataFileIsNamedByItsName) {
    CaseResult wrong = failing_case(Verdict::pass, "Ana 5\n", "Ana 4\n");
    // The program name given here replaces the one set by failing_case, and the label of the input
    // follows from it.
    std::vector<ProgramResult> results = {judged_program("grade-report", {wrong})};
    Report report = make_report(results, {});
    const std::string& text = report.programs[0].cases[0].text;
    EXPECT_NE(text.find("\n  ucenici.txt:\n    5\u2205\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("  input:"), std::string::npos) << text;
    std::string html = html_report(html_class(report));
    EXPECT_NE(html.find("<dt>ucenici.txt</dt><dd><pre class=\"input\">5"), std::string::npos) << html;
}

// A case judged at a terminal carries both runs' times.
TEST(CaseReport, ACaseAtATerminalCarriesItsTimes) {
    CaseResult late = failing_case(Verdict::answer_late, "5\n4\n", "5\n");
    late.at_terminal = true;
    late.expected.seconds = 0.028;
    late.actual.seconds = 2.31;
    std::string text = case_report(late, resolve({"true"}), {});
    // Both times are written with three decimals, so 2.31 becomes 2.310.
    EXPECT_NE(text.find("  time at the terminal, typing included: the suite's 0.028 s; yours 2.310 s\n"),
              std::string::npos)
        << text;
}

// The legend of the marks once in a text report of many failing cases.
TEST(TextReport, GivesTheLegendOfTheMarksOnce) {
    CaseResult wrong = failing_case(Verdict::pass, "-1\n", "0\n");
    CaseResult spaced = failing_case(Verdict::pass, "-1\n", "-1 \n");
    // An id of its own, so that the two cases of one program can be told apart.
    spaced.input.id = "generated-2";
    std::vector<ProgramResult> results = {judged_program("even-digits-a", {wrong, spaced}),
                                          judged_program("even-digits-b", {wrong})};
    std::ostringstream out;
    find_report_format("text")->write(out, make_report(results, {}));
    std::string text = out.str();
    EXPECT_EQ(text.find(marks_legend()), 0u) << text;
    // The search starts at 1 to pass over the legend that opens the text, so any hit would be a
    // second one.
    EXPECT_EQ(text.find("Marks: ", 1), std::string::npos) << text;
    // Makes sure that the cases were really written. A report that stopped after the legend would
    // pass the two checks above.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') > 20, true) << "three cases shown: " << text;
}

TEST(CaseReport, ShowsBothOutputsOfAStoppedRunFromTheSameByte) {
    std::string expected;
    for (int row = 0; row < 100; ++row) expected += "row " + std::to_string(row % 10) + "\n";  // 600 bytes
    // The run was stopped after 450 bytes that are all correct. The window is the last 400 of
    // them, so it starts at 450 - 400 = 50, and the expected output is shown over the same bytes
    // with 600 - 450 = 150 left after it.
    CaseResult result = failing_case(Verdict::time_limit, expected, expected.substr(0, 450));
    std::string shown = case_report(result, resolve({"true"}), {});
    std::string window = visible_text(expected.substr(50, 400), "    ");
    EXPECT_NE(shown.find("  output so far (450 bytes), from byte 50:\n    " + window + "\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("  expected (600 bytes in 0.000 s), from byte 50:\n    " + window +
                         "\n    (150 bytes after not shown)\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("(the output so far is the start of the expected output)"), std::string::npos) << shown;
}

TEST(CaseReport, ShowsTheStatusBesideAnOutputDifferenceAndStandardError) {
    CaseResult result = failing_case(Verdict::output_differs, "-1\n", "");
    result.expected.exit_code = 1;
    // The verdict is about the output, yet the status line must appear because the two runs also
    // ended differently. A signal is shown by its name in place of an exit status.
    result.actual.signal = 11;
    result.actual.error_output = "Traceback\n  line 1\nIndexError: list index out of range\n";
    std::string shown = case_report(result, resolve({"true"}), {});
    EXPECT_NE(shown.find("  status: expected exit status 1, actual signal SIGSEGV\n"), std::string::npos) << shown;
    // Each line is moved in by four spaces and keeps its own indentation, so the second has six.
    EXPECT_NE(shown.find("  standard error:\n    Traceback\n      line 1\n    IndexError: list index out of range\n"),
              std::string::npos)
        << shown;
}

TEST(ErrorLines, KeepTheFirstAndLastLinesAndSayWhatIsCut) {
    std::string many;
    for (int line = 1; line <= 15; ++line) many += "line " + std::to_string(line) + "\n";
    // The first 6 and the last 3 lines stay, which leaves 15 - 9 = 6 to be counted.
    EXPECT_EQ(error_lines(many, false, "> "),
              "> line 1\n> line 2\n> line 3\n> line 4\n> line 5\n> line 6\n> (6 lines not shown)\n"
              "> line 13\n> line 14\n> line 15\n");
    // A long line is cut at 200 bytes with the rest counted. The second argument says that the
    // output had already been cut when it was caught, and it adds the closing note.
    EXPECT_EQ(error_lines("bell\x07\n" + std::string(250, 'x'), true, ""),
              "bell\\x07\n" + std::string(200, 'x') + " [50 more bytes]\n(it wrote more than was kept)\n");
}

// A learner whose folder and file names and whose candidate's outputs and
// standard error all hold `bytes`, in a failing case of every kind of
// report: a difference, a stopped run, a crash with the output right, a
// shrunk case, a case not run and a compile error.
std::vector<ProgramResult> holding(const std::string& bytes) {
    std::string many;
    while (many.size() < 700) many += bytes + "x";
    ProgramResult judged;
    judged.program = "even-digits-a";
    judged.learner = "ana" + bytes;
    judged.candidate_file = "class/" + judged.learner + "/even-digits-a" + bytes + ".sh";
    judged.candidate = {.path = judged.candidate_file, .argv = {judged.candidate_file}};
    CaseResult differs = failing_case(Verdict::output_differs, "1\n", "1" + bytes + "\n");
    differs.input.exercises = "a negative count";
    differs.actual.error_output = bytes + "\n" + many;
    CaseResult stopped = failing_case(Verdict::time_limit, many + "\n", many);
    stopped.input.id = "generated-2";
    CaseResult crashed = failing_case(Verdict::runtime_error, many, many);
    crashed.input.id = "generated-3";
    crashed.actual.signal = 11;
    CaseResult shrunk = differs;
    shrunk.shrunk_from = many;
    CaseResult not_shown = differs;  // counted on a line that names the learner
    not_shown.input.id = "generated-4";
    // Left out after the time limits: no outcome of either side.
    CaseResult not_run = failing_case(Verdict::not_run, "", "");
    not_run.input.id = "generated-5";
    not_run.judgement.cause = "after 3 time limits";
    judged.cases = {differs, stopped, crashed, not_shown, not_run};
    judged.shown = {shrunk, stopped, crashed};
    ProgramResult not_built = not_compiled("diamond-c", "diamond-c" + bytes + ".c:1: error: " + many + "\n");
    not_built.learner = judged.learner;
    not_built.candidate_file = "class/" + judged.learner + "/diamond-c" + bytes + ".c";
    not_built.order = 1;
    return {judged, not_built};
}

// Every format of `results`, the platforms' for the first learner.
std::map<std::string, std::string> every_format(const std::vector<ProgramResult>& results,
                                                const ReportContext& context) {
    // One report is made and every format is written from it, so differences between the texts
    // come from the writers alone.
    Report report = make_report(results, context);
    std::map<std::string, std::string> written;
    for (const ReportFormat& format : report_formats()) {
        std::ostringstream out;
        // Formats with write_learner describe a single learner and get the first, so the report
        // must hold at least one.
        if (format.write_learner)
            format.write_learner(out, report, report.learners.front());
        else
            format.write(out, report);
        written[std::string(format.name)] = out.str();
    }
    return written;
}

// holding()'s with five passing cases among the failing ones of its first
// program and alone in another, as the judge gave them, outputs and all.
// They hold the largest times and memory and open differences, more of
// them than the text report names.
std::vector<ProgramResult> with_passes() {
    std::vector<ProgramResult> whole = holding("\xc4\x8d");
    ProgramResult& passes = whole.emplace_back();
    passes.program = "even-digits-b";
    passes.learner = whole[0].learner;
    passes.order = 2;
    for (int i = 0; i < 5; ++i) {
        CaseResult passing = failing_case(Verdict::pass, "4\n", "4\n");
        passing.input.id = "family-" + std::to_string(i + 1);
        passing.actual.seconds = 1.5 + i;
        passing.actual.cpu_seconds = 1.25 + i;
        passing.actual.peak_memory_bytes = static_cast<std::size_t>(100 + i) << 20;
        passing.open_difference = {.verdict = Verdict::status_differs, .cause = "open " + std::to_string(i)};
        whole[0].cases.insert(whole[0].cases.begin() + 2 * i, passing);
        passing.program = passes.program;
        passes.cases.push_back(passing);
    }
    return whole;
}

// `whole` with each passing case held as the judge holds it, in its place.
std::vector<ProgramResult> held(const std::vector<ProgramResult>& whole) {
    std::vector<ProgramResult> counted = whole;
    for (std::size_t p = 0; p < whole.size(); ++p) {
        counted[p].cases.clear();
        for (std::size_t place = 0; place < whole[p].cases.size(); ++place) {
            const CaseResult& c = whole[p].cases[place];
            if (!c.passed()) {
                counted[p].cases.push_back(c);
                continue;
            }
            counted[p].counted.push_back(counted_case(c));
            counted[p].counted.back().place = place;
        }
    }
    return counted;
}

// A passing case is kept as its figures only: the reports that list no case
// read the same from them.
TEST(Reports, ThatListNoCaseReadPassingCasesFromTheirFiguresAlone) {
    std::vector<ProgramResult> whole = with_passes();
    ReportContext context{.learners = {whole[0].learner}};
    std::map<std::string, std::string> from_whole = every_format(whole, context);
    std::map<std::string, std::string> from_counted = every_format(held(whole), context);
    for (const ReportFormat& format : report_formats())
        if (!format.streaming)
            EXPECT_EQ(from_counted[std::string(format.name)], from_whole[std::string(format.name)]) << format.name;
    EXPECT_NE(from_whole["text"].find("5.500"), std::string::npos) << from_whole["text"];
    EXPECT_NE(from_whole["text"].find("even-digits-b (5)"), std::string::npos) << from_whole["text"];
}

// The reports that list every case write a held passing case (its input and
// figures, no outputs) in its place among the failing ones, as they write
// it whole: also one with no data file, and the run at a terminal, last.
TEST(Reports, ThatListEveryCaseReadPassingCasesFromTheirHeldForm) {
    std::vector<ProgramResult> whole = with_passes();
    whole[0].cases[4].input.no_data_file = true;
    CaseResult& typed = whole[2].cases.emplace_back(whole[2].cases.front());
    typed.input.id = "terminal";
    typed.at_terminal = true;
    typed.actual.seconds = 0.25;
    ReportContext context{.learners = {whole[0].learner}};
    std::map<std::string, std::string> from_whole = every_format(whole, context);
    std::map<std::string, std::string> from_held = every_format(held(whole), context);
    for (const ReportFormat& format : report_formats())
        if (format.streaming)
            EXPECT_EQ(from_held[std::string(format.name)], from_whole[std::string(format.name)]) << format.name;
    EXPECT_NE(from_whole["tap"].find("ok 9 - ana\xc4\x8d even-digits-a family-5\n"), std::string::npos)
        << from_whole["tap"];
    EXPECT_NE(from_whole["json"].find("\"at_terminal\":true"), std::string::npos) << from_whole["json"];
}

// Text whose lines end in CR LF, ended in LF.
std::string lf_lines(const std::string& text) {
    std::string lines;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) lines += text[at];
    return lines;
}

bool read_by_an_xml_parser(const std::string& xml) {
    TemporaryFolder folder("junit-check");
    std::filesystem::path file = folder.path() / "report.xml";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the parser opens it.
    std::ofstream(file, std::ios::binary) << xml;
    // The parser raises an error on XML that is not well formed, and python3 then ends with a
    // status other than 0.
    std::string parse =
        "/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " + file.string();
    return std::system(parse.c_str()) == 0;
}

// Bytes a terminal obeys or a parser refuses, in a name and an output.
const std::string hostile_bytes[] = {
    "\x1b[2J",           // clears the screen
    "\x1b]0;title\x07",  // retitles the terminal
    "\x9b"
    "2J",  // the same as one C1 byte
    "\xc2\x9b"
    "2J",  // and encoded
    "\xe2\x80\xae"
    "cod",             // turns the rest of the line around
    "\xff",            // never in UTF-8
    "\xe2\x82",        // a character cut short
    "\x9e",            // a cp1250 letter
    "\nFAIL ben sum",  // a forged report line
};

TEST(LearnerBytes, EveryReportShowsThemAndMergesBackTheSame) {
    Settings settings;
    for (const std::string& bytes : hostile_bytes) {
        std::vector<ProgramResult> results = holding(bytes);
        ReportContext context{
            .rerun_options = {"--seed", "3"}, .settings = &settings, .learners = {"ana" + bytes, "ben"}};
        std::map<std::string, std::string> written = every_format(results, context);
        for (const auto& [format, text] : written) {
            // The CSV's lines end in CR LF, as RFC 4180 has them: its only controls.
            std::string lines = format == "csv" ? lf_lines(text) : text;
            EXPECT_EQ(testing_support::obeyed(lines), "") << format << " of " << shown_name(bytes) << ":\n" << text;
        }
        EXPECT_EQ(written["text"].find("\nFAIL ben"), std::string::npos) << written["text"];
        std::string csv = lf_lines(written["csv"]);
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << "a row a learner: " << written["csv"];
        EXPECT_TRUE(read_by_an_xml_parser(written["junit"])) << written["junit"];

        MergedRun run;
        std::istringstream json(written["json"]);
        read_json_report(json, "report.json", run);
        finish_merge(run);
        ASSERT_EQ(run.results.size(), results.size());
        EXPECT_EQ(run.results[0].learner, results[0].learner);
        EXPECT_EQ(run.results[0].cases[0].actual.error_output, results[0].cases[0].actual.error_output);
        Settings merged_settings;
        merged_settings.limits.output_bytes = run.output_limit_bytes;
        ReportContext merged{.rerun_options = run.rerun_options,
                             .suite_check = run.suite_check,
                             .settings = &merged_settings,
                             .learners = run.learners};
        EXPECT_EQ(every_format(run.results, merged), written) << shown_name(bytes);
    }
}

// A pair of `learner`'s for `program`, `passed` of its 4 cases passing.
ProgramResult judged_pair(const std::string& learner, const std::string& program, std::size_t passed) {
    ProgramResult result;
    result.program = program;
    result.learner = learner;
    for (std::size_t i = 0; i < 4; ++i) {
        CaseResult& c =
            result.cases.emplace_back(failing_case(i < passed ? Verdict::pass : Verdict::output_differs, "1\n", "1\n"));
        c.program = program;
        c.input.id = "generated-" + std::to_string(i);
    }
    return result;
}

// The grades as a gradebook imports them: each program's points and the
// total, a name that is a formula or holds a quote, a comma or an escape
// made plain text; 1 point a program, else the points file's, all or
// nothing, else partial.
TEST(CsvReport, EachLearnersPointsAndTotalWithEveryNameAsText) {
    const std::string formula = "=HYPERLINK(\"http://x\")", quoted = "b,\"c\"", escape = "\x1b[2Jd", minus = "-1+1";
    std::vector<ProgramResult> results = {judged_pair(formula, "even-digits-a", 4),
                                          judged_pair(formula, "sequence-a", 2),
                                          judged_pair(quoted, "even-digits-a", 0), judged_pair(escape, "sequence-a", 4),
                                          judged_pair(minus, "sequence-a", 1)};
    Points points = Points::parse("even-digits-a 2\nsequence-a 3\n", "points");
    auto csv = [&](const Points* worth, bool partial) {
        ReportContext context;
        context.points = worth;
        context.partial = partial;
        context.learners = {formula, quoted, escape, minus, "eve"};
        std::ostringstream out;
        find_report_format("csv")->write(out, make_report(results, context));
        return out.str();
    };
    const std::string header = "learner,even-digits-a,sequence-a,total\r\n";
    EXPECT_EQ(csv(nullptr, false), header +
                                       "\"'=HYPERLINK(\"\"http://x\"\")\",1,0,1\r\n"
                                       "\"b,\"\"c\"\"\",0,0,0\r\n"
                                       "\\x1b[2Jd,0,1,1\r\n"
                                       "'-1+1,0,0,0\r\n"
                                       "eve,0,0,0\r\n");
    EXPECT_EQ(csv(&points, false), header +
                                       "\"'=HYPERLINK(\"\"http://x\"\")\",2,0,2\r\n"
                                       "\"b,\"\"c\"\"\",0,0,0\r\n"
                                       "\\x1b[2Jd,0,3,3\r\n"
                                       "'-1+1,0,0,0\r\n"
                                       "eve,0,0,0\r\n");
    EXPECT_EQ(csv(&points, true), header +
                                      "\"'=HYPERLINK(\"\"http://x\"\")\",2,1.5,3.5\r\n"
                                      "\"b,\"\"c\"\"\",0,0,0\r\n"
                                      "\\x1b[2Jd,0,3,3\r\n"
                                      "'-1+1,0,0.75,0.75\r\n"
                                      "eve,0,0,0\r\n");
}

TEST(JsonForms, NameHowARunStoppedAndReadItBack) {
    const std::pair<Stop, const char*> names[] = {{Stop::exited, "exited"},
                                                  {Stop::signalled, "signalled"},
                                                  {Stop::cpu_limit, "cpu limit"},
                                                  {Stop::wall_limit, "wall limit"},
                                                  {Stop::memory_limit, "memory limit"},
                                                  {Stop::output_limit, "output limit"},
                                                  {Stop::file_size_limit, "file size limit"}};
    for (const auto& [stop, name] : names) {
        // The signal and the waiting flag are set for every way of stopping, even a plain exit, so
        // each has to be stored on its own and not derived from the name.
        nlohmann::json side = Outcome{.signal = 25, .stop = stop, .waiting_for_input = true};
        EXPECT_EQ(side["stop"], name);
        Outcome read = side.get<Outcome>();
        EXPECT_EQ(read.stop, stop) << name;
        EXPECT_EQ(read.signal, 25) << name;
        EXPECT_TRUE(read.waiting_for_input) << name;
    }
}

TEST(LearnerBytes, CutsFallBetweenCharacters) {
    // Three bytes a character, and holding() puts an x after each 83 of
    // them: every cut, 200 bytes of a line of standard error, 300 of the
    // input shrunk from, 400 of an output, falls inside a character.
    std::string euros;
    // 249 bytes, and with the x of holding() a block of 250. Byte 200 falls two bytes into the
    // 67th character. The long output is three blocks, 750 bytes, so a window of its last 400
    // starts at byte 350, which is 100 into the second block and one byte into a character.
    for (int i = 0; i < 83; ++i) euros += "\xe2\x82\xac";
    std::vector<ProgramResult> results = holding(euros);
    Settings settings;
    std::string text =
        every_format(results, {.rerun_options = {}, .settings = &settings, .learners = {results[0].learner}})["text"];
    // Past the legend of the marks, which names the \\xNN form itself.
    ASSERT_TRUE(text.starts_with(marks_legend() + "\n")) << text;
    // Half a character is not valid UTF-8 and would be shown as spelled-out bytes, so finding none
    // means that no cut split one.
    EXPECT_EQ(text.find("\\x", marks_legend().size()), std::string::npos) << text;
    // The limit of 200 would keep one byte of the last character. The cut moves back to 199
    // instead, and all 3 bytes count as not shown.
    EXPECT_EQ(error_lines(std::string(199, 'x') + "\xe2\x82\xac", false, ""),
              std::string(199, 'x') + " [3 more bytes]\n");
}

}  // namespace
