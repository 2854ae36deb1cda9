// suite-check's parts, in-process: causes, the difference display, statuses,
// the writers' escaping, shrinking, the cases and the runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "cases.hpp"
#include "difference.hpp"
#include "report.hpp"
#include "run.hpp"
#include "shrink.hpp"
#include "verdict.hpp"

namespace {

using namespace check;

struct CauseCase {
    const char* expected;
    const char* actual;
    const char* cause;
};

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

TEST(Difference, PlacesTheCaretUnderTheFirstDifferentByteInVisibleForm) {
    std::string shown = difference("ab c\nnext\n", "ab\tc\nnext\n");
    EXPECT_NE(shown.find("first difference at byte 2 (line 1, column 3)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("       1 | ab\u00b7c\u23ce\n             ^\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("       1 | ab\u2192c\u23ce\n             ^\n"), std::string::npos) << shown;
}

TEST(Difference, MarksAMissingFinalNewlineAndCutsLongOutput) {
    std::string expected, actual;
    for (int i = 0; i < 100; ++i) expected += "row " + std::to_string(i) + "\n";
    actual = expected.substr(0, expected.size() - 1);
    std::string shown = difference(expected, actual);
    EXPECT_NE(shown.find("(97 lines before not shown)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  100 | row\u00b799\u2205\n"), std::string::npos) << shown;
    std::string long_line(500, 'x');
    shown = difference(long_line + "a\n", long_line + "b\n");
    EXPECT_NE(shown.find("[480 more] "), std::string::npos) << shown;
    EXPECT_LT(shown.size(), 600u);
}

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

TEST(Judge, OrdersTheVerdicts) {
    Outcome expected;
    expected.output = "-1\n";
    expected.exit_code = 1;
    Outcome late = expected;
    late.timed_out = true;
    EXPECT_EQ(judge(expected, late, {}).verdict, Verdict::time_limit);
    EXPECT_EQ(judge(expected, late, {}).cause, "still computing");
    Outcome other_late = late;
    other_late.output = "partial";
    EXPECT_EQ(judge(late, other_late, {}).verdict, Verdict::pass);
    EXPECT_EQ(judge(late, expected, {}).verdict, Verdict::time_limit);
    Outcome crashed = expected;
    crashed.output = "";
    crashed.signal = 11;
    EXPECT_EQ(judge(expected, crashed, {}).cause, "killed by SIGSEGV");
    Outcome limited = expected;
    limited.output_limited = true;
    EXPECT_EQ(judge(expected, limited, {}).verdict, Verdict::output_limit);
    Outcome both = limited;
    Outcome other = limited;
    other.exit_code = 9;  // a run stopped at the limit has no status to compare
    EXPECT_EQ(judge(both, other, {}).verdict, Verdict::pass);
    Outcome status = expected;
    status.exit_code = 0;
    EXPECT_EQ(judge(expected, status, {}).verdict, Verdict::status_differs);
    Prompt prompt;
    prompt.checked = true;
    prompt.expected = "Unesi\n";
    prompt.screen = {.text = "", .waited = true};
    EXPECT_EQ(judge(expected, expected, prompt).verdict, Verdict::prompt_late);
    prompt.screen.text = "Unesi\n";
    EXPECT_EQ(judge(expected, expected, prompt).verdict, Verdict::pass);
}

TEST(Writers, EscapeForXmlTapAndTheShell) {
    EXPECT_EQ(xml_escape("a<b>&\"'\x01\n"), "a&lt;b&gt;&amp;&quot;&apos;\\x01\n");
    EXPECT_EQ(tap_escape("n # 5 \\ x\ny"), "n \\# 5 \\\\ x y");
    EXPECT_EQ(shell_quote("10000"), "10000");
    EXPECT_EQ(shell_quote(""), "''");
    EXPECT_EQ(shell_quote("it's 5"), "'it'\\''s 5'");
    EXPECT_EQ(shell_quote("5\r\n\x01"), "$'5\\r\\n\\x01'");
}

TEST(Writers, OneForEachFormatByName) {
    std::vector<std::string> names;
    for (const ReportFormat& format : report_formats()) names.emplace_back(format.name);
    EXPECT_EQ(names, (std::vector<std::string>{"text", "json", "junit", "tap"}));
    EXPECT_EQ(find_report_format("tap"), &report_formats()[3]);
    EXPECT_EQ(find_report_format("html"), nullptr);
}

CaseResult failing_case(Verdict verdict, const std::string& expected, const std::string& actual) {
    CaseResult result;
    result.program = "even-digits-a";
    result.input = {.id = "generated-1", .input = "5"};
    result.expected.output = expected;
    result.actual.output = actual;
    result.judgement.verdict = verdict;
    return result;
}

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
    for (int row = 0; row < 100; ++row) expected += "row " + std::to_string(row % 10) + "\n";  // 600 bytes
    CaseResult result = failing_case(Verdict::time_limit, expected, expected.substr(0, 450));
    std::string shown = case_report(result, resolve({"true"}), {});
    std::string window = visible_text(expected.substr(50, 400), "    ");
    EXPECT_NE(shown.find("  output so far (450 bytes), from byte 50:\n    " + window + "\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  expected (600 bytes in 0.000 s), from byte 50:\n    " + window +
                         "\n    (150 bytes after not shown)\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("(the output so far is the start of the expected output)"), std::string::npos) << shown;
}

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

TEST(ErrorLines, KeepTheFirstAndLastLinesAndSayWhatIsCut) {
    std::string many;
    for (int line = 1; line <= 15; ++line) many += "line " + std::to_string(line) + "\n";
    EXPECT_EQ(error_lines(many, false, "> "),
              "> line 1\n> line 2\n> line 3\n> line 4\n> line 5\n> line 6\n> (6 lines not shown)\n"
              "> line 13\n> line 14\n> line 15\n");
    EXPECT_EQ(error_lines("bell\x07\n" + std::string(250, 'x'), true, ""),
              "bell\\x07\n" + std::string(200, 'x') + " [50 more bytes]\n(it wrote more than was kept)\n");
}

int first_number(const std::string& text) {
    std::size_t at = text.find_first_of("0123456789");
    if (at == std::string::npos) return -1;
    bool negative = at > 0 && text[at - 1] == '-';
    int value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(value * 10 + (text[at] - '0'), 1 << 30);
    return negative ? -value : value;
}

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
    EXPECT_EQ(shrink("29 -39 -39 10", then_negative), "0 -1");
    auto number_then_letter = [](const std::string& text) {
        std::size_t letter = text.find_first_of("abcdefghijklmnopqrstuvwxyz");
        return letter != std::string::npos && text.find_first_of("0123456789") < letter;
    };
    EXPECT_EQ(shrink("2d 1x x", number_then_letter), "0 x");
    auto two_numbers = [](const std::string& text) { return decimal_reads(text).size() >= 2; };
    EXPECT_EQ(shrink("12abc 34", two_numbers), "0 0");
}

TEST(Shrink, KeepsAnInputNothingSmallerFails) {
    auto only_this = [](const std::string& text) { return text == "12 34"; };
    EXPECT_EQ(shrink("12 34", only_this), "12 34");
}

TEST(Cases, HoldTheBoundariesTheExampleAndRepeatableGeneratedInputs) {
    const auto& numbers = boundary_numbers();
    for (const char* n : {"0", "-1", "9999", "10000", "-100000", "2147483647", "-2147483648",
                          "4294967295", "4294967296"})
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
    EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(), [](auto& n) { return n.size() >= 30; }));

    const catalog::Program& program = catalog::find("even-digits-a");
    std::vector<Case> cases = all_cases(program, 7, 50);
    EXPECT_EQ(cases.front().id, "example");
    EXPECT_EQ(cases.front().input, "1234");
    EXPECT_EQ(generated_case(program, 7, 3).input, cases[cases.size() - 48].input);
    EXPECT_EQ(std::count_if(cases.begin(), cases.end(), [](auto& c) { return c.generated; }), 50);

    std::vector<Case> report = fixed_cases(catalog::find("grade-report"));
    EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](auto& c) { return c.no_data_file; }));
}

TEST(Run, StopsTheWholeProcessGroupAtTheTimeLimit) {
    Command command = resolve({"sh", "-c", "sleep 60 & echo started; while :; do :; done"});
    ASSERT_FALSE(command.path.empty());
    Outcome outcome = run_piped(command, "", "", {.cpu_seconds = 0.3, .wall_seconds = 1, .output_bytes = 1000});
    EXPECT_TRUE(outcome.timed_out);
    EXPECT_FALSE(outcome.waiting_for_input);
    EXPECT_EQ(outcome.output, "started\n");
}

TEST(Run, StopsAtTheOutputLimitAndNamesSignals) {
    Outcome outcome = run_piped(resolve({"yes"}), "", "", {.cpu_seconds = 20, .wall_seconds = 20, .output_bytes = 1000});
    EXPECT_TRUE(outcome.output_limited);
    EXPECT_EQ(outcome.output.size(), 1000u);
    outcome = run_piped(resolve({"sh", "-c", "cat; kill -s SEGV $$"}), "in\n", "", {});
    EXPECT_EQ(outcome.output, "in\n");
    EXPECT_EQ(outcome.signal, 11);
    outcome = run_piped(resolve({"sh", "-c", "exit 139"}), "", "", {});
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_code, 139);
}

TEST(Run, SeesWhatIsOnTheTerminalWhenItFirstWaits) {
    Screen screen = run_at_terminal(resolve({"sh", "-c", "echo first; read line; echo late"}), "", {}, "");
    EXPECT_TRUE(screen.waited);
    EXPECT_EQ(screen.text, "first\n");
}

TEST(Run, KeepsStandardErrorAndMeasuresTimeAndMemory) {
    Outcome outcome = run_piped(resolve({"sh", "-c", "echo oops >&2; i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done"}),
                                "", "", {});
    EXPECT_EQ(outcome.error_output, "oops\n");
    EXPECT_FALSE(outcome.error_output_cut);
    EXPECT_GT(outcome.cpu_seconds, 0.0);
    EXPECT_GT(outcome.peak_memory_bytes, 0u);
    outcome = run_piped(resolve({"sh", "-c", "yes error >&2"}), "", "", {.cpu_seconds = 0.3, .wall_seconds = 2});
    EXPECT_EQ(outcome.error_output.size(), 64u << 10);
    EXPECT_TRUE(outcome.error_output_cut);
}

TEST(Run, StopsAtTheCpuLimitBeforeTheClockOne) {
    Outcome outcome = run_piped(resolve({"sh", "-c", "while :; do :; done"}), "", "", {.cpu_seconds = 0.3, .wall_seconds = 10});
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
    EXPECT_GT(outcome.peak_memory_bytes, 200u << 20);
    outcome = run_piped(resolve({"sh", "-c", "exec head -c 2000000 /dev/zero > big"}), "", "",
                        {.cpu_seconds = 3, .wall_seconds = 10, .file_size_bytes = 1 << 20});
    EXPECT_TRUE(outcome.file_size_limited);
}

TEST(Run, TypesALineAtATimeWhenTheProgramWaits) {
    Command reader = resolve({"sh", "-c", "printf 'a? '; read a; printf 'b? '; read b; echo \"$a$b\""});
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

}  // namespace
