// --programs: the assignment's programs, each counted for every learner,
// handed in or not. A class made here: ana hands in a correct even-digits-a
// and nothing for grid-b, ben nothing of the assignment, only a file for
// another program. One run writes every format; a table says what each
// must show of the programs not handed in.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report_cases.hpp"
#include "headless_chromium.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_browser::matches;
using test_browser::read;
using testing_support::quoted;
using testing_support::shell;
using testing_support::ShellResult;

// Both tests run against the same small class, built afresh in SetUp and removed in TearDown,
// since GoogleTest makes a new fixture object for each test. The tests start the checker through
// suite_check, then judge it by its exit status, its output, the captured standard error and the
// report files.
class Assignment : public ::testing::Test {
protected:
    // The class folder and the reports are siblings under base, so what a run writes does not land
    // among the learners' files.
    fs::path base, class_folder, reports;

    // The process id keeps test processes running at the same time apart. Tests within one process
    // share the path, so each relies on the TearDown before it having removed the folder.
    void SetUp() override {
        // In the build tree, away from /tmp, which a sandboxed run has for its own.
        base = fs::current_path() / ("assignment-" + std::to_string(::getpid()));
        class_folder = base / "class";
        reports = base / "reports";
        fs::create_directories(class_folder / "ana");
        fs::create_directories(class_folder / "ben");
        fs::create_directories(reports);
        // Without an overwrite option, copy_file throws if the target already exists, so a
        // leftover folder stops the test here.
        fs::copy_file(fs::path(CANDIDATES) / "even-digits-a.c", class_folder / "ana" / "even-digits-a.c");
        fs::copy_file(fs::path(CANDIDATES) / "sequence-a.py", class_folder / "ben" / "sequence-a.py");
    }
    void TearDown() override { fs::remove_all(base); }

    // The arguments go into the shell command as they are, so a caller has to quote each path
    // itself. Every run overwrites the stderr file under base, so it must be read before the next
    // run.
    ShellResult suite_check(const std::string& arguments) {
        return shell(quoted(SUITE_CHECK) + " --class " + quoted(class_folder.string()) + " --cases 3 --seed 1 " +
                     arguments + " 2>" + quoted((base / "stderr").string()));
    }
};

// Text that is not valid JSON gives a null value instead of an exception, so a broken report shows
// up as a failed expectation.
json parsed(const fs::path& file) {
    std::string text = read(file);
    return json::accept(text) ? json::parse(text) : json();
}

// The JSON report's cases of `learner`'s `program`.
std::vector<json> records_of(const json& report, const std::string& learner, const std::string& program) {
    // A report without the expected shape yields no records. That alone would satisfy a check for
    // emptiness, so the table below joins such a check to others that need exactly one record.
    std::vector<json> found;
    if (!report.is_object() || !report.contains("pairs") || !report.contains("cases")) return found;
    for (const json& record : testing_support::report_cases(report))
        if (record.value("learner", "") == learner && record.value("program", "") == program) found.push_back(record);
    return found;
}

TEST_F(Assignment, AProgramNotHandedInIsAFailureOfNoPointsInEveryReport) {
    // The first four reports are single files, while the two with a format before the colon are
    // folders holding one file per learner.
    ShellResult run = suite_check(
        "--programs even-digits-a,grid-b --report " + quoted((reports / "r.json").string()) + " --report " +
        quoted((reports / "r.xml").string()) + " --report " + quoted((reports / "r.tap").string()) + " --report " +
        quoted((reports / "r.html").string()) + " --report gradescope:" + quoted((reports / "gradescope").string()) +
        " --report classroom:" + quoted((reports / "classroom").string()));
    // Status 1 is expected although the one assigned file handed in is correct: programs not
    // handed in fail the run too.
    EXPECT_EQ(run.status, 1) << run.output << read(base / "stderr");
    const std::string missing = "no file for grid-b was handed in";
    EXPECT_EQ(testing_support::schema_errors((reports / "r.json").string()), "");
    json report = parsed(reports / "r.json");
    json ana = parsed(reports / "gradescope" / "ana.json"), ben = parsed(reports / "gradescope" / "ben.json");
    json ben_classroom = parsed(reports / "classroom" / "ben.json");
    struct Row {
        const char* shows;
        bool holds;
    };
    // Every condition is evaluated while the table is built, before any expectation runs, so each
    // tests for an object or a size before it indexes. The counts of 3 are grid-b for ana plus
    // both programs for ben.
    const Row table[] = {
        // The text report: the failure, the table's cell, and the points over both programs.
        {"text: the failure",
         run.output.find("FAIL ana grid-b handed-in: not handed in: " + missing) != std::string::npos},
        {"text: ana's totals", run.output.find("ana: 1 of 1 handed in pass, 1 not handed in; ") != std::string::npos &&
                                   run.output.find(", 1 of 2 points\n") != std::string::npos},
        {"text: ben's totals", run.output.find("ben: 0 of 0 handed in pass, 2 not handed in; ") != std::string::npos &&
                                   run.output.find(", 0 of 2 points\n") != std::string::npos},
        {"text: ben's file for another program skipped",
         run.output.find("skipped ben/sequence-a.py: sequence-a is not a program of the assignment") !=
             std::string::npos},
        {"json: one failing record, its cause the sentence",
         records_of(report, "ana", "grid-b").size() == 1 &&
             records_of(report, "ana", "grid-b")[0].value("verdict", "") == "not handed in" &&
             records_of(report, "ana", "grid-b")[0].value("cause", "") == missing},
        {"json: ben's two programs", records_of(report, "ben", "even-digits-a").size() == 1 &&
                                         records_of(report, "ben", "grid-b").size() == 1 &&
                                         records_of(report, "ben", "sequence-a").empty()},
        {"junit", matches(read(reports / "r.xml"),
                          "<failure type=\"not handed in\" message=\"not handed in: no file "
                          "for ") == 3},
        {"tap",
         matches(read(reports / "r.tap"), "not ok ") == 3 &&
             read(reports / "r.tap").find("- ana grid-b handed-in # not handed in: " + missing) != std::string::npos},
        {"html", read(reports / "r.html").find(missing) != std::string::npos},
        {"gradescope: ana 1 of 2", ana.is_object() && ana["score"] == 1.0 && ana["tests"].size() == 2 &&
                                       ana["tests"][1]["name"] == "grid-b" && ana["tests"][1]["score"] == 0.0 &&
                                       ana["tests"][1]["max_score"] == 1.0 && ana["tests"][1]["status"] == "failed" &&
                                       ana["tests"][1]["output"] == missing},
        {"gradescope: ben 0 of 2", ben.is_object() && ben["score"] == 0.0 && ben["tests"].size() == 2},
        {"classroom: ben an error",
         ben_classroom.is_object() && ben_classroom["status"] == "error" && ben_classroom["max_score"] == 2.0},
    };
    // EXPECT rather than ASSERT, so one run shows every format that is wrong.
    for (const Row& row : table) EXPECT_TRUE(row.holds) << row.shows << "\n" << run.output;
}

TEST_F(Assignment, TheListIsCommasOrAFileAndEveryNameAProgramsOfTheSuite) {
    fs::path list = base / "programs.txt";
    // The temporary stream is closed at the end of this statement, so the list is on disk before
    // the checker starts. Its comment, blank line and indented name must not disturb the reading.
    std::ofstream(list) << "# the second week\neven-digits-a\n\n  grid-b\n";
    struct Row {
        std::string programs;
        int status;
        std::string on_standard_error;
    };
    const Row table[] = {
        {"grid-b,even-digits-a", 1, ""},
        {list.string(), 1, ""},
        {"even-digits-a,no-such", 64, "--programs: no-such is not a program of the suite"},
        {",", 64, "--programs names no program"},
        {(base / "missing.txt").string(), 66, "--programs: cannot read "},
    };
    for (const Row& row : table) {
        // The row's index names its folder, so the second row writes to reports/1 and cannot pass
        // on an earlier row's files. The subtraction needs row to be a reference into the table,
        // not a copy.
        fs::path results = reports / std::to_string(&row - table);
        ShellResult run = suite_check("--programs " + quoted(row.programs) + " --format gradescope --report " +
                                      quoted(results.string()));
        std::string errors = read(base / "stderr");
        EXPECT_EQ(run.status, row.status) << row.programs << "\n" << errors;
        EXPECT_NE(errors.find(row.on_standard_error), std::string::npos) << row.programs << "\n" << errors;
        // Only the rows expecting 1 name a valid list and have a report to look at.
        if (row.status != 1) continue;
        json ana = parsed(results / "ana.json");
        // ASSERT leaves the test here, because the lines below index into the object; TearDown
        // still runs.
        ASSERT_TRUE(ana.is_object()) << row.programs;
        // In the suite's order, whatever the list's.
        EXPECT_EQ(ana["tests"][0]["name"], "even-digits-a");
        EXPECT_EQ(ana["tests"][1]["name"], "grid-b");
        // One point for even-digits-a and none for the missing grid-b.
        EXPECT_EQ(ana["score"], 1.0);
    }
}

}  // namespace
