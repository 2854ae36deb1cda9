// The built suite-check, end to end: the suite judged against itself, and
// candidates made faulty on purpose, each named by its verdict, its cause
// and the input it shrinks to.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "catalog.hpp"
#include "report_cases.hpp"
#include "shell.hpp"

namespace {

using testing_support::quoted;
using Result = testing_support::ShellResult;

// Every argument goes through quoted(), so spaces, quotes and `$` in a candidate's command reach
// the checker as written and are not expanded by the shell that runs it. Standard error is folded
// into the output, so tests search one text for both the report and the messages.
Result suite_check(const std::vector<std::string>& arguments) {
    std::string command = quoted(SUITE_CHECK);
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    return testing_support::shell(command + " 2>&1");
}

// suite-check PROGRAM OPTIONS... -- COMMAND..., its every case also
// written to `json`.
Result judged_into_json(const std::string& program, const std::vector<std::string>& options,
                        const std::vector<std::string>& command, const std::string& json) {
    // The program and all options must stand before the "--", since whatever follows it is the
    // candidate's command. The JSON goes to the file named by --report, while the text report
    // still arrives in the result's output, so a test can check both from one run.
    std::vector<std::string> arguments = {program, "--format", "json", "--report", json};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("--");
    arguments.insert(arguments.end(), command.begin(), command.end());
    return suite_check(arguments);
}

std::string program(const std::string& name) {
    return std::string(PROGRAM_DIR) + "/" + name;
}
std::string candidate(const std::string& name) {
    return std::string(CANDIDATES) + "/" + name;
}

// A path of this test's own in /tmp.
std::string temporary(const std::string& name) {
    // The process id keeps test processes that run at the same time apart. Inside one process it
    // is constant, so each caller must pass a name of its own. Nothing is created here, and the
    // caller removes what it later puts at this path.
    return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
}

nlohmann::json read_json(const std::string& path) {
    EXPECT_EQ(testing_support::schema_errors(path), "") << path;
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

// The cases of the JSON report at `path`, each named by its pair.
nlohmann::json read_cases(const std::string& path) {
    return testing_support::report_cases(read_json(path));
}

// Binary mode keeps every byte, as the checks on line ends need. A file that cannot be opened
// reads as an empty string and raises no error here.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// No "--" and no command are given: --dir makes the programs of the folder the candidates, and
// each is compared with the suite's own answer. It runs once by default and once with --strict.
TEST(SuiteCheck, TheSuiteJudgedAgainstItselfPasses) {
    // --strict compares the suite's own choices too, which it makes alike.
    for (bool strict : {false, true}) {
        std::vector<std::string> arguments = {"--dir", PROGRAM_DIR, "--cases", "10"};
        if (strict) arguments.push_back("--strict");
        Result run = suite_check(arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        // The count is taken from the catalog, so a program added there is expected in the report
        // without a change here.
        std::size_t count = std::size(catalog::programs);
        EXPECT_NE(run.output.find(std::to_string(count) + " programs, "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(" cases: all passed\n"), std::string::npos) << run.output;
        // The line break before the name and the space after it tie the match to the first word of
        // a line. A bare search would also accept the name inside a longer one or in the middle of
        // a message.
        for (const catalog::Program& p : catalog::programs)
            EXPECT_NE(run.output.find("\n" + std::string(p.name) + " "), std::string::npos) << p.name;
    }
}

// One row of the table of faulty candidates, and so one test. The name becomes part of the test's
// name and of a temporary file's name, so it must be unique in the table and hold only letters,
// digits and underscores.
struct Fault {
    const char* name;
    std::vector<std::string> command;  // after --
    const char* program;
    std::vector<std::string> options;
    const char* title;   // verdict and cause as the report names them
    const char* detail;  // a line the report must hold
    // Compared for equality with the input in the JSON record, so it has to match to the byte: "0"
    // here means an input without a final line break.
    const char* shrunk;  // the input of the case shown
};

// googletest finds this overload by the type of its argument, so it must stay in the namespace of
// the struct. Without it, a failing test would print its parameter as raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class Faulty : public ::testing::TestWithParam<Fault> {};

TEST_P(Faulty, IsNamedByItsVerdictAndCauseAndShrunk) {
    const Fault& fault = GetParam();
    std::string json = temporary(std::string("faulty-") + fault.name) + ".json";
    // One seed: which failing case is shown shrunk depends on the cases drawn.
    std::vector<std::string> options = fault.options;
    options.insert(options.end(), {"--seed", "1"});
    Result run = judged_into_json(fault.program, options, fault.command, json);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string(": ") + fault.title + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(fault.detail), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  rerun: " + std::string(SUITE_CHECK) + " " + fault.program), std::string::npos);

    // The case shown is the failing one shrunk as far as it goes.
    nlohmann::json records = read_cases(json);
    std::filesystem::remove(json);
    const nlohmann::json* shown = nullptr;
    for (const nlohmann::json& record : records) {
        std::string title = record["verdict"].get<std::string>();
        if (!record.value("cause", "").empty()) title += ": " + record["cause"].get<std::string>();
        if (title == fault.title && (!shown || record.contains("shrunk_from"))) shown = &record;
    }
    ASSERT_NE(shown, nullptr) << run.output;
    EXPECT_EQ((*shown)["input"], fault.shrunk) << run.output;
}

// Handed to the candidate scripts as their first argument, after the script's own path in the
// command.
const std::string even_digits_a = program("even-digits-a");

INSTANTIATE_TEST_SUITE_P(Candidates, Faulty,
                         ::testing::Values(Fault{"no_final_newline",
                                                 {candidate("no-final-newline.sh"), even_digits_a},
                                                 "even-digits-a",
                                                 {"--cases", "20"},
                                                 "output differs: missing final newline",
                                                 "       1 | -1\u2205\n",
                                                 "0"},
                                           Fault{"trailing_space",
                                                 {candidate("trailing-space.sh"), even_digits_a},
                                                 "even-digits-a",
                                                 {"--cases", "20"},
                                                 "output differs: trailing space",
                                                 "       1 | -1\u00b7\u23ce\n",
                                                 "0"},
                                           Fault{"crlf",
                                                 {candidate("crlf.sh"), even_digits_a},
                                                 "even-digits-a",
                                                 {"--cases", "20"},
                                                 "output differs: CR LF line ends",
                                                 "       1 | -1\u240d\u23ce\n",
                                                 "0"},
                                           Fault{"wrong_status",
                                                 {candidate("wrong-status.sh"), even_digits_a},
                                                 "even-digits-a",
                                                 {"--cases", "20"},
                                                 "status differs: exit status 0, expected 1",
                                                 "expected exit status 1, actual exit status 0\n",
                                                 "0"},
                                           Fault{"segfault",
                                                 {candidate("segfault.sh"), even_digits_a},
                                                 "even-digits-a",
                                                 {"--cases", "20"},
                                                 "runtime error: killed by SIGSEGV",
                                                 "expected exit status 1, actual signal SIGSEGV\n",
                                                 "0"},
                                           Fault{"endless_loop",
                                                 {candidate("endless-loop.sh")},
                                                 "even-digits-a",
                                                 // A wall limit far off, so that a loop starved of the
                                                 // CPU by other tests still meets its CPU limit first.
                                                 {"--input", "5", "--time-limit", "0.5", "--wall-time-limit", "60"},
                                                 "time limit: CPU time, still computing",
                                                 "with its whole process group, still computing\n",
                                                 "5"},
                                           Fault{"unflushed_prompt",
                                                 {RELAY_UNFLUSHED_PROMPT, program("even-digits-c")},
                                                 "even-digits-c",
                                                 {"--cases", "5"},
                                                 "prompt late: not on the screen when it waited for input",
                                                 "must show:\n    Unesi\u00b7cetvorocifren\u00b7broj\u23ce\n  the "
                                                 "candidate's screen at that moment:\n    (empty)\n",
                                                 "1357"},
                                           Fault{"accepts_10000",
                                                 {candidate("accepts-10000.sh"), even_digits_a},
                                                 "even-digits-a",
                                                 {"--cases", "20"},
                                                 "output differs: other text; exit status 0, expected 1",
                                                 "expected:\n       1 | -1\u23ce\n",
                                                 "10000"},
                                           Fault{"standard_error",
                                                 {candidate("stop-on-rejection.sh"), program("star-tree-b")},
                                                 "star-tree-b",
                                                 {"--cases", "20"},
                                                 "output differs: wrote to standard error",
                                                 "  output (the same on both sides):\n    -1\u23ce\n  standard "
                                                 "error:\n    STOP 1\n",
                                                 "0"},
                                           Fault{"row_40",
                                                 {RELAY_ROW_40, program("star-tree-b")},
                                                 "star-tree-b",
                                                 {"--cases", "40"},
                                                 "output differs",
                                                 "(line 40, column 2)",
                                                 "40"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Adds the "candidate-" prefix that these files carry, so "grid-b" becomes candidate-grid-b in the
// SOLUTIONS folder.
std::string solution(const std::string& name) {
    return std::string(SOLUTIONS) + "/candidate-" + name;
}

// A solution that is right, and differs from the suite's own program only
// where the choice is open: it passes by default, and fails with --strict
// where it differs.
struct Correct {
    const char* name;
    const char* program;
    // The candidate's command, placed after the "--". A single path is enough for a script or a
    // binary that needs no argument.
    std::vector<std::string> command;
    bool differs_where_open;  // and the report lists those cases apart
    // The default lets a row end after differs_where_open.
    std::vector<std::string> options = {};
};

void PrintTo(const Correct& correct, std::ostream* out) {
    *out << correct.name;
}

class Right : public ::testing::TestWithParam<Correct> {};

TEST_P(Right, PassesByDefaultAndFailsWhenStrict) {
    const Correct& correct = GetParam();
    std::vector<std::string> arguments = {correct.program};
    arguments.insert(arguments.end(), correct.options.begin(), correct.options.end());
    arguments.push_back("--");
    arguments.insert(arguments.end(), correct.command.begin(), correct.command.end());
    Result run = suite_check(arguments);
    // A source whose language's tools this machine lacks: suite-check says so
    // as its compile error. A tool found that cannot run is a failure.
    if (std::smatch missing; std::regex_search(
            run.output, missing, std::regex("[^ \n][^\n]* cannot run here: [^\n]* is not installed[^\n]*")))
        GTEST_SKIP() << missing.str();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(" cases: all passed\n"), std::string::npos) << run.output;
    // A passing program's open differences: one line names them all.
    std::string open_line =
        "Cases that differ where the choice is open, in programs that pass (information, not "
        "failures; --strict judges them): ";
    EXPECT_EQ(run.output.find(open_line + correct.program + " (") != std::string::npos, correct.differs_where_open)
        << run.output;

    // The fixed cases hold every kind of open input.
    arguments.insert(arguments.begin() + 1, {"--strict", "--cases", "0"});
    Result strict = suite_check(arguments);
    EXPECT_EQ(strict.status, correct.differs_where_open ? 1 : 0) << strict.output;
}

INSTANTIATE_TEST_SUITE_P(Candidates, Right,
                         ::testing::Values(
                             // Its rejection ends with 1, a status nothing relies on.
                             Correct{"c_status_not_significant", "even-digits-h", {solution("even-digits-h")}, true},
                             // Plain 32-bit widths: something else for n of 2^30 and more.
                             Correct{"c_huge_picture", "diamond-c", {solution("diamond-c")}, true},
                             // The whole table, however large.
                             Correct{"cpp_table_over_99", "grid-b", {solution("grid-b")}, true},
                             // Whole numbers where the suite's wrap at 32 bits.
                             Correct{"python_beyond_32_bits", "sequence-a", {candidate("sequence-a.py")}, true},
                             // Megabytes of output from an interpreter, while the other cases run
                             // at once: the time limit is on CPU time, not on a loaded machine's clock.
                             Correct{"python_large_output", "sequence-b", {candidate("sequence-b.py")}, true},
                             // Status 1 without ucenici.txt.
                             Correct{"python_missing_file", "grade-report", {candidate("grade-report.py")}, true},
                             // Status 3 on every path, nothing relies on it.
                             Correct{
                                 "shell_status_not_significant", "star-tree-c", {candidate("star-tree-c.sh")}, true},
                             // Sources in the table's other languages, each read as C's scanf("%d")
                             // reads; one whose tools are not installed here is skipped.
                             Correct{"rust_reads_as_c", "even-digits-a", {candidate("even-digits-a.rs")}, false},
                             Correct{"pascal_reads_as_c", "even-digits-a", {candidate("even-digits-a.pas")}, false},
                             Correct{"fortran_reads_as_c", "even-digits-a", {candidate("even-digits-a.f90")}, false},
                             Correct{"perl_reads_as_c", "even-digits-a", {candidate("even-digits-a.pl")}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault the cases must find with default options, and every failing case
// shows that fault and no other.
struct Hidden {
    const char* name;
    const char* program;
    std::vector<std::string> command;
    // Gets the input exactly as the JSON record holds it, final line break included. It is a plain
    // function pointer, so a lambda with captures cannot be used here.
    bool (*shows_the_fault)(const std::string& input);
    std::vector<std::string> options = {};
};

void PrintTo(const Hidden& hidden, std::ostream* out) {
    *out << hidden.name;
}

class Found : public ::testing::TestWithParam<Hidden> {};

TEST_P(Found, ByDefaultOptions) {
    const Hidden& hidden = GetParam();
    std::string json = temporary(std::string("found-") + hidden.name) + ".json";
    Result run = judged_into_json(hidden.program, hidden.options, hidden.command, json);
    EXPECT_EQ(run.status, 1) << run.output;
    nlohmann::json records = read_cases(json);
    std::filesystem::remove(json);
    std::size_t failing = 0;
    for (const nlohmann::json& record : records) {
        if (record["verdict"] == "pass") continue;
        ++failing;
        EXPECT_EQ(record["verdict"], "output differs") << record.dump();
        EXPECT_TRUE(hidden.shows_the_fault(record["input"].get<std::string>())) << record.dump();
    }
    EXPECT_GT(failing, 0u) << run.output;
}

// Five digits rising, the last two equal.
bool rising_to_a_level_end(const std::string& input) {
    // Cuts the line breaks off the end: in "12344\n" the last other character is at 4, so five
    // characters are kept. If there is no other character, npos + 1 wraps to 0 and the empty
    // string is refused by the length check.
    std::string digits = input.substr(0, input.find_last_not_of("\n") + 1);
    if (digits.size() != 5) return false;
    // i goes from 0 to 2, so the pairs compared are first to second, second to third and third to
    // fourth. The last pair is left to the return: 12344 is accepted, while 12345 and 12334 are
    // not.
    for (std::size_t i = 0; i + 1 < 4; ++i)
        if (digits[i] >= digits[i + 1]) return false;
    return digits[3] == digits[4];
}

// Five digits that fall, then rise three times: a down-up zigzag whose third
// step goes the wrong way.
bool zigzag_with_its_third_step_turned(const std::string& input) {
    std::string digits = input.substr(0, input.find_last_not_of("\n") + 1);
    return digits.size() == 5 && digits[0] > digits[1] && digits[1] < digits[2] && digits[2] < digits[3] &&
           digits[3] < digits[4];
}

// A first item, up to C white space, that is more than a sign and digits:
// where a decimal read stops, float() reads on or fails.
bool more_than_digits_first(const std::string& input) {
    std::size_t first = input.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos) return false;
    std::string item = input.substr(first, input.find_first_of(" \t\n\v\f\r", first) - first);
    return !std::regex_match(item, std::regex("[-+]?[0-9]+"));
}

// A grade of 2^24 or more, where single precision rounds and double does not.
bool grade_single_precision_rounds(const std::string& file) {
    // Counts the digits in a row. 2^24 is 16777216, which has eight digits, so a number that large
    // always has a run of at least eight. The length of the run stands in for the value, and no
    // number has to be parsed.
    std::size_t digits = 0;
    for (char c : file) {
        // Anything but a digit starts the count again, so the digits of two neighbouring grades
        // are never added up. The cast is needed because isdigit() is undefined for a negative
        // char.
        digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
        if (digits >= 8) return true;
    }
    return false;
}

INSTANTIATE_TEST_SUITE_P(Candidates, Found,
                         ::testing::Values(Hidden{"c_rising_run_to_a_level_end",
                                                  "run-zigzag-b",
                                                  {solution("run-zigzag-b-level-end")},
                                                  rising_to_a_level_end},
                                           // The fixed cases alone find both.
                                           Hidden{"c_zigzag_with_a_wrong_middle_step",
                                                  "run-zigzag-c",
                                                  {solution("run-zigzag-b-wrong-middle-step")},
                                                  zigzag_with_its_third_step_turned,
                                                  {"--cases", "0"}},
                                           Hidden{"python_reads_with_float",
                                                  "even-digits-e",
                                                  {candidate("even-digits-e.py")},
                                                  more_than_digits_first,
                                                  {"--cases", "0"}},
                                           Hidden{"python_average_in_double",
                                                  "grade-report",
                                                  {candidate("grade-report.py"), "--average-in-double"},
                                                  grade_single_precision_rounds}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SuiteCheck, ShowsTheAcceptanceDifferenceWithCaretAndMinimalInput) {
    Result run =
        suite_check({"even-digits-a", "--cases", "0", "--seed", "1", "--", "sh", "-c", "read n; echo $((n - n % 2))"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(
                  "FAIL even-digits-a example: output differs\n  exercised before shrinking: the documented example\n"
                  "  input:\n    1000\u2205\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  expected:\n       1 | 0\u23ce\n           ^\n"
                              "  actual:\n       1 | 1000\u23ce\n           ^\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  rerun: " + std::string(SUITE_CHECK) +
                              " even-digits-a --seed 1 --input 1000 -- sh -c 'read n; echo $((n - n % 2))'\n"),
              std::string::npos)
        << run.output;
}

// The same program is judged with and without the read that skips trailing white space. The second
// candidate shows that the terminal case does not call a normal answer late.
TEST(SuiteCheck, AnAnswerThatWaitsForMoreInputAtATerminalIsLateOnce) {
    Result late = suite_check({"even-digits-a", "--", EVEN_DIGITS_A_TRAILING_SKIP});
    EXPECT_EQ(late.status, 1) << late.output;
    EXPECT_NE(late.output.find("FAIL even-digits-a terminal: answer late: it waited for more input; likely a read "
                               "that skips trailing white space, such as scanf(\"%d\\n\")\n"),
              std::string::npos)
        << late.output;
    // The count of one matters: with input from a pipe or a file, the end of the input also ends
    // the skipping read, so the fault shows only at the terminal.
    EXPECT_NE(late.output.find("  answer late x1\n"), std::string::npos) << late.output;
    Result correct = suite_check({"even-digits-a", "--", EVEN_DIGITS_A_CORRECT});
    EXPECT_EQ(correct.status, 0) << correct.output;
}

// Every program that reads standard input, run by a wrapper that is the
// suite's own program piped and differs from it at a terminal only, in the
// way that program's terminal shows: its prompt or the lines it writes while
// it reads held back, its input ended at the number's Enter where the suite's
// waits for more, or read to its end. Only the case at a terminal fails.
TEST(SuiteCheck, ACandidateThatDiffersOnlyAtATerminalFailsThere) {
    struct AtATerminal {
        std::string program;
        const char* fault;  // terminal-only.sh's
        const char* title;  // the start of the verdict and cause
    };
    std::vector<AtATerminal> rows;
    for (const catalog::Program& p : catalog::programs) {
        if (p.input == catalog::Input::nothing || p.input == catalog::Input::data_file) continue;
        rows.push_back(!p.prompt.empty()                  ? AtATerminal{std::string(p.name), "hold", "prompt late: "}
                       : p.input == catalog::Input::table ? AtATerminal{std::string(p.name), "hold", "output differs: "}
                       : p.read == catalog::Read::decimal_trailing_skip
                           ? AtATerminal{std::string(p.name), "early", "output differs: it ended "}
                           : AtATerminal{std::string(p.name), "late", "answer late: "});
    }
    std::vector<Result> runs(rows.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < rows.size();) {
                const catalog::Program& p = *catalog::lookup(rows[i].program);
                runs[i] = suite_check({rows[i].program, "--input", std::string(p.example_input), "--jobs", "1", "--",
                                       candidate("terminal-only.sh"), rows[i].fault, program(rows[i].program)});
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& output = runs[i].output;
        EXPECT_EQ(runs[i].status, 1) << rows[i].program << "\n" << output;
        std::size_t at = output.find("\nFAIL ");
        std::string line = at == std::string::npos ? "" : output.substr(at + 1, output.find('\n', at + 1) - at - 1);
        EXPECT_TRUE(line.starts_with("FAIL " + rows[i].program + " terminal: " + rows[i].title))
            << rows[i].program << "\n"
            << output;
        if (std::string(rows[i].title).starts_with("output differs")) {
            EXPECT_NE(line.find(" at a terminal"), std::string::npos) << line;
        }
        EXPECT_EQ(output.find("\nFAIL ", at + 1), std::string::npos) << rows[i].program << "\n" << output;
    }
    EXPECT_FALSE(rows.empty());
}

// A reference that waits at a terminal even after a further line leaves its
// terminal case nothing to judge by: an error of the judge, not a pass.
TEST(SuiteCheck, ATerminalCaseThatCannotBeJudgedStopsTheJudgeWithItsReason) {
    std::filesystem::path reference = temporary("waiting-reference");
    std::filesystem::create_directories(reference);
    std::ofstream(reference / "even-digits-a") << "#!/bin/sh\nread a; read b; read c\necho 224\n";
    std::filesystem::permissions(reference / "even-digits-a",
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    Result run = suite_check(
        {"even-digits-a", "--reference", reference.string(), "--input", "1234", "--", program("even-digits-a")});
    std::filesystem::remove_all(reference);
    EXPECT_EQ(run.status, 70) << run.output;
    EXPECT_EQ(run.output,
              "suite-check: the terminal case of even-digits-a cannot be judged: the suite's own program, typed its "
              "input a line at a time and a further line, still waited for input\n");
}

// Given more once it is late, what each way of reading shows: one more line
// ends a read that skips white space, the end of the input (Ctrl-D) a read
// of the whole input. Each source is even-digits-a's, the C one compiled by
// suite-check with its fault on.
TEST(SuiteCheck, ALateAnswerIsExplainedByWhatTheCandidateDidWhenGivenMore) {
    std::string python = read_file(candidate("even-digits-a.py"));
    // Must match the text of even-digits-a.py to the space. If the script's loop is reworded, this
    // has to follow.
    const std::string line_by_line =
        "for line in sys.stdin.buffer:\n    data += line\n    if data.strip():\n        break\n";
    std::size_t loop = python.find(line_by_line);
    // Stops the test when the loop is not found, since replace() with npos as its position would
    // throw.
    ASSERT_NE(loop, std::string::npos);
    struct LateCase {
        const char* file;
        std::string source;
        const char* cause;
    };
    // The C source gets its fault from a #define put in front of it. The Python source gets it by
    // exchanging the loop for one read() of everything. replace() changes `python` itself, and the
    // row keeps a copy of the result.
    const LateCase cases[] = {
        {"even-digits-a.c", "#define FAULT_TRAILING_SKIP\n" + read_file(candidate("even-digits-a.c")),
         "likely a read that skips trailing white space, such as scanf(\"%d\\n\")"},
        {"even-digits-a.py", python.replace(loop, line_by_line.size(), "data = sys.stdin.buffer.read()\n"),
         "it reads until the end of the input (Ctrl-D) before answering"},
    };
    // In the build tree, which the sandbox shows the compiler and python3.
    std::filesystem::path dir = std::filesystem::current_path() / ("late-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const LateCase& c : cases) {
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the checker reads it.
        std::ofstream(dir / c.file) << c.source;
        // The source file is given as an argument of its own, with no "--", so suite-check decides
        // from the file how to compile or run it.
        Result late = suite_check({"even-digits-a", "--cases", "3", "--time-limit", "10", (dir / c.file).string()});
        EXPECT_EQ(late.status, 1) << late.output;
        EXPECT_NE(late.output.find("FAIL even-digits-a terminal: answer late: it waited for more input; " +
                                   std::string(c.cause) + "\n"),
                  std::string::npos)
            << c.file << "\n"
            << late.output;
    }
    std::filesystem::remove_all(dir);
}

// Balanced tags, each opened before it is closed: enough to tell a broken
// writer from a working one without an XML library.
bool well_formed(const std::string& xml, std::size_t& testcases, std::size_t& failures) {
    // A stack of the names still open. For `<testsuite><testcase/></testsuite>`, testsuite is
    // pushed, testcase is counted but not pushed because it closes itself, and the end tag matches
    // the top and empties the stack. The counts are valid only when the function returns true.
    std::vector<std::string> open;
    testcases = failures = 0;
    // Each tag is taken from a `<` to the next `>`, so the writer has to escape both characters in
    // text and in attribute values, or a tag would be cut in the wrong place.
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        std::size_t end = xml.find('>', at);
        if (end == std::string::npos) return false;
        std::string tag = xml.substr(at + 1, end - at - 1);
        // The XML declaration has no end tag and must not go on the stack.
        if (tag[0] == '?') continue;
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1)) return false;
            open.pop_back();
            continue;
        }
        // The name ends at the first space or slash, so `testcase name="..."` and `testcase/` both
        // give testcase. With neither, npos takes the whole tag.
        std::string name = tag.substr(0, tag.find_first_of(" /"));
        testcases += name == "testcase";
        failures += name == "failure";
        if (tag.back() != '/') open.push_back(name);
    }
    // A name left over was opened and never closed.
    return open.empty();
}

TEST(SuiteCheck, MachineReportsReadBack) {
    std::string base = temporary("reports");
    std::vector<std::string> judged = {"--", candidate("trailing-space.sh"), even_digits_a};
    auto report = [&](const std::string& format) {
        // One seed: the three reports are of the same cases.
        std::vector<std::string> arguments = {"even-digits-a", "--cases", "5",        "--seed",           "1",
                                              "--format",      format,    "--report", base + "." + format};
        arguments.insert(arguments.end(), judged.begin(), judged.end());
        Result run = suite_check(arguments);
        EXPECT_EQ(run.status, 1);
        // The text report is on the terminal at the same time.
        EXPECT_NE(run.output.find("FAIL even-digits-a"), std::string::npos);
        if (format == "json") {
            EXPECT_EQ(testing_support::schema_errors(base + ".json"), "");
        }
        std::string contents = read_file(base + "." + format);
        std::filesystem::remove(base + "." + format);
        return contents;
    };

    // A case at a terminal among them.
    nlohmann::json records = testing_support::report_cases(nlohmann::json::parse(report("json")));
    ASSERT_TRUE(records.is_array());
    std::size_t failing = 0;
    for (const nlohmann::json& record : records) {
        EXPECT_EQ(record["program"], "even-digits-a");
        // A pass keeps its input and figures; a failure its outcomes too.
        for (const char* key : {"id", "input"}) EXPECT_TRUE(record.contains(key)) << key;
        if (record["verdict"] == "pass") {
            for (const char* key : {"seconds", "cpu_seconds", "peak_memory_bytes"})
                EXPECT_TRUE(record.contains(key)) << key;
            EXPECT_FALSE(record.contains("actual"));
            continue;
        }
        for (const char* key : {"case", "expected", "actual", "cause"}) EXPECT_TRUE(record.contains(key)) << key;
        for (const char* key : {"output", "error_output", "status", "seconds", "cpu_seconds", "peak_memory_bytes"})
            EXPECT_TRUE(record["expected"].contains(key) && record["actual"].contains(key)) << key;
        {
            ++failing;
            EXPECT_EQ(record["cause"],
                      record["case"] == "terminal" ? "trailing space at a terminal" : "trailing space");
            EXPECT_EQ(record["actual"]["output"].get<std::string>(),
                      record["expected"]["output"].get<std::string>().insert(
                          record["expected"]["output"].get<std::string>().size() - 1, " "));
        }
    }
    EXPECT_GT(failing, 0u);

    std::string junit = report("junit");
    std::size_t testcases = 0, failures = 0;
    EXPECT_TRUE(well_formed(junit, testcases, failures)) << junit;
    EXPECT_EQ(testcases, records.size());
    EXPECT_EQ(failures, failing);
    EXPECT_NE(junit.find("<testsuite name=\"even-digits-a\" tests=\"" + std::to_string(records.size()) +
                         "\" failures=\"" + std::to_string(failing) + "\""),
              std::string::npos);

    std::string tap = report("tap");
    // The plan comes last: the cases are written as they are judged.
    EXPECT_TRUE(tap.starts_with("TAP version 13\nok 1 - ") || tap.starts_with("TAP version 13\nnot ok 1 - ")) << tap;
    EXPECT_TRUE(tap.ends_with("\n1.." + std::to_string(records.size()) + "\n")) << tap;
    std::size_t not_ok = 0, at = 0;
    while ((at = tap.find("\nnot ok ", at)) != std::string::npos) ++not_ok, ++at;
    EXPECT_EQ(not_ok, failing);
}

TEST(SuiteCheck, KeepsEachFailingCaseAsFiles) {
    std::string keep = temporary("keep");
    Result run = suite_check({"even-digits-a", "--cases", "0", "--seed", "1", "--keep", keep, "--",
                              candidate("no-final-newline.sh"), even_digits_a});
    EXPECT_EQ(run.status, 1);
    std::string example = keep + "/even-digits-a/example/";
    EXPECT_EQ(read_file(example + "input"), "1234");
    EXPECT_EQ(read_file(example + "expected"), "224\n");
    EXPECT_EQ(read_file(example + "actual"), "224");
    EXPECT_NE(read_file(example + "rerun").find("suite-check even-digits-a --seed 1 --input 1234 -- "),
              std::string::npos);
    EXPECT_EQ(read_file(example + "stderr"), "");
    std::filesystem::remove_all(keep);
}

// The rest of the line after the first `marker`; empty for none.
std::string after_first(const std::string& report, const std::string& marker) {
    std::size_t at = report.find(marker);
    if (at == std::string::npos) return "";
    at += marker.size();
    return report.substr(at, report.find('\n', at) - at);
}

// The command after "  rerun: " on the first such line.
std::string first_rerun(const std::string& report) {
    return after_first(report, "  rerun: ");
}

// The seed on the text report's line "seed N".
std::string seed_shown(const std::string& report) {
    return after_first(report, "\nseed ");
}

// The command is run as printed, by a shell, so this also tests that its quoting is right.
TEST(SuiteCheck, TheRerunCommandRunsTheCaseAgain) {
    Result run = suite_check({"even-digits-a", "--cases", "5", "--", candidate("trailing-space.sh"), even_digits_a});
    std::string rerun = first_rerun(run.output);
    ASSERT_FALSE(rerun.empty()) << run.output;
    Result again = testing_support::shell(rerun + " 2>&1");
    const std::string& output = again.output;
    EXPECT_EQ(again.status, 1) << rerun << "\n" << output;
    EXPECT_NE(output.find(": output differs: trailing space\n"), std::string::npos) << output;
    // The rerun must print the same command again: the shrunk input is given and stays as it is.
    EXPECT_EQ(first_rerun(output), rerun);
}

TEST(SuiteCheck, EachRunDrawsItsSeedAndNamesItWhereverItsCasesAreRerun) {
    std::string seeds[2];
    for (std::string& seed : seeds) {
        std::string json = temporary("drawn-seed") + ".json";
        Result run =
            judged_into_json("even-digits-a", {"--cases", "5"}, {candidate("trailing-space.sh"), even_digits_a}, json);
        nlohmann::json report = read_json(json);
        std::filesystem::remove(json);
        seed = seed_shown(run.output);
        ASSERT_FALSE(seed.empty()) << run.output;
        ASSERT_FALSE(report.at("cases").empty());
        EXPECT_EQ(report.at("run").at("seed").dump(), seed);
        std::string rerun = first_rerun(run.output);
        EXPECT_NE(rerun.find(" even-digits-a --seed " + seed + " --input "), std::string::npos) << rerun;
        Result again = testing_support::shell(rerun + " 2>&1");
        EXPECT_EQ(again.status, 1) << again.output;
        EXPECT_EQ(seed_shown(again.output), seed) << again.output;
        EXPECT_EQ(first_rerun(again.output), rerun);
    }
    EXPECT_NE(seeds[0], seeds[1]) << "two runs drew one seed";
}

// Python's input() raises EOFError on an empty input, so the candidate writes a traceback and
// exits with 1. The first and the last line of the traceback must both be shown, as the last names
// the error.
TEST(SuiteCheck, ShowsTheLastLineOfAPythonTraceback) {
    // The variable is set before the read here, so an empty input has an answer.
    Result run =
        suite_check({"smallest-arrangement-b", "--input", "", "--", "/usr/bin/python3", "-c", "n = int(input())"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("  standard error:\n    Traceback (most recent call last):\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\n    EOFError: EOF when reading a line\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("actual exit status 1\n"), std::string::npos) << run.output;
}

TEST(SuiteCheck, NamesTheSignalOfACrashAtAHugeSizeAndJudgesTheGivenInput) {
    // The word after the script becomes `$0`, so the real program's path is passed without a
    // variable. Up to 1000 the script hands the number on to it and above that sends SIGSEGV to
    // its own shell, `$$`, so that the judge sees a process ended by a signal and not an exit
    // status.
    std::string crash_above_1000 =
        "read n; if [ \"$n\" -gt 1000 ]; then kill -s SEGV $$; fi; echo \"$n\" | exec \"$0\"";
    Result run =
        suite_check({"star-tree-b", "--input", "1000000", "--", "sh", "-c", crash_above_1000, program("star-tree-b")});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("FAIL star-tree-b given: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  input:\n    1000000\u2205\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(", actual signal SIGSEGV\n"), std::string::npos) << run.output;
    // An input given with --input is judged as it is and not shrunk, even when it fails.
    EXPECT_EQ(run.output.find("shrunk from"), std::string::npos) << run.output;
}

// A data file laid out as the grade report reads it: a count alone on the
// first line, then a line for each pupil, a name and then grades.
bool a_count_then_pupils(const std::string& file) {
    // For example, "2\nab 5 x\ncd\n" is accepted: a pupil may have no grades, and x may stand in
    // place of one. The count is not compared with the number of pupils that follow.
    std::istringstream lines(file);
    std::string line;
    // A minus sign may come first, but a digit must follow: "-5" is a number, while "-" and the
    // empty word are not, because nothing is left after the sign.
    auto number = [](const std::string& word) {
        std::size_t digits = word[0] == '-' ? 1 : 0;
        return digits < word.size() && word.find_first_not_of("0123456789", digits) == std::string::npos;
    };
    // The line must be the number and nothing else; even a space after it is refused.
    if (!std::getline(lines, line) || !number(line)) return false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        // An empty line has no first word and is refused, and so is a line that starts with a
        // number, which would mean that a name was lost in shrinking.
        if (!(words >> word) || number(word)) return false;
        while (words >> word)
            if (!number(word) && word != "x") return false;
    }
    // getline() does not tell whether the last line was ended, so that is checked on the whole
    // text.
    return file.ends_with("\n");
}

// Seeded: a drawn failing file may be as short as it can be already, and
// only a smaller one shows the shrinking.
TEST(SuiteCheck, AShrunkDataFileIsStillACountAndPupilsAndSaysWhatItExercises) {
    std::string json = temporary("average-in-double") + ".json";
    Result run =
        judged_into_json("grade-report", {"--seed", "1"}, {candidate("grade-report.py"), "--average-in-double"}, json);
    EXPECT_EQ(run.status, 1) << run.output;
    nlohmann::json records = read_cases(json);
    std::filesystem::remove(json);
    std::size_t shrunk = 0;
    for (const nlohmann::json& record : records) {
        if (!record.contains("shown") || !record.contains("shrunk_from")) continue;
        ++shrunk;
        std::string file = record["input"], exercises = record["exercises"];
        EXPECT_TRUE(a_count_then_pupils(file)) << file;
        EXPECT_LT(file.size(), record["shrunk_from"].get<std::string>().size());
        // The fault is in the precision of the average, and the case says so.
        EXPECT_NE(exercises.find("single"), std::string::npos) << exercises;
        EXPECT_NE(exercises.find("double"), std::string::npos) << exercises;
        EXPECT_NE(run.output.find("\n  exercised before shrinking: " + exercises + "\n  ucenici.txt:\n"),
                  std::string::npos)
            << run.output;
    }
    EXPECT_GT(shrunk, 0u) << run.output;
}

TEST(SuiteCheck, ShrunkInputsKeepTheirNumbersApart) {
    // The candidate reads 0-1 as 0 and -1, so a joined form would fail the same way.
    std::string json = temporary("negative-second") + ".json";
    Result run = suite_check({"sequence-a", "--cases", "0", "--time-limit", "1", "--output-limit", "10000", "--format",
                              "json", "--report", json, "--", candidate("negative-second.sh"), program("sequence-a")});
    EXPECT_EQ(run.status, 1) << run.output;
    nlohmann::json records = read_cases(json);
    std::filesystem::remove(json);
    std::size_t shrunk = 0;
    for (const nlohmann::json& record : records) {
        if (!record.contains("shrunk_from")) continue;
        ++shrunk;
        std::string input = record["input"];
        for (std::size_t i = 0; i + 1 < input.size(); ++i)
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(input[i])) &&
                         (input[i + 1] == '-' || input[i + 1] == '+'))
                << input;
    }
    EXPECT_GT(shrunk, 0u) << run.output;
}

TEST(SuiteCheck, DirJudgesScriptsByTheirInterpreterAndNamesWhatItSkipped) {
    // In the build tree: the sandbox does not take candidates from /tmp, and
    // shows the system's python3 but not one in a home directory.
    std::string dir = (std::filesystem::current_path() / ("dir-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    // Copied into a string because setenv() may make the pointer from getenv() invalid. The
    // checker inherits the changed PATH, with /usr/bin in front, and the old value is put back
    // right after the run, before any check can leave the test.
    std::string path = std::getenv("PATH");
    ::setenv("PATH", ("/usr/bin:" + path).c_str(), 1);
    // No run bit on either script; even-digits-f is even-digits-a rejecting with 0.
    std::string even_digits = read_file(candidate("even-digits-a.py"));
    // Must be written before the replace() below, which changes `even_digits` itself.
    std::ofstream(dir + "/even-digits-a.py") << even_digits;
    std::size_t status = even_digits.find("sys.exit(1)");
    ASSERT_NE(status, std::string::npos);
    // 11 is the length of "sys.exit(1)". The #! line is put in front so that this file, whose
    // extension does not stand for Python, is still run by an interpreter.
    std::ofstream(dir + "/even-digits-f.cmd") << "#!/usr/bin/python3\n"
                                              << even_digits.replace(status, 11, "sys.exit(0)");
    // This file has neither a known extension nor a #! line, so it must be skipped and named, and
    // even-digits-b must count as a program without a candidate.
    std::ofstream(dir + "/even-digits-b.txt") << "echo -1\n";
    // Python's start-up on a loaded machine is no fault of the candidate's.
    Result run = suite_check({"--dir", dir, "--cases", "3", "--time-limit", "10"});
    ::setenv("PATH", path.c_str(), 1);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\neven-digits-a "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\neven-digits-f "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2 programs, "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("skipped " + dir +
                              "/even-digits-b.txt: no language of the table has the extension .txt, and no #! line; "
                              "beside the candidates for them to use\n"),
              std::string::npos)
        << run.output;
    // The number is that of the programs left without one of the two candidates here. It is
    // written out, so it has to be changed when the catalog grows or shrinks.
    std::size_t missing = run.output.find("no candidate in " + dir + " for 55 programs:");
    ASSERT_NE(missing, std::string::npos) << run.output;
    // Takes only this line of the report and adds a space, so that the last name is also enclosed
    // by spaces and can be found like the others.
    std::string listed = run.output.substr(missing, run.output.find('\n', missing) - missing) + " ";
    EXPECT_NE(listed.find(" even-digits-b "), std::string::npos) << listed;
    EXPECT_EQ(listed.find(" even-digits-a "), std::string::npos) << listed;
}

// A learner whose every program blocks on every input costs the class three
// time limits a program: the remaining cases, the run at a terminal among
// them, are failed unrun, and no shrinking spends another.
TEST(SuiteCheck, ALearnerWhoseProgramsAllSleepCostsThreeTimeLimitsEach) {
    std::string class_folder = temporary("sleeping-class");
    std::filesystem::create_directories(class_folder + "/lea");
    const std::vector<std::string> sleeping = {"even-digits-c", "star-tree-c", "grid-b", "greeting"};
    for (const std::string& name : sleeping) {
        std::ofstream(class_folder + "/lea/" + name) << "#!/bin/sh\nexec sleep 30\n";
        std::filesystem::permissions(class_folder + "/lea/" + name, std::filesystem::perms::all);
    }
    std::filesystem::permissions(class_folder, std::filesystem::perms::all);
    std::filesystem::permissions(class_folder + "/lea", std::filesystem::perms::all);
    std::string json = class_folder + ".json";
    // Room for the reference, which must finish every case: an instrumented
    // build on a machine at a load of 50 has taken more than 1.5 s of wall
    // clock.
    Result run = suite_check({"--class", class_folder, "--cases", "20", "--time-limit", "0.5", "--wall-time-limit", "3",
                              "--format", "json", "--report", json});
    std::filesystem::remove_all(class_folder);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(": not run: after 3 time limits\n"), std::string::npos) << run.output;
    std::map<std::string, std::map<std::string, int>> verdicts;  // program, verdict: cases
    for (const nlohmann::json& record : read_cases(json)) ++verdicts[record["program"]][record["verdict"]];
    std::filesystem::remove(json);
    EXPECT_EQ(verdicts.size(), sleeping.size());
    for (auto& [name, counts] : verdicts) {
        std::string seen = name + ": " + ::testing::PrintToString(counts);
        EXPECT_EQ(counts["time limit"], 3) << seen;
        EXPECT_GT(counts["not run"], 10) << seen;
        EXPECT_EQ(counts.size(), 2u) << seen;
    }
}

// A case held back once past the wall clock with its CPU time far below
// the limit, as a burst of the machine's load holds back a correct
// program, is run again before it counts. Here the candidate's first run
// of all waits; every other is a correct one in the shell.
TEST(SuiteCheck, ACaseHeldBackOnceByTheClockIsRunAgain) {
    std::string marker = temporary("held-back");
    std::string script =
        "mkdir '" + marker + "' 2>/dev/null && exec sleep 7711; exec sh '" + candidate("star-tree-c.sh") + "'";
    Result run = suite_check({"star-tree-c", "--no-sandbox", "--cases", "0", "--jobs", "1", "--wall-time-limit", "1",
                              "--", "sh", "-c", script});
    bool held_back = std::filesystem::remove(marker);
    EXPECT_TRUE(held_back);
    EXPECT_EQ(run.status, 0) << run.output;
}

// The processes running `sleep SECONDS`: the candidate's, not the judge's
// whose command line names it.
int sleeping(const std::string& seconds) {
    int count = 0;
    // The kernel ends each argument in /proc/PID/cmdline with a zero byte: for 7720 the text is
    // "sleep", zero, "7720", zero. The zeros are added as characters, since one inside a literal
    // would end it. Comparing the whole text leaves out the judge, which has the same words among
    // others.
    std::string command_line = std::string("sleep") + '\0' + seconds + '\0';
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        // Only folders with a number for a name are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end while it is read: then its file reads short or fails.
        int fd = ::open((entry.path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // Far longer than the text looked for, so a longer command line that is cut off here still
        // cannot be equal to it.
        char buffer[64];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        // A process that has already ended, or a thread of the kernel, has an empty command line
        // and reads as 0 bytes.
        if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == command_line) ++count;
    }
    return count;
}

// Waits up to `seconds` for `done`; returns whether it came.
template <typename Done>
bool eventually(Done done, double seconds) {
    // The steady clock is not moved when the system's time is set. `done` is asked before the time
    // is checked, so it is called at least once, even with a limit of 0.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Ended by a signal while a candidate runs, the judge ends the candidate,
// leaves no temporary folder nor half a report, and exits with 128 + the
// signal.
TEST(SuiteCheck, EndedByASignalItEndsItsRunsAndRemovesItsFolders) {
    std::string temporary_root = temporary("signalled"), reports = temporary("signalled-reports");
    std::filesystem::create_directories(temporary_root);
    std::filesystem::create_directories(reports);
    std::filesystem::permissions(temporary_root, std::filesystem::perms::all);
    for (bool sandboxed : {true, false}) {
        for (int signal : {SIGTERM, SIGINT}) {
            std::string marker = "77" + std::to_string(signal) + (sandboxed ? "1" : "0");
            std::vector<std::string> words = {SUITE_CHECK, "even-digits-a", "--wall-time-limit",
                                              "60",        "--report",      reports + "/report.json"};
            if (!sandboxed) words.push_back("--no-sandbox");
            words.insert(words.end(), {"--", "/bin/sh", "-c", "exec sleep " + marker});
            pid_t judge = ::fork();
            if (judge == 0) {
                ::setenv("TMPDIR", temporary_root.c_str(), 1);
                int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                std::vector<char*> argv;
                for (std::string& word : words) argv.push_back(word.data());
                argv.push_back(nullptr);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            ASSERT_TRUE(eventually([&] { return sleeping(marker) > 0; }, 20)) << marker;
            ::kill(judge, signal);
            int status = 0;
            ::waitpid(judge, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << marker << ": " << status;
            EXPECT_TRUE(eventually([&] { return sleeping(marker) == 0; }, 5)) << marker;
            EXPECT_TRUE(std::filesystem::is_empty(temporary_root)) << marker;
            EXPECT_TRUE(std::filesystem::is_empty(reports)) << marker;
        }
    }
    std::filesystem::remove_all(temporary_root);
    std::filesystem::remove_all(reports);
}

// Every way of naming a text report's file writes it there, as the
// terminal shows it.
TEST(SuiteCheck, ATextReportGoesWhereItIsNamed) {
    std::string file = temporary("text-report");
    for (std::vector<std::string> named : {std::vector<std::string>{"--report", file + ".txt"},
                                           {"--report", "text:" + file + ".txt"},
                                           {"--format", "text", "--report", file + ".txt"}}) {
        std::vector<std::string> arguments = {"even-digits-a", "--cases", "3"};
        arguments.insert(arguments.end(), named.begin(), named.end());
        arguments.insert(arguments.end(), {"--", candidate("trailing-space.sh")});
        Result run = suite_check(arguments);
        EXPECT_EQ(run.status, 1) << run.output;
        std::string text = read_file(file + ".txt");
        EXPECT_NE(text.find("FAIL even-digits-a"), std::string::npos) << named[1] << ": " << text;
        EXPECT_NE(run.output.find(text.substr(0, text.find('\n'))), std::string::npos) << run.output;
        std::filesystem::remove(file + ".txt");
    }
}

// Every job may hold a run's whole memory limit: by default no more jobs
// than the memory available holds, and it says so.
TEST(SuiteCheck, RunsNoMoreJobsThanTheirMemoryLimitsFit) {
    // With one CPU the default would be one job already, and there would be no lower number to
    // report.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one CPU: one job anyway";
    Result run =
        suite_check({"even-digits-a", "--memory-limit", "100000000", "--cases", "1", "--", program("even-digits-a")});
    EXPECT_EQ(run.status, 0) << run.output;
    // The search ends after "(not ", because the number that follows depends on the machine.
    EXPECT_NE(run.output.find("suite-check: --jobs 1 (not "), std::string::npos) << run.output;
    // A number given with --jobs is taken as it is, so the notice must not appear, although the
    // memory limit is the same.
    run = suite_check({"even-digits-a", "--memory-limit", "100000000", "--jobs", "2", "--cases", "1", "--",
                       program("even-digits-a")});
    EXPECT_EQ(run.output.find("suite-check: --jobs "), std::string::npos) << run.output;
}

// A candidate that cannot even be started (its #! line names no interpreter
// there is) fails as a shell would report it, and the class goes on.
TEST(SuiteCheck, ACandidateThatCannotBeStartedFailsItsCasesAndTheClassGoesOn) {
    std::string class_folder = temporary("unstartable-class");
    std::filesystem::create_directories(class_folder + "/lea");
    std::filesystem::create_directories(class_folder + "/mia");
    std::ofstream(class_folder + "/lea/even-digits-a") << "#!/no/such/interpreter\nprint(0)\n";
    std::filesystem::copy_file(EVEN_DIGITS_A_CORRECT, class_folder + "/mia/even-digits-a");
    for (const char* folder : {"", "/lea", "/mia"})
        std::filesystem::permissions(class_folder + folder, std::filesystem::perms::all);
    for (const char* file : {"/lea/even-digits-a", "/mia/even-digits-a"})
        std::filesystem::permissions(class_folder + file, std::filesystem::perms::all);
    for (bool sandboxed : {true, false}) {
        std::vector<std::string> arguments = {"--class", class_folder, "--cases", "3"};
        if (!sandboxed) arguments.push_back("--no-sandbox");
        Result run = suite_check(arguments);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("actual exit status 127"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("the program cannot be started: No such file or directory"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("mia: 1 of 1 handed in pass"), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(class_folder);
}

// The numbers are those of sysexits.h: 64 for wrong usage and 69 for something needed that is
// unavailable. They stay apart from 1, which says that a candidate failed. An unknown program
// counts as wrong usage, as does a call with no arguments.
TEST(SuiteCheck, ExitStatusesForUsageAndAMissingReference) {
    EXPECT_EQ(suite_check({}).status, 64);
    EXPECT_EQ(suite_check({"no-such-program", "--", "true"}).status, 64);
    EXPECT_EQ(suite_check({"--bogus"}).status, 64);
    Result missing = suite_check({"even-digits-a", "--reference", "/nonexistent", "--", "true"});
    EXPECT_EQ(missing.status, 69);
    EXPECT_NE(missing.output.find("/nonexistent"), std::string::npos);
    EXPECT_EQ(suite_check({"--help"}).status, 0);
}

}  // namespace

namespace {

// The help must have a heading "Uses:" and no "Usage:", list merge as a subcommand, and not
// contain the list in braces that would repeat the values of --format.
TEST(SuiteCheck, HelpShowsOneUsageBlockAndListsMerge) {
    Result help = suite_check({"--help"});
    EXPECT_EQ(help.output.find("Usage:"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("Uses:"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("Subcommands:\n  suite-check merge "), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("{text,"), std::string::npos) << "--format's values listed twice";
}

// One call that must fail before or outside the judging of a candidate, with the exit status that
// tells the kind of failure. The name is used as the test's name, so the rules for such names hold
// here too.
struct Failure {
    std::string name;
    std::vector<std::string> arguments;
    int status;
};

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.name;
}

class ExitStatus : public testing::TestWithParam<Failure> {};

// Only the status is compared; the output is printed to explain a mismatch.
TEST_P(ExitStatus, NamesTheKindOfFailure) {
    Result run = suite_check(GetParam().arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.output;
}

// Here 66 stands for an input file that cannot be read and 74 for a failed write, again as in
// sysexits.h. The report's path lies in /proc because no folder can be made there, not even by
// root, so the write fails for every user.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExitStatus,
    testing::Values(Failure{"usage", {"--cases", "-1"}, 64},
                    Failure{"points_unreadable",
                            {"even-digits-a", "--points", "/nonexistent/points", "--cases", "0", "--", "true"},
                            66},
                    Failure{"reference_missing", {"even-digits-a", "--reference", "/nonexistent", "--", "true"}, 69},
                    Failure{"report_unwritable",
                            {"even-digits-a", "--cases", "0", "--report", "/proc/no-such-folder/report.json",
                             "--format", "json", "--", "true"},
                            74}),
    [](const testing::TestParamInfo<Failure>& info) { return info.param.name; });

}  // namespace
