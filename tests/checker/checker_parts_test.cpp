// suite-check's parts, in-process: causes, the difference display, statuses,
// the writers' escaping of a learner's bytes, shrinking, the cases and the
// runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "cases.hpp"
#include "difference.hpp"
#include "escape.hpp"
#include "merge.hpp"
#include "process/terminal.hpp"
#include "report.hpp"
#include "run.hpp"
#include "sanitizer.hpp"
#include "shrink.hpp"
#include "temporary_folder.hpp"
#include "terminal_safe.hpp"
#include "verdict.hpp"

namespace {

using namespace check;

// A row gives the reference's output, the candidate's output and the words expected for their
// difference. An empty cause means that no known pattern fits, so output_cause must return an
// empty string rather than guess.
struct CauseCase {
    const char* expected;
    const char* actual;
    const char* cause;
};

// The order of the arguments decides the wording: "224\n" against "224" is a missing final
// newline, and the same pair swapped is an extra one. The last row has different text of different
// length and must stay without a cause.
TEST(OutputCause, NamesTheDifference) {
    const CauseCase cases[] = {
        {"224\n", "224", "missing final newline"},
        {"224", "224\n", "extra final newline"},
        {"1\n2\n", "1\r\n2\r\n", "CR LF line ends"},
        {"2040 \n", "2040\n", "trailing space"},
        {"a\nb\n", "a \nb\n", "trailing space"},
        {"3 5 7 ", "3  5\t7 ", "same words with other spacing"},
        {"1\n", "1\n2\n", "extra lines"},
        {"1\n2\n", "1\n", "output ends early"},
        {"224\n", "1234\n", ""},
    };
    for (const CauseCase& c : cases) EXPECT_EQ(output_cause(c.expected, c.actual), c.cause) << c.actual;
}

// The two inputs differ in one byte only, a space against a tab, which would look alike if printed
// raw. The byte offset counts from 0 while line and column count from 1, so byte 2 is column 3.
TEST(Difference, PlacesTheCaretUnderTheFirstDifferentByteInVisibleForm) {
    std::string shown = difference("ab c\nnext\n", "ab\tc\nnext\n");
    EXPECT_NE(shown.find("first difference at byte 2 (line 1, column 3)"), std::string::npos) << shown;
    // The caret's indent is the width of the line-number prefix plus the columns before the
    // difference: "       1 | " is 11 wide and "ab" adds 2, which gives 13 spaces. The marks for
    // space, tab and newline each stand in one column, so the caret lines up under both lines.
    EXPECT_NE(shown.find("       1 | ab\u00b7c\u23ce\n             ^\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("       1 | ab\u2192c\u23ce\n             ^\n"), std::string::npos) << shown;
}

TEST(Difference, MarksAMissingFinalNewlineAndCutsLongOutput) {
    std::string expected, actual;
    for (int i = 0; i < 100; ++i) expected += "row " + std::to_string(i) + "\n";
    actual = expected.substr(0, expected.size() - 1);
    std::string shown = difference(expected, actual);
    EXPECT_NE(shown.find("(97 lines before not shown)"), std::string::npos) << shown;
    // The empty-set mark stands where the final newline should be. Without it the actual line
    // would look the same as the expected one.
    EXPECT_NE(shown.find("  100 | row\u00b799\u2205\n"), std::string::npos) << shown;
    std::string long_line(500, 'x');
    // The difference is at column 500 and the window opens 20 columns before it, so 480 columns
    // are replaced by the count in brackets. The size check catches a display that prints the
    // whole line as well.
    shown = difference(long_line + "a\n", long_line + "b\n");
    EXPECT_NE(shown.find("[480 more] "), std::string::npos) << shown;
    EXPECT_LT(shown.size(), 600u);
}

TEST(Difference, CutsALongLineBetweenTheMarksOfCharacters) {
    // Twelve columns each, \xe2\x80\xae: a window of 60 around the
    // difference starts 20 before it, inside one of them.
    std::string overrides;
    for (int i = 0; i < 10; ++i) overrides += "\xe2\x80\xae";
    // Ten characters of 12 columns put the difference at column 120, so the window would open at
    // column 100, inside the ninth character, which covers columns 96 to 107. The cut moves
    // forward to 108, leaving one whole character before the "a". The caret's 34 spaces are 11 for
    // the line-number prefix, 11 for "[108 more] " and 12 for that character.
    std::string shown = difference(overrides + "a\n", overrides + "b\n");
    EXPECT_NE(shown.find("       1 | [108 more] \\xe2\\x80\\xae"
                         "a\u23ce\n" +
                         std::string(34, ' ') + "^\n"),
              std::string::npos)
        << shown;
}

// A shell reports a child killed by signal n as exit status 128 + n, so 139 is easily read as
// SIGSEGV (128 + 11). The text must keep a real signal, held in its own field, apart from a
// program that merely exits with that number.
TEST(Status, NamesSignalsAndTellsThemFromHighExits) {
    Outcome crashed;
    crashed.signal = 11;
    EXPECT_EQ(status_text(crashed), "signal SIGSEGV");
    Outcome high;
    high.exit_code = 139;
    EXPECT_EQ(status_text(high), "exit status 139 (an exit, not SIGSEGV)");
    Outcome plain;
    plain.exit_code = 1;
    EXPECT_EQ(status_text(plain), "exit status 1");
}

// One row for compare_runs: expected is the reference's run, actual the candidate's. The name goes
// into the failure message only, and an empty cause must match exactly, since it is compared like
// the others.
struct VerdictCase {
    const char* name;
    Outcome expected;
    Outcome actual;
    Rules rules;
    Verdict verdict;
    const char* cause;
};

// This outcome and the next are mostly the reference's side of a row. It also serves as the
// candidate in the row where only the reference was stopped.
const Outcome rejected{.output = "-1\n", .exit_code = 1};
const Outcome answered{.output = "0\n", .exit_code = 0};

TEST(Judge, OrdersTheVerdicts) {
    // Open rules accept other output, another status and even a crash, but not a run that has to
    // be stopped when the reference ended: the rows named "open" hold both halves of that.
    const Rules open{.open = true};
    // This rule drops the comparison of exit statuses only. A death by signal still fails, as the
    // row with signal 6 and equal output shows.
    const Rules not_significant{.status_significant = false};
    // Several rows set more than one thing wrong, to fix which one wins. The memory row also has
    // signal 9, yet gives memory_limit instead of a crash; the file-size row stays a runtime error
    // but names the limit, not the signal. Two runs stopped by the clock pass whatever they had
    // printed. The peak 3 << 29 is 1610612736 bytes, which is 1536 MiB.
    const VerdictCase cases[] = {
        {"cpu time",
         rejected,
         {.exit_code = 0, .timed_out = true, .cpu_time_limited = true},
         {},
         Verdict::time_limit,
         "CPU time, still computing"},
        {"waiting",
         rejected,
         {.timed_out = true, .waiting_for_input = true},
         {},
         Verdict::time_limit,
         "wall clock, waiting for input"},
        {"both stopped",
         {.output = "-", .timed_out = true},
         {.output = "partial", .timed_out = true},
         {},
         Verdict::pass,
         ""},
        {"reference stopped",
         {.timed_out = true},
         rejected,
         {},
         Verdict::time_limit,
         "the reference ran into it, the candidate did not"},
        {"crash", rejected, {.signal = 11}, {}, Verdict::runtime_error, "killed by SIGSEGV"},
        {"crash before the limit",
         {.output = "**", .output_limited = true},
         {.output = "*", .signal = 11},
         {},
         Verdict::runtime_error,
         "killed by SIGSEGV"},
        {"crash, status not significant",
         rejected,
         {.output = "-1\n", .signal = 6},
         not_significant,
         Verdict::runtime_error,
         "killed by SIGABRT"},
        {"memory",
         rejected,
         {.signal = 9, .memory_limited = true, .peak_memory_bytes = 3 << 29},
         {},
         Verdict::memory_limit,
         "peak 1536.0 MiB"},
        {"file size",
         rejected,
         {.signal = 25, .file_size_limited = true},
         {},
         Verdict::runtime_error,
         "past the file-size limit"},
        {"candidate past the output limit",
         rejected,
         {.output = "-1\n-1", .output_limited = true},
         {},
         Verdict::output_limit,
         "the candidate went past the limit"},
        // A run stopped at the limit has no status to compare.
        {"both past the output limit",
         {.output = "**", .output_limited = true},
         {.output = "**", .exit_code = 9, .output_limited = true},
         {},
         Verdict::pass,
         ""},
        {"status", rejected, {.output = "-1\n", .exit_code = 0}, {}, Verdict::status_differs, ""},
        {"output and status",
         answered,
         {.output = "0", .exit_code = 1},
         {},
         Verdict::output_differs,
         "missing final newline; and exit status 1, expected 0"},
        {"output and status, no cause",
         answered,
         {.output = "7\n", .exit_code = 1},
         {},
         Verdict::output_differs,
         "other text; exit status 1, expected 0"},
        {"status not significant", rejected, {.output = "-1\n", .exit_code = 0}, not_significant, Verdict::pass, ""},
        {"open: other output and status", answered, {.output = "9", .exit_code = 3}, open, Verdict::pass, ""},
        {"open: a crash", answered, {.signal = 11}, open, Verdict::pass, ""},
        {"open: a hang", answered, {.timed_out = true}, open, Verdict::time_limit, "wall clock, still computing"},
        {"open: ends where the reference runs on", {.timed_out = true}, answered, open, Verdict::pass, ""},
        {"open, status fixed",
         answered,
         {.output = "*-", .exit_code = 1},
         {.open = true, .status_fixed = true},
         Verdict::status_differs,
         "exit status 1, expected 0"},
        {"open, status fixed, output other",
         answered,
         {.output = "*-", .exit_code = 0},
         {.open = true, .status_fixed = true},
         Verdict::pass,
         ""},
    };
    for (const VerdictCase& c : cases) {
        // The empty third argument is a Prompt with nothing checked, so these rows depend on the
        // two outcomes and the rules alone.
        Judgement judgement = compare_runs(c.expected, c.actual, {}, c.rules);
        // The names are compared instead of the enum values so that a failure prints readable
        // words.
        EXPECT_EQ(verdict_name(judgement.verdict), verdict_name(c.verdict)) << c.name;
        EXPECT_EQ(judgement.cause, c.cause) << c.name;
    }
}

// Both outcomes are the same here, so the prompt is the only thing left that can fail. Once its
// text is on the screen the same pair passes, which shows that the first verdict came from nothing
// else.
TEST(Judge, ChecksThePromptLast) {
    Prompt prompt{.checked = true, .expected = "Unesi\n", .screen = {.text = "", .waited = true}};
    EXPECT_EQ(compare_runs(rejected, rejected, prompt).verdict, Verdict::prompt_late);
    prompt.screen.text = "Unesi\n";
    EXPECT_EQ(compare_runs(rejected, rejected, prompt).verdict, Verdict::pass);
}

// status_fixed defaults to false so that only the rows where the output is open but the exit
// status is still prescribed have to state it.
struct ClassCase {
    const char* program;
    const char* input;
    CaseClass kind;
    bool status_fixed = false;
};

TEST(Cases, AreClassedByWhatIsFixed) {
    const CaseClass fixed = CaseClass::specified, open = CaseClass::suite_choice;
    // The two names sit on either side of the longest accepted length: 23 characters is still
    // specified, 24 is not. The strings built from them must outlive the table, because its rows
    // keep only the pointers from c_str().
    std::string name_23(23, 'a'), name_24(24, 'a');
    std::string nine = " 5 5 5 5 5 5 5 5 5\n";
    std::string grade_23 = "1\n" + name_23 + nine, grade_24 = "1\n" + name_24 + nine;
    // Many rows come in pairs around a limit. For sequence-a, 46340 * 46340 is 2147395600 and fits
    // in a 32-bit int, while 46341 * 46341 is 2147488281 and does not, so the class changes
    // between them. For diamond-c the change lies between 1073741823 and 1073741824, and
    // 0x40000000 in the diamond-b row is that second value in hexadecimal.
    const ClassCase cases[] = {
        {"even-digits-a", "1234", fixed},
        {"even-digits-a", "-2147483648", fixed},
        {"even-digits-a", "", open},
        {"even-digits-a", "abc", open},
        {"even-digits-a", "-\n", open},
        {"even-digits-a", "4294967296", open},
        {"even-digits-a", "-2147483649", open},
        {"smallest-arrangement-b", "", fixed},  // it sets its number first
        {"striped-triangle-a", "x", fixed},
        {"greeting", "x", fixed},
        {"diamond-c", "1073741823", fixed},
        {"diamond-c", "1073741824", open},
        {"diamond-b", "0x40000000", open},
        {"diamond-b", "010", fixed},
        {"star-column", "5", fixed},
        {"star-column", "6", open},
        {"striped-triangle-f", "2", fixed},
        {"striped-triangle-f", "1", open, true},
        {"striped-triangle-f", "-3", open, true},
        {"striped-triangle-f", "1073741824", open},
        {"digit-walk-a", "-1", fixed},
        {"digit-walk-a", "4294967295", fixed},
        {"digit-walk-a", "4294967296", open},
        {"digit-walk-b", "3000000000", fixed},  // its zeros merge: 300000
        {"digit-walk-b", "3123456789", open},
        {"digit-walk-c", "7", fixed},
        {"digit-walk-c", "-0", open},
        {"sequence-a", "5 2", fixed},
        {"sequence-a", "46340 46340", fixed},
        {"sequence-a", "46341 46341", open},
        {"sequence-a", "4294967296 1", open},
        {"sequence-a", "1 -2147483648", open},
        {"sequence-a", "39 -1000000", open},
        {"sequence-a", "5", open},
        {"sequence-b", "3 2", fixed},
        {"sequence-b", "100000 1000", open},
        {"sequence-c", "2147483647 0 0", fixed},  // it wraps, as its counts do
        {"sequence-c", "1 2", open},
        {"grid-a", "2 2\n1 2\n3 4\n3 1", fixed},
        {"grid-a", "1 1\n2147483647\n1 1", fixed},
        {"grid-a", "2 1\n2147483647\n1\n2 1", open},
        {"grid-a", "101 0\n0 0", open},
        {"grid-b", "-1 2", fixed},
        {"grid-b", "100 1", open},
        {"grid-b", "2 2\n1 2\n3", open},
        {"grade-report", "1\nana 5 5 5 5 5 5 5 5 5\n", fixed},
        {"grade-report", grade_23.c_str(), fixed},
        {"grade-report", grade_24.c_str(), open},
        {"grade-report", "2\nana 5 5 5 5 5 5 5 5 5\n", open},
        {"grade-report", "1\nana 5 x\n", open},
        {"grade-report", "2\nana 5 5 5 5 5 5 5 5 5\nbora 4 x\ncica 1\n", fixed},
        {"grade-report", "", open},
    };
    for (const ClassCase& c : cases) {
        const catalog::Program* program = catalog::lookup(c.program);
        // lookup gives null for a name the catalog lacks. The ASSERT leaves the test there, since
        // the next line dereferences the pointer.
        ASSERT_NE(program, nullptr) << c.program;
        Classification found = classify(*program, c.input, false);
        EXPECT_EQ(found.kind, c.kind) << c.program << " " << c.input;
        EXPECT_EQ(found.status_fixed, c.status_fixed) << c.program << " " << c.input;
    }
    EXPECT_EQ(classify(catalog::find("grade-report"), "", true).kind, open);
}

// The flag changes the answer for some programs only: even-digits-h loses its significant status
// when it is set, even-digits-a keeps it, and even-digits-c has none even when it is clear.
TEST(Cases, StatusesNotSignificantArePerPath) {
    EXPECT_TRUE(status_significant(catalog::find("even-digits-h"), false));
    EXPECT_FALSE(status_significant(catalog::find("even-digits-h"), true));
    EXPECT_FALSE(status_significant(catalog::find("even-digits-c"), false));
    EXPECT_TRUE(status_significant(catalog::find("even-digits-a"), true));
    EXPECT_FALSE(status_significant(catalog::find("digit-walk-d"), false));
}

// Generated cases can be repeated on another machine only if the generator and the reduction to a
// range give the same values there. The standard library's distributions do not promise that, so
// exact constants are checked here.
TEST(Random, IsTheSameEverywhere) {
    Random random(1);
    // splitmix64 of seed 1, reduced by the checker's own rule.
    EXPECT_EQ(random.next(), 0x910a2dec89025cc1ULL);
    std::vector<long long> drawn;
    // The range includes both ends, so 1000 draws over seven values must reach -3 as well as 3.
    // The seed is fixed, so this cannot pass on one run and fail on the next.
    for (int i = 0; i < 1000; ++i) drawn.push_back(random.between(-3, 3));
    EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), -3);
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 3);
    EXPECT_EQ(name_hash("a"), 0xaf63dc4c8601ec8cULL);
}

TEST(Writers, EscapeForXmlTapAndTheShell) {
    // XML 1.0 has no way to write the control byte 0x01, not even as a character reference, so it
    // becomes the visible text \x01. The newline is allowed and stays.
    EXPECT_EQ(xml_escape("a<b>&\"'\x01\n"), "a&lt;b&gt;&amp;&quot;&apos;\\x01\n");
    // In TAP a bare # starts a directive and a newline ends the test line, so the first is escaped
    // and the second becomes a space. A backslash is doubled to keep the escapes unambiguous.
    EXPECT_EQ(tap_escape("n # 5 \\ x\ny"), "n \\# 5 \\\\ x y");
    // The literal is split because a hex escape takes in each hex digit that follows, so "\x1bb"
    // would be a single escape. The control byte is first turned into \x1b, and the backslash of
    // that is then doubled like any other.
    EXPECT_EQ(tap_escape("a\x1b"
                         "b"),
              "a\\\\x1bb");
    // A plain word stays bare, an empty argument needs quotes to exist at all, and a single quote
    // closes the string, adds an escaped quote and opens it again. Control bytes cannot be shown
    // inside ordinary quotes, so those arguments switch to the $'...' form with escapes.
    EXPECT_EQ(shell_quote("10000"), "10000");
    EXPECT_EQ(shell_quote(""), "''");
    EXPECT_EQ(shell_quote("it's 5"), "'it'\\''s 5'");
    EXPECT_EQ(shell_quote("5\r\n\x01"), "$'5\\r\\n\\x01'");
    EXPECT_EQ(shell_quote("\xc4\x8d 1"), "'\xc4\x8d 1'");
    // Both kinds in one argument: the readable letter stays as it is, while the direction control
    // and the invalid byte are written as hex escapes.
    EXPECT_EQ(shell_quote("\xc4\x8d\xe2\x80\xae\xff"), "$'\xc4\x8d\\xe2\\x80\\xae\\xff'");
}

TEST(Writers, OneForEachFormatByName) {
    std::vector<std::string> names;
    for (const ReportFormat& format : report_formats()) names.emplace_back(format.name);
    EXPECT_EQ(names, (std::vector<std::string>{"text", "json", "junit", "tap", "html", "gradescope", "classroom"}));
    // This compares addresses, so find_report_format has to return a pointer into the same table
    // that report_formats gives out, not a copy. An unknown name gives null.
    EXPECT_EQ(find_report_format("tap"), &report_formats()[3]);
    EXPECT_EQ(find_report_format("pdf"), nullptr);
    // The platforms' formats describe one learner; a class writes one file each.
    for (const ReportFormat& format : report_formats())
        EXPECT_EQ(format.write_learner != nullptr, format.name == "gradescope" || format.name == "classroom")
            << format.name;
}

// Builds a result as if it had already been judged: the verdict is set by hand and need not follow
// from the two outputs. Cause, statuses, signal and times keep their defaults, and callers fill in
// what their report needs.
CaseResult failing_case(Verdict verdict, const std::string& expected, const std::string& actual) {
    CaseResult result;
    result.program = "even-digits-a";
    result.input = {.id = "generated-1", .bytes = "5"};
    result.expected.output = expected;
    result.actual.output = actual;
    result.judgement.verdict = verdict;
    return result;
}

// The shrunk input "5" has no final newline and so ends in the empty-set mark, while the original
// keeps its two lines, each under the same indent. Its size is 3 + 6 = 9 bytes.
TEST(CaseReport, ShowsTheInputItWasShrunkFromInItsOwnLayout) {
    CaseResult result = failing_case(Verdict::output_differs, "-1\n", "0\n");
    result.shrunk_from = "12\n34 56\n";
    std::string shown = case_report(result, resolve({"true"}), {});
    EXPECT_NE(shown.find("  input:\n    5\u2205\n  shrunk from 9 bytes:\n    12\u23ce\n    34\u00b756\u23ce\n"),
              std::string::npos)
        << shown;
}

TEST(CaseReport, ShowsBothOutputsOfAStoppedRunFromTheSameByte) {
    std::string expected;
    // Taking the row number modulo 10 keeps each row at six bytes, so 100 rows are exactly 600
    // bytes and the offsets below can be worked out by hand.
    for (int row = 0; row < 100; ++row) expected += "row " + std::to_string(row % 10) + "\n";  // 600 bytes
    CaseResult result = failing_case(Verdict::time_limit, expected, expected.substr(0, 450));
    std::string shown = case_report(result, resolve({"true"}), {});
    // The report shows the last 400 bytes of the stopped output, so 450 bytes start at byte 50.
    // The expected output is cut at that same byte and to the same length, which leaves 600 - 450
    // = 150 bytes after it. The second argument indents the lines after the first; the first
    // line's indent is written out in the checks.
    std::string window = visible_text(expected.substr(50, 400), "    ");
    EXPECT_NE(shown.find("  output so far (450 bytes), from byte 50:\n    " + window + "\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("  expected (600 bytes in 0.000 s), from byte 50:\n    " + window +
                         "\n    (150 bytes after not shown)\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("(the output so far is the start of the expected output)"), std::string::npos) << shown;
}

// The verdict speaks of the output alone, so the report must add a status line when the statuses
// differ too. Standard error keeps its own inner indent below the report's four spaces.
TEST(CaseReport, ShowsTheStatusBesideAnOutputDifferenceAndStandardError) {
    CaseResult result = failing_case(Verdict::output_differs, "-1\n", "");
    result.expected.exit_code = 1;
    result.actual.signal = 11;
    result.actual.error_output = "Traceback\n  line 1\nIndexError: list index out of range\n";
    std::string shown = case_report(result, resolve({"true"}), {});
    EXPECT_NE(shown.find("  status: expected exit status 1, actual signal SIGSEGV\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  standard error:\n    Traceback\n      line 1\n    IndexError: list index out of range\n"),
              std::string::npos)
        << shown;
}

// Up to ten lines' worth of context is not kept whole here: of 15 lines the first six and last
// three remain, and the notice counts the other six. The third argument is put before each line,
// the notice included.
TEST(ErrorLines, KeepTheFirstAndLastLinesAndSayWhatIsCut) {
    std::string many;
    for (int line = 1; line <= 15; ++line) many += "line " + std::to_string(line) + "\n";
    EXPECT_EQ(error_lines(many, false, "> "),
              "> line 1\n> line 2\n> line 3\n> line 4\n> line 5\n> line 6\n> (6 lines not shown)\n"
              "> line 13\n> line 14\n> line 15\n");
    // A single line is cut at 200 bytes, so 250 leave "[50 more bytes]". The flag says that the
    // caller had already dropped some of the output, which adds the closing notice.
    EXPECT_EQ(error_lines("bell\x07\n" + std::string(250, 'x'), true, ""),
              "bell\\x07\n" + std::string(200, 'x') + " [50 more bytes]\n(it wrote more than was kept)\n");
}

TEST(LearnerBytes, ShownAsThemselvesOnlyWhenTheyAreReadableUtf8) {
    // as_name is what shown_name must give. It is the strictest form: a name has to stay on one
    // line, so tab, CR and newline become hex escapes too.
    struct Row {
        std::string bytes, as_name;
    };
    const Row rows[] = {
        {"\xc4\x90or\xc4\x91"
         "e \xc4\x8c"
         "oli\xc4\x87",
         "\xc4\x90or\xc4\x91"
         "e \xc4\x8c"
         "oli\xc4\x87"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"a\tb\r\nc", "a\\x09b\\x0d\\x0ac"},
        {"\x9b\xc2\x9b", "\\x9b\\xc2\\x9b"},                             // C1, raw and encoded
        {"\xe2\x80\xae\xe2\x81\xa6", "\\xe2\\x80\\xae\\xe2\\x81\\xa6"},  // bidirectional controls
        {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},           // an overlong form, a surrogate
        {"\xef\xbf\xbe\xe2\x82", "\\xef\\xbf\\xbe\\xe2\\x82"},           // U+FFFE, a character cut short
        {"c\xcc\x8c", "c\\xcc\\x8c"},                                    // a mark that joins the letter before it
    };
    for (const Row& row : rows) EXPECT_EQ(shown_name(row.bytes), row.as_name) << row.bytes;
    // As text, tab and newline keep their effect and only the CR gets a visible symbol. As marks,
    // a space becomes a middle dot. In both, readable letters stay and other control bytes are
    // escaped.
    EXPECT_EQ(shown("a\tb\r\n", ShownAs::text), "a\tb\xe2\x90\x8d\n");
    EXPECT_EQ(shown("a b\xc4\x8d\x01", ShownAs::marks),
              "a\xc2\xb7"
              "b\xc4\x8d\\x01");
}

TEST(LearnerBytes, ACutFindsTheStartOfTheCharacterItFallsIn) {
    // at is the offset where a cut would fall, and start is where it must fall instead. With an x
    // and a three-byte character, offset 3 moves back to 1, while offset 4, the end of the string,
    // stays. Continuation bytes with no lead byte belong to no character, so a cut among them does
    // not move.
    struct Row {
        std::string bytes;
        std::size_t at, start;
    };
    const Row rows[] = {
        {"x\xe2\x82\xac", 3, 1},    {"x\xe2\x82\xac", 1, 1},
        {"x\xe2\x82\xac", 4, 4},    {"\xe2\x82x", 1, 1},  // no character holds a byte of a sequence cut short
        {"\x80\x80\x80\x80", 3, 3},
    };
    for (const Row& row : rows) EXPECT_EQ(character_start(row.bytes, row.at), row.start) << row.bytes << " " << row.at;
}

// A learner whose folder and file names and whose candidate's outputs and
// standard error all hold `bytes`, in a failing case of every kind of
// report: a difference, a stopped run, a crash with the output right, a
// shrunk case and a compile error.
std::vector<ProgramResult> holding(const std::string& bytes) {
    // At least 700 bytes is more than the cuts for a line of standard error (200), an input shrunk
    // from (300) and an output (400), so each of these has to cut this text somewhere. The x after
    // each copy also ends any sequence that is cut short.
    std::string many;
    while (many.size() < 700) many += bytes + "x";
    ProgramResult judged;
    judged.program = "even-digits-a";
    judged.learner = "ana" + bytes;
    judged.candidate_file = "class/" + judged.learner + "/even-digits-a" + bytes + ".sh";
    judged.candidate = {.path = judged.candidate_file, .argv = {judged.candidate_file}};
    CaseResult differs = failing_case(Verdict::output_differs, "1\n", "1" + bytes + "\n");
    differs.actual.error_output = bytes + "\n" + many;
    // The candidate's output is the expected one without its final newline, so the report takes
    // the path for a stopped run whose output is a correct start.
    CaseResult stopped = failing_case(Verdict::time_limit, many + "\n", many);
    stopped.input.id = "generated-2";
    // The outputs are equal here, so what the report has to show is the signal and not a
    // difference.
    CaseResult crashed = failing_case(Verdict::runtime_error, many, many);
    crashed.input.id = "generated-3";
    crashed.actual.signal = 11;
    // Copied only after the standard error was set, so that it carries the learner's bytes as
    // well. It replaces the unshrunk case in the shown list but not in the list of cases.
    CaseResult shrunk = differs;
    shrunk.shrunk_from = many;
    CaseResult not_shown = differs;  // counted on a line that names the learner
    not_shown.input.id = "generated-4";
    // cases holds four failures and shown only three, so the writers must also handle a failure
    // that is counted but not displayed.
    judged.cases = {differs, stopped, crashed, not_shown};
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
    // The report is built once and handed to each writer, so differences between formats come from
    // the writers alone. The learner list must not be empty, because the formats for one learner
    // take its first entry.
    Report report = make_report(results, context);
    std::map<std::string, std::string> written;
    for (const ReportFormat& format : report_formats()) {
        std::ostringstream out;
        if (format.write_learner)
            format.write_learner(out, report, report.learners.front());
        else
            format.write(out, report);
        written[std::string(format.name)] = out.str();
    }
    return written;
}

bool read_by_an_xml_parser(const std::string& xml) {
    TemporaryFolder folder("junit-check");
    std::filesystem::path file = folder.path() / "report.xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it. Binary mode keeps the bytes as the writer made them.
    std::ofstream(file, std::ios::binary) << xml;
    std::string parse =
        "/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " + file.string();
    // The script exits with 0 only if the parse raised no exception, so a refused document gives
    // false. A machine without python3 at that path gives false too.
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
    // Each string goes through the full path: results, all the formats, the JSON read back, and
    // the formats written again from what was read.
    for (const std::string& bytes : hostile_bytes) {
        std::vector<ProgramResult> results = holding(bytes);
        // The second learner has no results at all, so the reports also have to cope with someone
        // who is listed but handed in nothing. The context keeps only a pointer to the settings,
        // which therefore live outside the loop.
        ReportContext context{
            .rerun_options = {"--cases", "3"}, .settings = &settings, .learners = {"ana" + bytes, "ben"}};
        std::map<std::string, std::string> written = every_format(results, context);
        for (const auto& [format, text] : written)
            EXPECT_EQ(testing_support::obeyed(text), "") << format << " of " << shown_name(bytes) << ":\n" << text;
        // One of the strings contains a newline followed by a false result for the second learner.
        // If a name were written raw, that text would start a line of its own and look like a real
        // verdict.
        EXPECT_EQ(written["text"].find("\nFAIL ben"), std::string::npos) << written["text"];
        EXPECT_TRUE(read_by_an_xml_parser(written["junit"])) << written["junit"];

        MergedRun run;
        std::istringstream json(written["json"]);
        // Reading adds a report to the run, and finish_merge must follow before the results are
        // used.
        read_json_report(json, "report.json", run);
        finish_merge(run);
        // An ASSERT, because the lines below index the first result and its first case.
        ASSERT_EQ(run.results.size(), results.size());
        // JSON text has to be valid Unicode, yet names such as one with the byte 0xff must come
        // back unchanged. Equality with the original bytes shows that the report stores them
        // exactly and not in their escaped display form.
        EXPECT_EQ(run.results[0].learner, results[0].learner);
        EXPECT_EQ(run.results[0].cases[0].actual.error_output, results[0].cases[0].actual.error_output);
        Settings merged_settings;
        // The output limit is taken from the report that was read. The other settings stay at
        // their defaults, which are also what the first report was made with.
        merged_settings.limits.output_bytes = run.output_limit_bytes;
        ReportContext merged{.rerun_options = run.rerun_options,
                             .suite_check = run.suite_check,
                             .settings = &merged_settings,
                             .learners = run.learners};
        // Compares the complete text of each format, so anything a writer uses but the JSON does
        // not carry shows up here as a difference.
        EXPECT_EQ(every_format(run.results, merged), written) << shown_name(bytes);
    }
}

TEST(LearnerBytes, CutsFallBetweenCharacters) {
    // Three bytes a character, and holding() puts an x after each 83 of
    // them: every cut, 200 bytes of a line of standard error, 300 of the
    // input shrunk from, 400 of an output, falls inside a character.
    std::string euros;
    for (int i = 0; i < 83; ++i) euros += "\xe2\x82\xac";
    std::vector<ProgramResult> results = holding(euros);
    Settings settings;
    // With 250 bytes to each repeat, the text is 750 bytes long. The last 400 of them begin at
    // byte 350, which is 100 bytes into the second repeat and so one byte into a character.
    std::string text =
        every_format(results, {.rerun_options = {}, .settings = &settings, .learners = {results[0].learner}})["text"];
    // Half a character is not valid UTF-8 and would be displayed as hex escapes, so the absence of
    // "\x" shows that no cut split one.
    EXPECT_EQ(text.find("\\x"), std::string::npos) << text;
    // The limit of 200 falls one byte into the three-byte character that starts at 199. The cut
    // moves back to 199, so three bytes are reported as left out, not two.
    EXPECT_EQ(error_lines(std::string(199, 'x') + "\xe2\x82\xac", false, ""),
              std::string(199, 'x') + " [3 more bytes]\n");
}

// Stands in for a program that reads one number, ignoring whatever surrounds it. Text without a
// digit gives -1, which none of the predicates below accept.
int first_number(const std::string& text) {
    std::size_t at = text.find_first_of("0123456789");
    if (at == std::string::npos) return -1;
    // Only a minus directly before the first digit counts, so "- 5" is read as 5.
    bool negative = at > 0 && text[at - 1] == '-';
    int value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(value * 10 + (text[at] - '0'), 1 << 30);
    return negative ? -value : value;
}

// The predicate says whether a text still fails, and shrink looks for a smaller text that it
// accepts. Spaces, sign, leading zeros, junk and further lines all go when the failure does not
// need them. Where a range fails, the result is its edge: 57 comes down to 40, since 39 no longer
// fails.
TEST(Shrink, ReachesTheBoundaryNumber) {
    auto accepts_10000 = [](const std::string& text) { return first_number(text) == 10000; };
    EXPECT_EQ(shrink("  +0010000 junk\r\n7 8\n", accepts_10000), "10000");
    auto from_row_40 = [](const std::string& text) { return first_number(text) >= 40; };
    EXPECT_EQ(shrink("\t57\n", from_row_40), "40");
    auto long_name = [](const std::string& text) { return text.find("aaaa") != std::string::npos; };
    EXPECT_EQ(shrink("2\nbaaaaaaaaaaa 5 5 5\nana 1 1\n", long_name), "aaaa");
}

// The integers a run of decimal reads takes from `text`, as a C program
// reads them: white space skipped, a sign, digits; the first thing that is
// not a number ends the reading.
std::vector<long> decimal_reads(const std::string& text) {
    std::vector<long> values;
    const char* at = text.c_str();
    for (char* end;; at = end) {
        // strtol leaves end at at when it finds no number, which is the only way out of the loop.
        // So "12abc 34" gives just 12: after it, "abc" stops the reading before 34 is reached.
        long value = std::strtol(at, &end, 10);
        if (end == at) return values;
        values.push_back(value);
    }
}

TEST(Shrink, NeverJoinsTwoTokens) {
    // A joined form fails the same way here and is shorter: it must not be tried.
    auto then_negative = [](const std::string& text) {
        std::vector<long> values = decimal_reads(text);
        return values.size() >= 2 && values[1] < 0;
    };
    // "0-1" would also read as 0 and -1 and is one byte shorter, so the predicate would accept it.
    // The space in the result shows that shrink keeps tokens apart even when joining them would
    // win.
    EXPECT_EQ(shrink("29 -39 -39 10", then_negative), "0 -1");
    auto number_then_letter = [](const std::string& text) {
        std::size_t letter = text.find_first_of("abcdefghijklmnopqrstuvwxyz");
        // If there is no digit, the search gives npos, which is not less than the letter's
        // position, so such a text is rejected without a separate test. "0x" would be accepted,
        // which is why the expected "0 x" proves that the two were not joined.
        return letter != std::string::npos && text.find_first_of("0123456789") < letter;
    };
    EXPECT_EQ(shrink("2d 1x x", number_then_letter), "0 x");
    auto two_numbers = [](const std::string& text) { return decimal_reads(text).size() >= 2; };
    // The starting text itself gives only one number, because its letters stop the reading. A form
    // is accepted only once the first token has lost them, and from there both numbers shrink to
    // 0.
    EXPECT_EQ(shrink("12abc 34", two_numbers), "0 0");
}

// When the predicate refuses every other text, the input must come back unchanged, not as the last
// form that was tried.
TEST(Shrink, KeepsAnInputNothingSmallerFails) {
    auto only_this = [](const std::string& text) { return text == "12 34"; };
    EXPECT_EQ(shrink("12 34", only_this), "12 34");
}

TEST(Cases, HoldTheBoundariesTheExampleAndRepeatableGeneratedInputs) {
    // The boundary values are kept as text, since some of them, such as the one of 30 or more
    // characters below, fit no integer type and must reach the program digit by digit.
    const auto& numbers = boundary_numbers();
    for (const char* n :
         {"0", "-1", "9999", "10000", "-100000", "2147483647", "-2147483648", "4294967295", "4294967296"})
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
    EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(), [](auto& n) { return n.size() >= 30; }));

    const catalog::Program& program = catalog::find("even-digits-a");
    std::vector<Case> cases = all_cases(program, 7, 50);
    EXPECT_EQ(cases.front().id, "example");
    EXPECT_EQ(cases.front().bytes, "1234");
    // The 50 generated cases come last and are numbered from 1, so number 1 is at size - 50 and
    // number 3 at size - 48. The same seed and number must give the same bytes when one case is
    // made alone, which lets a single failure be repeated without the others.
    EXPECT_EQ(generated_case(program, 7, 3).bytes, cases[cases.size() - 48].bytes);
    EXPECT_EQ(std::count_if(cases.begin(), cases.end(), [](auto& c) { return c.generated; }), 50);

    std::vector<Case> report = fixed_cases(catalog::find("grade-report"));
    EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](auto& c) { return c.no_data_file; }));
}

TEST(Run, StopsTheWholeProcessGroupAtTheTimeLimit) {
    // The background sleep inherits the output pipe. If only the shell were killed, the pipe would
    // stay open and a reader waiting for its end could hang for up to 60 seconds. The shell itself
    // loops, so the run uses up its CPU time and is not waiting for input.
    Command command = resolve({"sh", "-c", "sleep 60 & echo started; while :; do :; done"});
    ASSERT_FALSE(command.path.empty());
    Outcome outcome = run_piped(command, "", "", {.cpu_seconds = 0.3, .wall_seconds = 1, .output_bytes = 1000});
    EXPECT_TRUE(outcome.timed_out);
    EXPECT_FALSE(outcome.waiting_for_input);
    EXPECT_EQ(outcome.output, "started\n");
}

TEST(Run, StopsAtTheOutputLimitAndNamesSignals) {
    Outcome outcome =
        run_piped(resolve({"yes"}), "", "", {.cpu_seconds = 20, .wall_seconds = 20, .output_bytes = 1000});
    EXPECT_TRUE(outcome.output_limited);
    // The output is cut at exactly the limit, even though the pipe may deliver more than that in
    // one read.
    EXPECT_EQ(outcome.output.size(), 1000u);
    // The shell sends the signal to itself, so the process that is waited for really dies by it.
    // The exit 139 below must leave signal at 0, although a shell would print the same number for
    // both.
    outcome = run_piped(resolve({"sh", "-c", "cat; kill -s SEGV $$"}), "in\n", "", {});
    EXPECT_EQ(outcome.output, "in\n");
    EXPECT_EQ(outcome.signal, 11);
    outcome = run_piped(resolve({"sh", "-c", "exit 139"}), "", "", {});
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_code, 139);
}

TEST(Run, ALargeOutputWaitsForASlotAndTheWaitCountsTowardNoLimit) {
    // Every slot taken, each held by its scope for a second once all are.
    std::atomic<int> holding{0};
    std::vector<std::thread> holders;
    for (int s = 0; s < large_output_slots; ++s)
        holders.emplace_back([&] {
            // The scope keeps the slot after the run inside it has ended. Without it the slot
            // would be free again as soon as head finished, and the later run would have nothing
            // to wait for.
            LargeOutputScope scope;
            Outcome held = run_piped(resolve({"head", "-c", "100000", "/dev/zero"}), "", "", {});
            EXPECT_EQ(held.output.size(), 100000u);
            // Counted only after the large run has returned, so once the count reaches the number
            // of slots, each of them is known to be taken. No holder starts its last second before
            // that.
            ++holding;
            while (holding < large_output_slots) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::seconds(1));
        });
    while (holding < large_output_slots) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run_piped(resolve({"head", "-c", "1000", "/dev/zero"}), "", "", {}).output.size(), 1000u);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5)
        << "a small output takes no slot";
    start = std::chrono::steady_clock::now();
    // The wall limit of 0.5 s is shorter than the second for which the slots stay taken. If
    // waiting counted toward the limit, this run would be stopped before it could finish.
    Outcome waited = run_piped(resolve({"head", "-c", "100000", "/dev/zero"}), "", "", {.wall_seconds = 0.5});
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Joined before the function can end, because the threads use the counter by reference and
    // destroying a thread that is still joinable ends the program.
    for (std::thread& holder : holders) holder.join();
    EXPECT_GT(elapsed, 0.5);  // it waited for a slot, past its own wall limit
    EXPECT_FALSE(waited.timed_out);
    EXPECT_LT(waited.seconds, 0.5);
    EXPECT_EQ(waited.output.size(), 100000u);
}

TEST(Run, SeesWhatIsOnTheTerminalWhenItFirstWaits) {
    // The screen is recorded when the shell first blocks in read. "late" could only appear after a
    // line was typed, so it must be missing, and the terminal's CR LF is already turned back into
    // a newline.
    Screen screen = run_at_terminal(resolve({"sh", "-c", "echo first; read line; echo late"}), "", {}, "");
    EXPECT_TRUE(screen.waited);
    EXPECT_EQ(screen.text, "first\n");
}

TEST(Run, KeepsStandardErrorAndMeasuresTimeAndMemory) {
    Outcome outcome =
        run_piped(resolve({"sh", "-c", "echo oops >&2; i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done"}), "", "", {});
    EXPECT_EQ(outcome.error_output, "oops\n");
    EXPECT_FALSE(outcome.error_output_cut);
    EXPECT_GT(outcome.cpu_seconds, 0.0);
    EXPECT_GT(outcome.peak_memory_bytes, 0u);
    outcome = run_piped(resolve({"sh", "-c", "yes error >&2"}), "", "", {.cpu_seconds = 0.3, .wall_seconds = 2});
    // Standard error is kept up to 64 KiB, that is 65536 bytes. What comes after is dropped and
    // only the flag tells of it; the run goes on until a time limit stops it.
    EXPECT_EQ(outcome.error_output.size(), 64u << 10);
    EXPECT_TRUE(outcome.error_output_cut);
}

TEST(Run, StopsAtTheCpuLimitBeforeTheClockOne) {
    // The loop burns processor time, so the CPU limit of 0.3 s is reached long before the 10 s on
    // the clock. The sleep after it uses almost none and can only be stopped by the clock, so
    // timed_out is set in both and cpu_time_limited tells them apart.
    Outcome outcome =
        run_piped(resolve({"sh", "-c", "while :; do :; done"}), "", "", {.cpu_seconds = 0.3, .wall_seconds = 10});
    EXPECT_TRUE(outcome.timed_out);
    EXPECT_TRUE(outcome.cpu_time_limited);
    EXPECT_LT(outcome.seconds, 5.0);
    outcome = run_piped(resolve({"sleep", "5"}), "", "", {.cpu_seconds = 0.3, .wall_seconds = 0.5});
    EXPECT_TRUE(outcome.timed_out);
    EXPECT_FALSE(outcome.cpu_time_limited);
}

TEST(Run, NamesTheMemoryAndFileSizeLimits) {
    // Grows by 1 MiB at a time, touching each, until the allocation fails.
    Command grow = resolve({"/usr/bin/python3", "-c", "a = []\nwhile True: a.append(bytearray(1 << 20))"});
    Outcome outcome = run_piped(grow, "", "", {.cpu_seconds = 10, .wall_seconds = 20, .memory_bytes = 256 << 20});
    EXPECT_TRUE(outcome.memory_limited);
    // The peak need not reach the full 256 MiB, since an allocation fails before the limit is
    // filled, but it must come close enough to show that the limit was the cause.
    EXPECT_GT(outcome.peak_memory_bytes, 200u << 20);
    // exec replaces the shell with head, so the process that is waited for is the one that hits
    // the limit. The 2000000 bytes are more than the limit of 1048576.
    outcome = run_piped(resolve({"sh", "-c", "exec head -c 2000000 /dev/zero > big"}), "", "",
                        {.cpu_seconds = 3, .wall_seconds = 10, .file_size_bytes = 1 << 20});
    EXPECT_TRUE(outcome.file_size_limited);
}

// Only an executable's own structure says it is built with AddressSanitizer,
// and so runs without an address-space limit: never a word in its bytes.
TEST(Sanitizer, IsAnExecutablesRuntimeNeverAWord) {
    TemporaryFolder folder("sanitizer-test");
    // Writes the text under the given name and returns the path. The stream is closed before the
    // return, so the file can be read or run at once.
    auto file = [&](const std::string& name, const std::string& text) {
        std::string path = (folder.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    std::string script = file("script.sh", "#!/bin/sh\n# __asan_init\nulimit -v\n");
    std::string source = file("source.c", "int __asan_init;\nint main(void) { return 0; }\n");
    std::ifstream whole("/bin/true", std::ios::binary);
    std::string elf((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // The first 200 bytes still begin like an executable, but its headers describe contents beyond
    // the end of the file. The check must answer false here and not read past what is there.
    std::string truncated = file("truncated", elf.substr(0, 200));
    for (const std::string& path : {script, source, truncated, std::string("/bin/true"), folder.path().string()})
        EXPECT_FALSE(built_with_address_sanitizer(path)) << path;

    // A script that names the runtime still runs under the limit.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    std::filesystem::permissions(script, std::filesystem::perms::all);
    // ulimit -v prints the address-space limit in KiB, and 1 << 30 bytes are 1048576 KiB. If the
    // comment in the script were taken for the runtime, no limit would be set and the number would
    // be missing.
    Outcome limited = run_piped(resolve({script}), "", "", {.memory_bytes = std::size_t{1} << 30});
    EXPECT_EQ(limited.output, "1048576\n") << limited.error_output;

    // Built by each compiler there is: the runtime needed (gcc) or linked in (clang).
    int built = 0;
    for (const char* compiler : {"gcc", "clang"}) {
        std::string executable = (folder.path() / compiler).string();
        std::string command =
            std::string(compiler) + " -fsanitize=address -o " + executable + " " + source + " >/dev/null 2>&1";
        // A compiler that is absent or lacks the runtime is passed over, with its messages
        // discarded. If none is left, the test is reported as skipped, so that nothing tested does
        // not look like a pass.
        if (std::system(command.c_str()) != 0) continue;
        ++built;
        EXPECT_TRUE(built_with_address_sanitizer(executable)) << compiler;
    }
    if (built == 0) GTEST_SKIP() << "no compiler here builds with -fsanitize=address";
}

TEST(Run, TypesALineAtATimeWhenTheProgramWaits) {
    Command reader = resolve({"sh", "-c", "printf 'a? '; read a; printf 'b? '; read b; echo \"$a$b\""});
    // Each line is typed only when the program waits, so it appears after the prompt that asked
    // for it. The terminal echoes what is typed, which is why the screen holds "a? 1" although the
    // program printed only "a? ".
    Typing typing = type_at_terminal(reader, "", {}, {"1", "2"});
    EXPECT_EQ(typing.lines_typed, 2);
    EXPECT_TRUE(typing.ended);
    EXPECT_FALSE(typing.waited_after_last_line);
    EXPECT_EQ(typing.screen, "a? 1\nb? 2\n12\n");
    // One line short: it waits again after the last one typed.
    typing = type_at_terminal(reader, "", {}, {"1"});
    EXPECT_EQ(typing.lines_typed, 1);
    EXPECT_FALSE(typing.ended);
    EXPECT_TRUE(typing.waited_after_last_line);
    EXPECT_EQ(typing.screen, "a? 1\nb? ");
}

// Every split of each screen into what has arrived and what is to come, and
// every length of start: as the whole screen's CR LF undone would say.
TEST(ScreenStart, IsTheScreensStartWithLineEndsUndoneAsTheBytesArrive) {
    using process::ScreenStart, process::undo_terminal_line_ends;
    // The screens cover ordinary line ends, a CR before a CR LF, a CR alone inside a line, empty
    // lines, a CR as the last byte and an empty screen. A final CR is the hard one, as it may
    // still turn out to be half of a line end.
    const std::string screens[] = {"Unesi\r\nbroj\r\n", "a\r\r\nb\rc\r", "\r\n\r\n", "x\r", ""};
    for (const std::string& raw : screens) {
        std::string whole = undo_terminal_line_ends(raw);
        // Goes one past the length of the whole text, so that a start longer than the screen is
        // tried too.
        for (std::size_t length = 0; length <= whole.size() + 1; ++length) {
            for (std::size_t arrived = 0; arrived <= raw.size(); ++arrived) {
                ScreenStart start(length);
                start.follow(std::string_view(raw).substr(0, arrived));
                std::string so_far = undo_terminal_line_ends(raw.substr(0, arrived));
                std::string wrong = whole.substr(0, length);
                // Flips the lowest bit of the last byte, so the text is wrong only at its very end
                // and a comparison that stops early would miss it. An empty text has no byte to
                // change and stays equal.
                if (!wrong.empty()) wrong.back() ^= 1;
                for (const std::string& text : {so_far.substr(0, length), whole.substr(0, length), wrong})
                    EXPECT_EQ(start.starts_with(text), so_far.starts_with(text))
                        << "screen " << testing::PrintToString(raw) << ", " << arrived << " arrived, "
                        << testing::PrintToString(text);
                // follow is given the screen from its beginning each time, not only the new bytes,
                // and goes on from where it had stopped.
                start.follow(raw);
                EXPECT_EQ(start.starts_with(whole.substr(0, length)), true) << testing::PrintToString(raw);
            }
        }
    }
}

TEST(ScreenStart, UndoesNoMoreOfALongScreenThanItsStartNeeds) {
    // Twelve bytes of start need 14 bytes of the raw screen: "ab\r\ncd\r\n" is 8 and becomes 6,
    // and six x complete it. The count must stay there while the screen grows to 8 MiB, or each
    // call would go through the whole screen again.
    process::ScreenStart start(12);
    std::string raw = "ab\r\ncd\r\n";
    for (int piece = 0; piece < 2048; ++piece) {
        raw += std::string(4094, 'x') + "\r\n";
        EXPECT_FALSE(start.follow(raw).starts_with("Unesi broj\n"));
    }
    EXPECT_TRUE(start.starts_with("ab\ncd\nxxxxxx"));
    EXPECT_EQ(start.taken(), 14u);  // of 8 MiB
}

// Only a Prompt is given, with no outcomes beside it, because judge_at_terminal decides from what
// happened at the terminal alone.
struct TerminalVerdictCase {
    const char* name;
    Prompt prompt;
    Verdict verdict;
    const char* cause;
};

TEST(Judge, NamesTheLimitThatStoppedARunAtATerminal) {
    // The screen text does not contain the expected prompt, so each of these runs fails. What
    // varies is how the run stopped and whether it had waited, and that alone must choose the
    // cause.
    auto prompt_run = [](TerminalStop stop, bool waited = false) {
        Prompt prompt;
        prompt.checked = true;
        prompt.expected = "Unesi\n";
        prompt.screen = {.text = "xxx", .waited = waited, .stop = stop};
        return prompt;
    };
    // Here the answer is checked and not the prompt, after one line was typed. A run that did not
    // end by itself is blamed on the limit that stopped it.
    auto typed_run = [](TerminalStop stop, bool ended = false) {
        Prompt prompt;
        prompt.answer_checked = true;
        prompt.typing = {.screen = "Unesi\n1\n2\n", .lines_typed = 1, .ended = ended, .stop = stop};
        return prompt;
    };
    // Where two facts are set, the table fixes which is named: CPU time before the clock, and
    // having waited for input before the clock that ran out later. The same stop gives prompt_late
    // before the prompt was seen, but time_limit or output_limit once a line has been typed.
    const TerminalVerdictCase cases[] = {
        {"no prompt, the output limit", prompt_run({.output_limited = true}), Verdict::prompt_late,
         "no prompt before the output limit"},
        {"no prompt, CPU time", prompt_run({.timed_out = true, .cpu_time_limited = true}), Verdict::prompt_late,
         "no prompt within the CPU-time limit"},
        {"no prompt, the clock", prompt_run({.timed_out = true}), Verdict::prompt_late,
         "no prompt within the time limit"},
        {"no prompt, ended", prompt_run({}), Verdict::prompt_late, "not on the screen before it ended"},
        {"waited, then the clock while the screen settled", prompt_run({.timed_out = true}, true), Verdict::prompt_late,
         "not on the screen when it waited for input"},
        {"typed, CPU time", typed_run({.timed_out = true, .cpu_time_limited = true}), Verdict::time_limit,
         "CPU time, still computing"},
        {"typed, the clock", typed_run({.timed_out = true}), Verdict::time_limit, "wall clock, still computing"},
        {"typed, the output limit", typed_run({.output_limited = true}), Verdict::output_limit,
         "the candidate went past the limit"},
        {"typed, answered", typed_run({}, true), Verdict::pass, ""},
    };
    for (const TerminalVerdictCase& c : cases) {
        Judgement judgement = judge_at_terminal(c.prompt);
        EXPECT_EQ(verdict_name(judgement.verdict), verdict_name(c.verdict)) << c.name;
        EXPECT_EQ(judgement.cause, c.cause) << c.name;
    }
}

}  // namespace
