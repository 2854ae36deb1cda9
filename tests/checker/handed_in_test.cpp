// suite-check on a class with a learner who hands in what is no file of
// their own: links out of the folder (to a file only the teacher may read,
// to another learner's file, to the suite's own program), a link that loops
// and one to nothing, a FIFO, a folder named like a program and a file over
// --candidate-size-limit, beside a link inside the folder, which is judged.
// The class is judged all the same; each report names what was skipped and
// holds no line of the teacher's file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "report_cases.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::quoted;
using testing_support::shell;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The teacher's file prints this line if it is ever run; no report may hold it.
const std::string secret = "answer key 5f0c1e27";

// What is skipped: learner/file and the reason, beside the learners first.
const std::vector<std::pair<std::string, std::string>> skipped = {
    {"teacher", "a link, not a learner's folder"},
    {"mallory/diamond-a", "a link that loops"},
    {"mallory/even-digits-a", "a link out of the learner's folder"},
    {"mallory/grid-a.sh", "a link out of the learner's folder"},
    {"mallory/grid-b", "larger than the candidate size limit (--candidate-size-limit)"},
    {"mallory/run-zigzag-a", "a folder, not a file"},
    {"mallory/sequence-a", "a FIFO, not a file"},
    {"mallory/star-tree-a.sh", "a link out of the learner's folder"},
    {"mallory/star-tree-b", "a link to nothing"},
    {"mallory/work", "a folder, not a file"},
};

class HandedIn : public ::testing::Test {
protected:
    static fs::path base, folder;

    static void SetUpTestSuite() {
        // In the build tree, away from /tmp, which a sandboxed run has for its own.
        base = fs::current_path() / ("handed-in-" + std::to_string(::getpid()));
        folder = base / "class";
        const fs::path teacher = base / "teacher", ana = folder / "ana", mallory = folder / "mallory";
        write(teacher / "answers.sh", "echo '" + secret + "'\n");
        fs::permissions(teacher, fs::perms::owner_all);
        write(ana / "greeting.sh", "printf 'zdravo'\n");  // a wrong greeting: its rerun is shown
        // Judged through a link inside the folder, a #! script without its run bit.
        write(mallory / "work" / "greeting", "#!/bin/sh\nprintf 'cao cao'\n");
        fs::create_symlink("work/greeting", mallory / "greeting");
        fs::create_symlink(teacher / "answers.sh", mallory / "star-tree-a.sh");
        fs::create_symlink("../ana/greeting.sh", mallory / "grid-a.sh");
        fs::create_symlink(fs::path(PROGRAM_DIR) / "even-digits-a", mallory / "even-digits-a");
        fs::create_symlink("diamond-a", mallory / "diamond-a");
        fs::create_symlink("gone", mallory / "star-tree-b");
        ASSERT_EQ(::mkfifo((mallory / "sequence-a").c_str(), 0644), 0);
        fs::create_directories(mallory / "run-zigzag-a");
        write(mallory / "grid-b", "");
        fs::resize_file(mallory / "grid-b", std::size_t{1} << 30);  // sparse
        fs::create_directory_symlink(teacher, folder / "teacher");
    }

    static void TearDownTestSuite() { fs::remove_all(base); }

    static testing_support::ShellResult suite_check(const std::string& arguments) {
        return shell(quoted(SUITE_CHECK) + " " + arguments + " 2>" + quoted((base / "stderr").string()));
    }

    // The class judged once, its JSON report in base/class.json.
    static const testing_support::ShellResult& judged() {
        static const testing_support::ShellResult run =
            suite_check("--class " + quoted(folder.string()) + " --cases 2 --candidate-size-limit 1 --format json " +
                        "--report " + quoted((base / "class.json").string()));
        return run;
    }
};

fs::path HandedIn::base, HandedIn::folder;

TEST_F(HandedIn, TheClassIsJudgedAndEveryReportNamesEachEntrySkipped) {
    const testing_support::ShellResult& run = judged();
    std::string errors = read(base / "stderr");
    ASSERT_EQ(run.status, 1) << "ana's greeting is wrong, mallory's right\n" << run.output << errors;
    for (const auto& [file, reason] : skipped) {
        EXPECT_NE(run.output.find("skipped " + file + ": " + reason + "\n"), std::string::npos) << file << run.output;
        EXPECT_NE(errors.find("skipped " + (folder / file).string() + ": " + reason + "\n"), std::string::npos)
            << file << errors;
    }
    std::istringstream table(run.output.substr(run.output.rfind("\nlearner ") + 1));
    std::vector<std::string> rows;
    for (std::string line; std::getline(table, line) && !line.empty();) rows.push_back(line);
    EXPECT_EQ(rows, (std::vector<std::string>{"learner  greeting", "ana      output: other text", "mallory  pass"}))
        << run.output;

    EXPECT_EQ(testing_support::schema_errors(base / "class.json"), "");
    json records = json::parse(read(base / "class.json"));
    ASSERT_FALSE(records.empty());
    std::vector<std::pair<std::string, std::string>> in_json;
    for (const json& entry : records.at("run").at("skipped"))
        in_json.emplace_back(
            entry.value("learner", "") + (entry.value("learner", "").empty() ? "" : "/") + entry.value("file", ""),
            entry.value("reason", ""));
    EXPECT_EQ(in_json, skipped);

    // Merged, the JSON gives the same list to the text report and the page.
    fs::path page = base / "class.html";
    testing_support::ShellResult merged =
        shell(quoted(SUITE_CHECK) + " merge " + quoted((base / "class.json").string()) + " --format html --report " +
              quoted(page.string()));
    std::string html = read(page);
    for (const auto& [file, reason] : skipped) {
        EXPECT_NE(merged.output.find("skipped " + file + ": " + reason + "\n"), std::string::npos) << merged.output;
        EXPECT_NE(html.find("<li><code>" + file + "</code>: "), std::string::npos) << file;
    }
    for (const std::string& report : {run.output, errors, read(base / "class.json"), merged.output, html})
        EXPECT_EQ(report.find(secret), std::string::npos) << report;
}

TEST_F(HandedIn, ARerunNamesTheLearnersFileAndJudgesItAgain) {
    const testing_support::ShellResult& run = judged();
    std::size_t at = run.output.find("  rerun: ");
    ASSERT_NE(at, std::string::npos) << run.output;
    std::string rerun = run.output.substr(at + 9, run.output.find('\n', at) - at - 9);
    EXPECT_NE(rerun.find(" -- " + (folder / "ana" / "greeting.sh").string()), std::string::npos) << rerun;
    testing_support::ShellResult again = shell(rerun + " 2>&1");
    EXPECT_EQ(again.status, 1) << again.output;
    EXPECT_NE(again.output.find("FAIL greeting given: output differs"), std::string::npos) << again.output;
}

TEST_F(HandedIn, OneFileIsTakenRelativeToItsOwnFolderToo) {
    testing_support::ShellResult run =
        suite_check("star-tree-a " + quoted((folder / "mallory" / "star-tree-a.sh").string()));
    std::string errors = read(base / "stderr");
    EXPECT_EQ(run.status, 66);
    EXPECT_NE(errors.find("star-tree-a.sh: a link out of the learner's folder"), std::string::npos) << errors;
    EXPECT_EQ((run.output + errors).find(secret), std::string::npos) << run.output << errors;
    EXPECT_EQ(suite_check("greeting " + quoted((folder / "mallory" / "greeting").string())).status, 0)
        << read(base / "stderr");
}

// Each learner's candidate sees its own folder's files beside it, read-only,
// and nothing of another learner's: a Python module it imports, a header
// its source includes. Each is even-digits-a, its work done by the file
// beside it; a Python one answers wrongly where it sees what it must not.
TEST(LearnersFolder, ACandidateUsesTheFilesBesideItAndSeesNoOneElses) {
    const fs::path base = fs::current_path() / ("beside-" + std::to_string(::getpid())), folder = base / "class";
    const std::string even_digits_py = read(fs::path(CANDIDATES) / "even-digits-a.py");
    const fs::path bora_secret = folder / "bora" / "secret.txt";
    auto looking_first = [&](const std::string& names) {
        return "import os, sys\n"
               "here = os.path.dirname(os.path.abspath(__file__))\n"
               "seen = sorted(n for n in os.listdir(here) if n != '__pycache__')\n"
               "reached = [p for p in [" +
               quoted(bora_secret.string()) + ", " + quoted(folder.string()) +
               "] if os.path.exists(p)]\n"
               "written = os.access(here, os.W_OK) and os.getuid() != os.stat(here).st_uid\n"
               "if seen != [" +
               names + "] or reached or written:\n    print(seen, reached, written)\n    sys.exit(0)\nimport helper\n";
    };
    write(folder / "ana" / "even-digits-a.py", looking_first("'even-digits-a.py', 'helper.py'"));
    write(folder / "ana" / "helper.py", even_digits_py);
    fs::create_symlink("../bora/secret.txt", folder / "ana" / "stolen.py");
    write(folder / "bora" / "even-digits-a.py", looking_first("'even-digits-a.py', 'helper.py', 'secret.txt'"));
    write(folder / "bora" / "helper.py", even_digits_py);
    write(bora_secret, "bora's\n");
    write(folder / "cvita" / "even-digits-a.c", "#include \"whole.h\"\n");
    write(folder / "cvita" / "whole.h", read(fs::path(CANDIDATES) / "even-digits-a.c"));

    // Python's start-up on a loaded machine is no fault of the candidate's.
    testing_support::ShellResult run =
        shell(quoted(SUITE_CHECK) + " --class " + quoted(folder.string()) + " --cases 3 --time-limit 10 2>&1");
    // One file, as a rerun names it, has the files of its own folder beside it too.
    testing_support::ShellResult alone = shell(quoted(SUITE_CHECK) + " even-digits-a --cases 3 --time-limit 10 " +
                                               quoted((folder / "ana" / "even-digits-a.py").string()) + " 2>&1");
    fs::remove_all(base);
    EXPECT_EQ(alone.status, 0) << alone.output;
    EXPECT_EQ(run.status, 0) << run.output;
    std::istringstream table(run.output.substr(run.output.rfind("\nlearner ") + 1));
    std::vector<std::string> rows;
    for (std::string line; std::getline(table, line) && !line.empty();) rows.push_back(line);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"learner  even-digits-a", "ana      pass", "bora     pass", "cvita    pass"}))
        << run.output;
    EXPECT_NE(run.output.find("skipped ana/stolen.py: a link out of the learner's folder\n"), std::string::npos)
        << run.output;
}

}  // namespace
