// suite-check on a whole class, made here: ana hands in correct sources in
// C, C++, Python and shell; ben one that does not compile, a wrong answer, a
// crash and nothing for the fourth program; suite the suite's own programs
// (linked: the files themselves, as `--dir build/bin` judges them, where a
// copy would be judged unrun).
// One run per format; the table, the totals, every format's fields and the
// exit status are read back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "headless_chromium.hpp"
#include "report_cases.hpp"
#include "terminal_safe.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_browser::matches;
using test_browser::read;

// In the suite's order, as the table's columns are.
const std::vector<std::string> programs = {"even-digits-a", "star-tree-c", "grid-b", "sequence-a"};

// A run of suite-check as the tests see it. The status is its exit code, or -1 when the command
// did not exit normally, a value no test expects.
struct Finished {
    int status = -1;
    std::string output, errors;
};

// Wraps a word for the shell that std::system starts, so spaces, `;`, `#` and `$` in it stay
// literal. The word itself must hold no single quote, which would end the quoting early.
std::string quoted(const std::string& word) {
    return "'" + word + "'";
}

// Binary mode keeps the bytes as given, control bytes included. The stream is closed on return, so
// the text is on disk before a following command opens the file.
void write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// `text` with `from` replaced once; fails the test when it is not there.
std::string with(std::string text, const std::string& from, const std::string& to) {
    // The search finds the first occurrence, and that one alone is replaced.
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE records the failure but carries on, and replace at npos would throw, hence this
    // second test. The text is then returned unchanged.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Splits on runs of whitespace, so a test need not know how wide the table's columns are. A cell
// of several words becomes as many entries: `crash: SIGSEGV` gives two.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The line of `text` that starts with `start`, or "".
std::string line_starting(const std::string& text, const std::string& start) {
    // The first match wins, so the separator belongs in `start`: `ana ` finds the table row and
    // `ana: ` the totals line of the same learner.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(start)) return line;
    return "";
}

// The class folder is built once per test program and shared by the tests, which reach its reports
// through in_format. Tests that need other learners make their own folders beside it instead of
// changing it.
class Class : public ::testing::Test {
protected:
    // Two siblings under one base folder: `folder` is the class that is judged, `scratch` takes
    // reports and captured output. Kept apart, a report can't be mistaken for a learner's folder.
    static fs::path folder, scratch;

    // Runs suite-check through the shell and waits for it. Both streams go to the same two files
    // in scratch on each call and are read into the result before the next call overwrites them,
    // so runs must follow one another, not overlap.
    static Finished suite_check(const std::vector<std::string>& arguments) {
        std::string command = quoted(SUITE_CHECK);
        for (const std::string& argument : arguments) command += " " + quoted(argument);
        command += " >" + quoted((scratch / "stdout").string()) + " 2>" + quoted((scratch / "stderr").string());
        Finished run;
        int status = std::system(command.c_str());
        // std::system gives a wait status, not an exit code, so the code has to be unpacked: an
        // exit with 1 arrives as another number and becomes 1 here.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.output = read(scratch / "stdout");
        run.errors = read(scratch / "stderr");
        return run;
    }

    // The process id in the folder's name keeps test programs apart that CTest starts side by side
    // in one build tree. A failure in the file operations below throws, so no test runs on half a
    // class.
    static void SetUpTestSuite() {
        // In the build tree, away from /tmp, which a sandboxed run has for its own.
        fs::path base = fs::current_path() / ("class-" + std::to_string(::getpid()));
        folder = base / "class";
        scratch = base / "scratch";
        // This makes the base folder too, as create_directories fills in missing parents.
        fs::create_directories(scratch);
        fs::path ana = folder / "ana", ben = folder / "ben", suite = folder / "suite";
        for (const fs::path& learner : {ana, ben, suite}) fs::create_directories(learner);
        // Reads a correct source by name, as the starting text for ben's altered ones.
        auto candidate = [](const std::string& name) { return read(fs::path(CANDIDATES) / name); };
        fs::copy_file(fs::path(CANDIDATES) / "even-digits-a.c", ana / "even-digits-a.c");
        fs::copy_file(fs::path(CANDIDATES) / "grid-b.cpp", ana / "grid-b.cpp");
        fs::copy_file(fs::path(CANDIDATES) / "sequence-a.py", ana / "sequence-a.py");
        fs::copy_file(fs::path(CANDIDATES) / "star-tree-c.sh", ana / "star-tree-c.sh");
        // ben's three files are the correct ones with one edit each, made through `with`, so if a
        // candidate's source changes and the edit no longer fits, the set-up reports it instead of
        // handing ben a correct program. Here the initialiser goes missing, which no C compiler
        // accepts.
        write(ben / "even-digits-a.c", with(candidate("even-digits-a.c"), "int lowered = 0;", "int lowered = ;"));
        // Each term comes out one too large: the program still runs to its end, but with other
        // text.
        write(ben / "sequence-a.py", with(candidate("sequence-a.py"), "(first + i * k)", "(first + i * k + 1)"));
        // The script sends SIGSEGV to its own shell where it would have exited with 3, so it ends
        // by a signal and not by an exit status.
        write(ben / "star-tree-c.sh", with(candidate("star-tree-c.sh"), "}'\nexit 3", "}'\nkill -s SEGV $$"));
        // A hard link is a second name for the same file, not a copy. It needs both folders on one
        // file system, and create_hard_link throws if they are not.
        for (const std::string& program : programs)
            fs::create_hard_link(fs::path(PROGRAM_DIR) / program, suite / program);
        // A comment line and one weight. Programs not listed keep one point, which the Gradescope
        // test reads back as maxima of 1, 1, 1 and 3.
        write(scratch / "points", "# worth more\nsequence-a 3\n");
    }

    // The class judged in `format`, its report in scratch/REPORT; run once
    // per test program, when a test first asks (CTest runs each test alone).
    static const Finished& in_format(const std::string& format) {
        // A std::map keeps its elements in place when others are added, so a reference returned
        // for one format stays valid while a later call runs another.
        static std::map<std::string, Finished> runs;
        auto found = runs.find(format);
        if (found != runs.end()) return found->second;
        // The last two formats write a folder with a file per learner, so their names have no
        // extension. A format missing here makes `at` throw below.
        static const std::map<std::string, std::string> reports = {{"json", "class.json"},
                                                                   {"junit", "class.xml"},
                                                                   {"html", "class.html"},
                                                                   {"gradescope", "gradescope"},
                                                                   {"classroom", "classroom"}};
        // Python's and the compiler's start on a loaded machine are no fault of a candidate's. One seed:
        // the formats are compared over the same cases.
        std::vector<std::string> arguments = {"--class",      folder.string(),
                                              "--cases",      "12",
                                              "--seed",       "1",
                                              "--time-limit", "10",
                                              "--format",     format,
                                              "--report",     (scratch / reports.at(format)).string()};
        // The weights and partial points go to this format alone. The other runs count one point
        // per program, hence the totals out of 4 in the table and in the Classroom results.
        if (format == "gradescope")
            arguments.insert(arguments.end(), {"--points", (scratch / "points").string(), "--partial"});
        // The assignment stores the run and yields the stored element, so the reference returned
        // is to the map's copy and not to a temporary.
        return runs[format] = suite_check(arguments);
    }

    // Removes the base folder, and with it the class, scratch and the folders that single tests
    // made beside them.
    static void TearDownTestSuite() { fs::remove_all(folder.parent_path()); }

    // An empty or absent report is recorded as a failure and parsed as `null`, since parsing no
    // text would throw. Callers then check the type before they use a field. Text that is not JSON
    // still throws and ends the test.
    static json json_file(const fs::path& file) {
        std::string bytes = read(file);
        EXPECT_FALSE(bytes.empty()) << file;
        return json::parse(bytes.empty() ? "null" : bytes);
    }
    // The cases of the JSON report `file`, each named by its pair.
    static json case_records(const fs::path& file) {
        // The schema is checked first, so a report of the wrong shape is named as such before a
        // test trips over a missing field.
        EXPECT_EQ(testing_support::schema_errors(file), "") << file;
        json report = json_file(file);
        return report.is_object() ? testing_support::report_cases(report) : json();
    }
};

fs::path Class::folder, Class::scratch;

// The class table and the totals: the end of the text report.
std::string table_of(const std::string& report) {
    // The last match is taken, because a failure shown earlier in the report could hold a line
    // with the same start. The newline in the pattern ties it to a line's beginning, and the `+ 1`
    // below drops it, so the table starts with `learner `.
    std::size_t start = report.rfind("\nlearner ");
    return start == std::string::npos ? "" : report.substr(start + 1);
}

// Compares rows as words, not as text, and leaves the part of each totals line between `; ` and
// the points unchecked.
TEST_F(Class, TableHasACellPerLearnerAndProgramAndTheTotals) {
    // The text report is on standard output beside the one written.
    const Finished& text = in_format("json");
    // One failing learner is enough for exit status 1, although ana and suite pass throughout.
    EXPECT_EQ(text.status, 1) << text.output << text.errors;
    std::string table = table_of(text.output);
    std::vector<std::string> header = {"learner"};
    header.insert(header.end(), programs.begin(), programs.end());
    EXPECT_EQ(words_of(line_starting(table, "learner ")), header) << text.output;
    EXPECT_EQ(words_of(line_starting(table, "ana ")), (std::vector<std::string>{"ana", "pass", "pass", "pass", "pass"}))
        << text.output;
    // Four cells after the name, in the programs' order, but seven words: `compile`, `crash:
    // SIGSEGV`, `-` for the program not handed in, and `output: other text`.
    EXPECT_EQ(words_of(line_starting(table, "ben ")),
              (std::vector<std::string>{"ben", "compile", "crash:", "SIGSEGV", "-", "output:", "other", "text"}))
        << text.output;
    EXPECT_EQ(words_of(line_starting(table, "suite ")),
              (std::vector<std::string>{"suite", "pass", "pass", "pass", "pass"}))
        << text.output;
    // The two counts differ for ben: 3 files were handed in, yet the points are out of 4, so a
    // missing program still costs its point.
    EXPECT_TRUE(line_starting(table, "ana: 4 of 4 handed in pass; ").ends_with(", 4 of 4 points")) << text.output;
    EXPECT_TRUE(line_starting(table, "ben: 0 of 3 handed in pass, 1 not handed in; ").ends_with(", 0 of 4 points"))
        << text.output;
    for (std::string line : {"learner ", "ana ", "ben ", "suite "})
        EXPECT_LE(line_starting(table, line).size(), 100u) << "readable in 100 columns";
}

// The run asks for 12 cases, but a source that does not compile has nothing to run them with, so
// it must show up as one failure and not as twelve.
TEST_F(Class, CompileErrorIsShownOnceWithTheCompilersLine) {
    const Finished& text = in_format("json");
    EXPECT_EQ(matches(text.output, "FAIL ben even-digits-a"), 1u) << text.output;
    // Cuts the report from the failure on, so that starts_with can check its exact first line. If
    // the failure is absent, substr throws and the test ends here.
    std::string report = text.output.substr(text.output.find("FAIL ben even-digits-a"));
    EXPECT_TRUE(report.starts_with("FAIL ben even-digits-a compile: compile error\n")) << report;
    EXPECT_NE(report.find("ben/even-digits-a.c:"), std::string::npos) << report;
    EXPECT_NE(report.find("int lowered = ;"), std::string::npos) << report;
    // The wording is the compiler's own, so this line depends on the compiler that suite-check
    // calls.
    EXPECT_NE(report.find("error: expected expression"), std::string::npos) << report;
}

// The counterpart to the status of 1 elsewhere: with ben left out the status must be 0. Naming the
// folders one by one with `--dir` must still give a table with a row per folder.
TEST_F(Class, WithoutTheFaultyLearnerEveryCandidatePasses) {
    Finished run = suite_check({"--dir", (folder / "ana").string(), "--dir", (folder / "suite").string(), "--cases",
                                "12", "--time-limit", "10"});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(words_of(line_starting(table_of(run.output), "ana ")),
              (std::vector<std::string>{"ana", "pass", "pass", "pass", "pass"}))
        << run.output;
}

TEST_F(Class, JsonRecordsNameTheLearnerAndTheCandidateFile) {
    EXPECT_EQ(in_format("json").status, 1);
    // in_format has to come first, as its run writes the file that is read here.
    json records = case_records(scratch / "class.json");
    ASSERT_TRUE(records.is_array());
    std::map<std::string, int> per_learner;
    int compile_records = 0;
    for (const json& record : records) {
        // `at` throws for a missing key and the conversion for a value that is not a string, so
        // each record must carry all three fields as text.
        std::string learner = record.at("learner"), file = record.at("candidate_file"), program = record.at("program");
        ++per_learner[learner];
        // The path is checked up to the program's name. What follows differs: `.c` or `.py` for a
        // source, nothing for the suite's own programs.
        EXPECT_TRUE(file.starts_with((folder / learner / program).string())) << file;
        if (record.at("verdict") == "compile error") {
            ++compile_records;
            EXPECT_EQ(learner, "ben");
            EXPECT_NE(record.at("actual").at("error_output").get<std::string>().find("error:"), std::string::npos);
        }
    }
    EXPECT_EQ(compile_records, 1);
    // ben must be among the records even though no program of his passes.
    EXPECT_EQ(per_learner.size(), 3u);
    // The report grows with the failures: two learners of three pass, and
    // a pass keeps its input and figures only.
    std::size_t bytes_per_case = read(scratch / "class.json").size() / records.size();
    // Stored with the test's result in GoogleTest's report, so the size can be followed while it
    // is still under the limit below.
    RecordProperty("json_bytes_per_case", std::to_string(bytes_per_case));
    EXPECT_LT(bytes_per_case, 1024u) << records.size() << " cases";
    EXPECT_GT(per_learner["ana"], per_learner["ben"]) << "ben's compile error is one case, grid-b none";
}

// A copy of one of the suite's programs, under its own name or another's,
// fails unrun; beside the candidates it is passed over, out of their reach.
TEST_F(Class, ACopyOfTheSuitesOwnProgramFailsUnrun) {
    // Beside the class folder and not in it, so runs over the class do not meet a fourth learner.
    fs::path copier = folder.parent_path() / "copier";
    fs::create_directories(copier);
    // One program under three names: its own, that of another program of the suite, and one that
    // no program has. The first two stand as hand-ins and must fail; the third is a stray file.
    for (const char* name : {"even-digits-a", "grid-b", "notes"})
        fs::copy_file(fs::path(PROGRAM_DIR) / "even-digits-a", copier / name);
    // An honest candidate in the same folder shows that the copies do not stop the judging of the
    // rest.
    fs::copy_file(fs::path(CANDIDATES) / "star-tree-c.sh", copier / "star-tree-c.sh");
    // With a single `--dir` the FAIL lines begin with the program and name no learner, unlike
    // those of a class.
    Finished run = suite_check({"--dir", copier.string(), "--cases", "3", "--time-limit", "10", "--format", "json",
                                "--report", (scratch / "copier.json").string()});
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* program : {"even-digits-a", "grid-b"})
        EXPECT_EQ(matches(run.output, "FAIL " + std::string(program) + " handed-in: the suite's own program\n"), 1u)
            << run.output;
    // The stray copy is reported on standard error with both reasons, and not as a failure.
    EXPECT_NE(run.errors.find("/notes: not named like a program of the suite; not beside the candidates: the suite's "
                              "own program\n"),
              std::string::npos)
        << run.errors;
    std::map<std::string, std::vector<std::string>> verdicts;  // by program, each case's
    json records = case_records(scratch / "copier.json");
    for (const json& record : records) verdicts[record.at("program")].push_back(record.at("verdict"));
    // Comparing whole vectors also checks the length: one record, although three cases were asked
    // for.
    EXPECT_EQ(verdicts["even-digits-a"], std::vector<std::string>{"the suite's own program"});
    EXPECT_EQ(verdicts["grid-b"], std::vector<std::string>{"the suite's own program"});
    // Must stop the test when it fails, since front() on an empty vector is undefined.
    ASSERT_FALSE(verdicts["star-tree-c"].empty());
    EXPECT_EQ(verdicts["star-tree-c"].front(), "pass") << "the rest is judged";
}

// A test suite in the XML is one learner with one program, so the counts follow from the class: 4
// for ana, 3 for ben and 4 for suite make 11.
TEST_F(Class, JunitNamesTheLearnerOfEachSuite) {
    EXPECT_EQ(in_format("junit").status, 1);
    std::string xml = read(scratch / "class.xml");
    EXPECT_EQ(matches(xml, "<testsuite name=\""), 11u) << "3 learners of 4 programs, ben without grid-b";
    // ben's compile error counts as one test with one failure, whatever the number of cases asked
    // for.
    EXPECT_EQ(matches(xml, "<testsuite name=\"ben even-digits-a\" tests=\"1\" failures=\"1\""), 1u) << xml;
    EXPECT_EQ(matches(xml, "<property name=\"learner\" value=\"ana\"/>"), 4u);
    EXPECT_EQ(matches(xml, "<failure type=\"compile error\""), 1u);
    EXPECT_NE(
        xml.find("<property name=\"candidate_file\" value=\"" + (folder / "ana" / "grid-b.cpp").string() + "\"/>"),
        std::string::npos);
}

TEST_F(Class, GradescopeResultsPerLearnerFieldByField) {
    EXPECT_EQ(in_format("gradescope").status, 1) << in_format("gradescope").errors;
    // Both formats run with the same seed and number of cases, so what the JSON report says of ben
    // can predict his Gradescope score.
    EXPECT_EQ(in_format("json").status, 1);
    // The same cases judged in the JSON report: ben's passed sequence-a cases.
    json records = case_records(scratch / "class.json");
    // Doubles, so that the quotient below is not cut to a whole number.
    double passed = 0, total = 0;
    // Records with `shrunk_from` are derived from another case. Counting them would raise the
    // total and lower the expected fraction.
    for (const json& record : records)
        if (record.at("learner") == "ben" && record.at("program") == "sequence-a" && !record.contains("shrunk_from")) {
            ++total;
            passed += record.at("verdict") == "pass";
        }
    ASSERT_GT(total, 0);
    for (std::string learner : {"ana", "ben", "suite"}) {
        json results = json_file(scratch / "gradescope" / (learner + ".json"));
        ASSERT_TRUE(results.is_object()) << learner;
        EXPECT_TRUE(results.at("execution_time").is_number_integer());
        EXPECT_TRUE(results.at("output").is_string());
        // Must hold before the loop, which reads the tests by position.
        ASSERT_EQ(results.at("tests").size(), programs.size());
        double sum = 0;
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const json& test = results.at("tests")[i];
            EXPECT_EQ(test.at("name"), programs[i]);
            EXPECT_EQ(test.at("max_score"), programs[i] == "sequence-a" ? 3 : 1);
            EXPECT_EQ(test.at("visibility"), "visible");
            EXPECT_TRUE(test.at("output").is_string());
            // Summed for ben as well, so that the total checked below includes his partial points.
            sum += test.at("score").get<double>();
            if (learner != "ben") {
                EXPECT_EQ(test.at("status"), "passed") << learner << " " << programs[i];
                EXPECT_EQ(test.at("score"), test.at("max_score"));
            } else {
                // A program with partial points still has the status `failed`.
                EXPECT_EQ(test.at("status"), "failed") << programs[i];
            }
        }
        EXPECT_DOUBLE_EQ(results.at("score").get<double>(), sum);
        if (learner == "ben") {
            const json& tests = results.at("tests");
            EXPECT_EQ(tests[0].at("score"), 0);
            EXPECT_NE(tests[0].at("output").get<std::string>().find("error:"), std::string::npos);
            // Position 2 is grid-b, as the tests keep the order of `programs`. A program not
            // handed in has an entry of its own, with no points and the reason as its output.
            EXPECT_NE(tests[2].at("output").get<std::string>().find("no file for grid-b"), std::string::npos);
            EXPECT_EQ(tests[2].at("score"), 0);
            // The weight of 3 times the share of cases passed: 3 of 12, say, would give 0.75. The
            // tolerance allows for rounding when the number is written and read back.
            EXPECT_NEAR(tests[3].at("score").get<double>(), 3 * passed / total, 1e-9) << "partial points";
        }
    }
}

TEST_F(Class, ClassroomResultsPerLearnerFieldByField) {
    EXPECT_EQ(in_format("classroom").status, 1) << in_format("classroom").errors;
    // In the order of `programs`. For ben, `error` stands where nothing could be run, the compile
    // error and the missing file, and `fail` where the program ran and crashed or answered
    // wrongly.
    const std::map<std::string, std::vector<std::string>> statuses = {{"ana", {"pass", "pass", "pass", "pass"}},
                                                                      {"ben", {"error", "fail", "error", "fail"}},
                                                                      {"suite", {"pass", "pass", "pass", "pass"}}};
    for (const auto& [learner, expected] : statuses) {
        json result = json_file(scratch / "classroom" / (learner + ".json"));
        ASSERT_TRUE(result.is_object()) << learner;
        EXPECT_EQ(result.at("version"), 1);
        EXPECT_EQ(result.at("status"), learner == "ben" ? "fail" : "pass");
        // One point per program, as this run is given no weights.
        EXPECT_EQ(result.at("max_score"), 4);
        ASSERT_EQ(result.at("tests").size(), programs.size());
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const json& test = result.at("tests")[i];
            EXPECT_EQ(test.at("name"), programs[i]);
            EXPECT_EQ(test.at("status"), expected[i]) << learner << " " << programs[i];
            // All or nothing: ben's sequence-a gets 0 here, whatever share of its cases passed.
            EXPECT_EQ(test.at("score"), expected[i] == "pass" ? 1 : 0);
            EXPECT_TRUE(test.at("execution_time").is_number());
            if (expected[i] == "pass")
                EXPECT_TRUE(test.at("message").is_null());
            else
                EXPECT_TRUE(test.at("message").is_string());
        }
    }
}

// These formats write a file per learner, so there is no single text to put on standard output.
// The run must end with 64, distinct from the 1 of a failing candidate, and name the option it
// needs.
TEST_F(Class, PlatformFormatsWantAFolderForAClass) {
    Finished run = suite_check({"--class", folder.string(), "--cases", "0", "--format", "classroom"});
    EXPECT_EQ(run.status, 64);
    EXPECT_NE(run.errors.find("--report DIR"), std::string::npos) << run.errors;
}

// One run writes every report asked for, each in the format its name or
// its extension gives; a format of one learner never takes a file's name
// for a folder.
TEST_F(Class, OneRunWritesEveryReportAskedFor) {
    fs::path html = scratch / "class.html", json_file = scratch / "class.json", tap = scratch / "class.out",
             grades = scratch / "grades.csv";
    // Three formats follow from the extensions `.html`, `.json` and `.csv`. The TAP report needs
    // its `tap:` prefix, as `.out` names no format.
    Finished run = suite_check({"--class", folder.string(), "--cases", "0", "--report", html.string(), "--report",
                                json_file.string(), "--report", "tap:" + tap.string(), "--report", grades.string()});
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.output.find("\nana: "), std::string::npos) << run.output;  // the text report, on the terminal
    EXPECT_NE(read(html).find("<table"), std::string::npos);
    EXPECT_EQ(json::parse(read(json_file)).at("version"), 2);
    EXPECT_TRUE(read(tap).starts_with("TAP version 13\n"));
    EXPECT_TRUE(read(grades).starts_with("learner," + programs.front() + ",")) << read(grades);
    // One column per program and then the sum, 1 + 1 + 1 + 1 = 4, with the CRLF line ends usual in
    // CSV.
    EXPECT_NE(read(grades).find("\r\nana,1,1,1,1,4\r\n"), std::string::npos) << read(grades);

    // The prefix asks for a folder while the extension suggests a file. The run must refuse with
    // 64 and leave nothing behind under that name.
    fs::path named_like_a_file = scratch / "results.json";
    run = suite_check(
        {"--class", folder.string(), "--cases", "0", "--report", "gradescope:" + named_like_a_file.string()});
    EXPECT_EQ(run.status, 64);
    EXPECT_FALSE(fs::exists(named_like_a_file));
    // The same request without an extension is taken as a folder and filled.
    fs::path results = scratch / "results";
    run = suite_check({"--class", folder.string(), "--cases", "0", "--report", "gradescope:" + results.string()});
    EXPECT_TRUE(fs::exists(results / "ana.json")) << run.errors;
    fs::remove_all(results);
}

TEST_F(Class, ALearnersBytesReachTheTerminalOnlyAsEscapes) {
    // A folder name that would retitle the terminal and forge a report line,
    // a file name that would turn text red, and a candidate that writes
    // what clears the screen, C1 controls, a right-to-left override and
    // bytes that are not UTF-8.
    fs::path hostile = folder.parent_path() / "hostile";
    // ESC ]0; up to BEL is the sequence that sets a terminal's title, and the newline puts `FAIL`
    // at the start of a line, where a real failure would stand.
    fs::path learner = hostile / "ana\x1b]0;x\x07\nFAIL";
    fs::create_directories(learner);
    fs::path candidate = learner / "even-digits-a.sh";
    // The backslashes are doubled for C++, so the script holds octal escapes that its own printf
    // turns into bytes. Among them are \233 alone and as the UTF-8 pair \302\233, two spellings of
    // one C1 control, and \342\202, a character cut off before its last byte. Standard error gets
    // a similar mix.
    write(candidate,
          "#!/bin/sh\n"
          "printf '\\033[2J\\033]0;title\\007\\233\\302\\233\\342\\200\\256\\377\\342\\202\\n'\n"
          "printf '\\033[2J\\302\\233\\342\\200\\256\\236\\n' >&2\n");
    // `write` makes a file without execute permission; this sets mode 0755.
    fs::permissions(candidate, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    write(learner / "notes\x1b[31m\nFAIL x", "");
    fs::create_directories(hostile / "ben");  // with two learners, each case names its own
    Finished run = suite_check({"--class", hostile.string(), "--cases", "3", "--format", "tap", "--report",
                                (scratch / "hostile.tap").string()});
    // Either verdict will do, as the test is about how the bytes are shown. Another status would
    // mean that the run itself broke off.
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << run.errors;
    // The two streams and the written report are checked separately, since the learner's bytes can
    // reach a terminal by each of them.
    EXPECT_EQ(testing_support::obeyed(run.errors), "") << run.errors;
    EXPECT_EQ(testing_support::obeyed(run.output), "") << run.output;
    EXPECT_EQ(testing_support::obeyed(read(scratch / "hostile.tap")), "");
    // The newline appears as `\x0a`, so the forged `FAIL` stays inside the line that names the
    // file.
    EXPECT_NE(run.errors.find("/notes\\x1b[31m\\x0aFAIL x: "), std::string::npos) << run.errors;
    EXPECT_NE(run.output.find("FAIL ana\\x1b]0;x\\x07\\x0aFAIL even-digits-a "), std::string::npos) << run.output;
}

// Every folder of a class is a learner, or skipped with its reason; a name
// too long for a file name with an extension gets a report of its own all
// the same, under a shortened name, the report naming the learner in full.
TEST_F(Class, EachLearnerHasItsReportWhateverItsFoldersName) {
    fs::path names = folder.parent_path() / "names", results = scratch / "names-results";
    // Built to 255 bytes, the longest file name common Linux file systems allow: 4 for the escape
    // sequence, 125 times 2 for a letter that takes two bytes in UTF-8, and 1 for the `x`.
    std::string long_name = "\x1b[1m";
    for (int i = 0; i < 125; ++i) long_name += "č";
    long_name += "x";
    // With five more letters these two names are 255 bytes as well and differ only after byte 250,
    // just where a plain cut to make room for `.json` would make them equal.
    const std::string shared(250, 'n');
    // As a report shows each: its controls as escapes.
    const std::map<std::string, std::string> shown = {{long_name, "\\x1b[1m" + long_name.substr(4)},
                                                      {shared + "aaaaa", shared + "aaaaa"},
                                                      {shared + "bbbbb", shared + "bbbbb"},
                                                      {".ana", ".ana"},
                                                      {"...", "..."}};
    ASSERT_EQ(long_name.size(), 255u);
    for (const auto& [learner, _] : shown) fs::create_directories(names / learner);
    // The one file handed in among the five learners. The others have empty folders, and the
    // status below must still be 0.
    fs::create_hard_link(fs::path(PROGRAM_DIR) / "even-digits-a", names / ".ana" / "even-digits-a");
    // Beside `.ana`, which is judged, this shows that a leading dot alone is no reason to skip a
    // folder.
    fs::create_directories(names / ".git");
    Finished run = suite_check(
        {"--class", names.string(), "--cases", "1", "--format", "gradescope", "--report", results.string()});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("skipped " + (names / ".git").string() + ": a version-control folder, not a learner's"),
              std::string::npos)
        << run.errors;
    std::map<std::string, std::string> files;  // by the learner each names
    for (const fs::directory_entry& file : fs::directory_iterator(results)) {
        std::string text = read(file.path());
        EXPECT_EQ(testing_support::obeyed(text), "");
        std::string output = json::parse(text).at("output");
        // The output opens with the learner's name as shown and `: `, so the report can be matched
        // to its learner without relying on the file name under test.
        files[output.substr(0, output.find(": "))] = file.path().filename().string();
    }
    // Five learners must give five entries. Two that shared a file or a shown name would leave
    // fewer.
    ASSERT_EQ(files.size(), shown.size()) << run.errors;
    for (const auto& [learner, as_shown] : shown) {
        const std::string& file = files[as_shown];
        // The 5 is the length of `.json`. `.ana` needs 9 bytes and keeps its name; a name of 255
        // would need 260, so it is shortened, with at least its first 200 bytes kept.
        if (learner.size() + 5 <= 255)
            EXPECT_EQ(file, learner + ".json");
        else
            EXPECT_TRUE(file.size() <= 255 && file.starts_with(learner.substr(0, 200)) && file.ends_with(".json"))
                << file;
    }
    EXPECT_NE(files[shared + "aaaaa"], files[shared + "bbbbb"]);
    EXPECT_EQ(json::parse(read(results / ".ana.json")).at("tests").at(0).at("status"), "passed");
}

TEST_F(Class, HtmlInABrowserHasTheTableAndOpensAFailingCase) {
    // Without the browser the test counts as skipped and not as passed.
    if (!test_browser::installed()) GTEST_SKIP() << test_browser::chromium << " is not installed";
    EXPECT_EQ(in_format("html").status, 1);
    fs::path page = scratch / "class.html";
    std::string dom, errors;
    // ben's wrong answer in sequence-a: learner 1, program 3.
    ASSERT_EQ(test_browser::run("--dump-dom", "file://" + page.string() + "#cell-1-3", scratch, dom, errors), 0)
        << errors;
    // Has to stop the test, as the cut below would throw without a table body.
    ASSERT_NE(dom.find("<tbody>"), std::string::npos) << dom;
    std::string body = dom.substr(dom.find("<tbody>"), dom.find("</tbody>") - dom.find("<tbody>"));
    EXPECT_EQ(matches(body, "<tr>"), 3u);
    // Four passes for ana and four for suite. The cells checked next are ben's, numbered from 0:
    // learner 1, programs 0 to 3.
    EXPECT_EQ(matches(body, "<td class=\"pass\">pass"), 8u);
    EXPECT_EQ(matches(body, "<td class=\"failed\"><a href=\"#cell-1-0\">compile</a>"), 1u) << body;
    EXPECT_EQ(matches(body, "<td class=\"failed\"><a href=\"#cell-1-1\">crash: SIGSEGV</a>"), 1u) << body;
    EXPECT_EQ(matches(body, "<td class=\"failed\"><a href=\"#cell-1-3\">output: other text</a>"), 1u) << body;
    EXPECT_EQ(matches(body, "<td class=\"missing\" title=\"no candidate\">-</td>"), 1u) << body;
    // The linked failure is open, its difference marked.
    std::size_t open = dom.find("<details class=\"failure\" id=\"cell-1-3\" open=\"\">");
    ASSERT_NE(open, std::string::npos) << dom;
    // Up to the next failure: a shrunk case holds a <details> of its own.
    std::string failure = dom.substr(open, dom.find("<details class=\"failure\"", open + 1) - open);
    EXPECT_NE(failure.find("output differs"), std::string::npos) << failure;
    EXPECT_NE(failure.find("<pre class=\"expected\">"), std::string::npos) << failure;
    EXPECT_EQ(matches(failure, "<mark>"), 2u) << "the first difference, on both sides: " << failure;
    std::size_t compile = dom.find("<details class=\"failure\" id=\"cell-1-0\"");
    ASSERT_NE(compile, std::string::npos);
    std::string not_compiled = dom.substr(compile, dom.find("</details>", compile) - compile);
    EXPECT_NE(not_compiled.find("int lowered = ;"), std::string::npos) << "the compiler's lines: " << not_compiled;
    // A program that was never built has no output to compare, so this failure must not show an
    // expected text.
    EXPECT_EQ(not_compiled.find("<pre class=\"expected\">"), std::string::npos) << "nothing ran: " << not_compiled;

    fs::path picture = scratch / "class.png";
    std::string ignored;
    EXPECT_EQ(test_browser::run("--window-size=1200,900 --screenshot=" + quoted(picture.string()),
                                "file://" + page.string() + "#cell-1-3", scratch, ignored, errors),
              0)
        << errors;
    // The eight bytes that open a PNG file show that a picture was written, whatever is in it.
    EXPECT_EQ(read(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Saves the picture where the variable says, before the clean-up removes scratch with the
    // original.
    if (const char* keep = std::getenv("CLASS_REPORT_SCREENSHOT"))
        fs::copy_file(picture, keep, fs::copy_options::overwrite_existing);
}

}  // namespace
