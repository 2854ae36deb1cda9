// suite-check bundle: the Gradescope autograder and the Classroom workflow.
// The autograder's run_autograder runs from the unpacked zip against this
// build's suite-check (SUITE_CHECK; setup.sh's build is bundle_build_test's),
// with /autograder bound to a folder of the test's in a private mount
// namespace; its results.json is read field by field against Gradescope's
// documented format. The workflow's judging step runs here as the runner
// would run it. Where /autograder is missing it is made, an empty folder
// as the mount's target, and left: the tests bind it at the same time.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "headless_chromium.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_browser::read;
using testing_support::shell;
using testing_support::ShellResult;

// The assignment of every test here, in the suite's order: a pass, a crash,
// one not handed in and an output that differs.
const std::vector<std::string> programs = {"even-digits-a", "star-tree-c", "grid-b", "sequence-a"};
const std::string program_list = "even-digits-a,star-tree-c,grid-b,sequence-a";

// One word of a shell command line.
std::string word(const std::string& text) {
    return testing_support::quoted(text);
}

void write(const fs::path& file, const std::string& text, bool executable = false) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    if (executable) fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
}

// `text` with `from` replaced once.
std::string with(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A learner's files: the pass, the crash (naming its own file on standard
// error first, as a traceback does) and the wrong output; nothing for grid-b.
void hand_in(const fs::path& folder) {
    auto candidate = [](const std::string& name) { return read(fs::path(CANDIDATES) / name); };
    write(folder / "even-digits-a.c", candidate("even-digits-a.c"));
    write(folder / "star-tree-c.sh",
          with(candidate("star-tree-c.sh"), "}'\nexit 3", "}'\necho \"in $0\" >&2\nkill -s SEGV $$"));
    write(folder / "sequence-a.py", with(candidate("sequence-a.py"), "(first + i * k)", "(first + i * k + 1)"));
}

std::set<std::string> keys_of(const json& object) {
    std::set<std::string> keys;
    for (auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

bool within(const std::set<std::string>& keys, const std::set<std::string>& allowed) {
    for (const std::string& key : keys)
        if (!allowed.contains(key)) return false;
    return true;
}

// Gradescope's documented results.json: a number `score`, optional
// `output`, `execution_time`, `visibility`, `stdout_visibility`, and
// `tests`, each with numbers `score` and `max_score`, a `name`, and
// optional `number`, `output`, `status` (passed or failed), `visibility`
// and `tags`.
void expect_gradescope_form(const json& results) {
    ASSERT_TRUE(results.is_object()) << results;
    EXPECT_TRUE(
        within(keys_of(results), {"score", "output", "execution_time", "visibility", "stdout_visibility", "tests"}))
        << results;
    EXPECT_TRUE(results.at("score").is_number());
    if (results.contains("output")) {
        EXPECT_TRUE(results["output"].is_string());
    }
    if (results.contains("execution_time")) {
        EXPECT_TRUE(results["execution_time"].is_number());
    }
    ASSERT_TRUE(results.at("tests").is_array());
    const std::set<std::string> visibilities = {"hidden", "after_due_date", "after_published", "visible"};
    for (const json& test : results["tests"]) {
        EXPECT_TRUE(
            within(keys_of(test), {"score", "max_score", "name", "number", "output", "status", "visibility", "tags"}))
            << test;
        EXPECT_TRUE(test.at("score").is_number() && test.at("max_score").is_number()) << test;
        EXPECT_TRUE(test.at("name").is_string()) << test;
        if (test.contains("output")) {
            EXPECT_TRUE(test["output"].is_string()) << test;
        }
        if (test.contains("status")) {
            EXPECT_TRUE(test["status"] == "passed" || test["status"] == "failed") << test;
        }
        if (test.contains("visibility")) {
            EXPECT_TRUE(visibilities.contains(test["visibility"])) << test;
        }
    }
}

class Bundle : public ::testing::Test {
protected:
    fs::path base;

    void SetUp() override {
        // In the build tree, away from /tmp, which a sandboxed run has for its own.
        base = fs::current_path() / ("bundle-" + std::to_string(::getpid()));
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }

    ShellResult suite_check(const std::string& arguments) {
        return shell(word(SUITE_CHECK) + " " + arguments + " 2>&1");
    }

    // The bundle unpacked where Gradescope unpacks it, `root`/source.
    fs::path unpacked_autograder(const fs::path& root, const std::string& more_options = "") {
        fs::path zip = base / "autograder.zip";
        ShellResult made = suite_check("bundle gradescope " + word(zip.string()) + " --programs " + program_list +
                                       " --cases 10" + more_options);
        EXPECT_EQ(made.status, 0) << made.output;
        fs::create_directories(root);
        ShellResult unzipped = shell("unzip -q " + word(zip.string()) + " -d " + word((root / "source").string()));
        EXPECT_EQ(unzipped.status, 0) << unzipped.output;
        return root / "source";
    }

    // run_autograder from the unpacked zip, as Gradescope runs it, with
    // `root` as /autograder and `suite_check` as the suite-check it runs;
    // what it wrote to results.json.
    json autograde(const fs::path& root, const std::string& suite_check) {
        if (::mkdir("/autograder", 0755) != 0 && errno != EEXIST) return nullptr;
        fs::create_directories(root / "submission");
        std::string in_namespace = "mount --bind " + word(root.string()) +
                                   " /autograder && SUITE_CHECK=" + word(suite_check) +
                                   " /autograder/source/run_autograder";
        // Root binds at once; anyone else first becomes root of a user namespace of its own.
        std::string unshare =
            ::geteuid() == 0 ? "unshare --mount --fork" : "unshare --user --map-root-user --mount --fork";
        ShellResult run = shell(unshare + " sh -c " + word(in_namespace) + " >" +
                                word((base / "autograder-output").string()) + " 2>&1");
        EXPECT_EQ(run.status, 0) << read(base / "autograder-output");
        std::string results = read(root / "results" / "results.json");
        EXPECT_TRUE(json::accept(results)) << results << read(base / "autograder-output");
        return json::accept(results) ? json::parse(results) : json();
    }
};

TEST_F(Bundle, GradescopeZipHoldsItsScriptsAtTheRootAndTheSources) {
    fs::path root = base / "autograder";
    write(base / "points", "sequence-a 3\n");
    fs::path source = unpacked_autograder(root, " --points " + word((base / "points").string()));
    EXPECT_EQ(read(source / "points"), "sequence-a 3\n");
    for (const char* script : {"setup.sh", "run_autograder"}) {
        ASSERT_TRUE(fs::exists(source / script)) << script;
        EXPECT_NE(fs::status(source / script).permissions() & fs::perms::owner_exec, fs::perms::none) << script;
        EXPECT_TRUE(read(source / script).starts_with("#!/bin/sh\n")) << script;
    }
    for (const char* file : {"CMakeLists.txt", "checker/main.cpp", "programs/catalog.hpp", "tools/packages.txt"})
        EXPECT_TRUE(fs::exists(source / "suite-check" / file)) << file;
    EXPECT_NE(fs::status(source / "suite-check" / "tools" / "require-packages").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    std::string setup = read(source / "setup.sh");
    // One package list: the one the zip carries, through its installer.
    EXPECT_NE(setup.find("sh tools/require-packages build judge\n"), std::string::npos) << setup;
    EXPECT_EQ(setup.find("apt-get install"), std::string::npos) << setup;
    EXPECT_NE(setup.find("-DSUITE_TESTS=OFF"), std::string::npos) << setup;
    std::string run = read(source / "run_autograder");
    EXPECT_NE(run.find("--dir /autograder/submission --programs " + program_list +
                       " --points /autograder/source/points --cases 10"),
              std::string::npos)
        << run;
    EXPECT_NE(run.find("/autograder/results/results.json"), std::string::npos) << run;
}

TEST_F(Bundle, AnAssignmentOfAnotherProgramIsAUsageErrorAndNoZip) {
    fs::path zip = base / "refused.zip";
    ShellResult refused = suite_check("bundle gradescope " + word(zip.string()) + " --programs even-digits-a,no-such");
    EXPECT_EQ(refused.status, 64) << refused.output;
    EXPECT_NE(refused.output.find("no-such is not a program of the suite"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(zip));
    EXPECT_EQ(suite_check("bundle gradescope " + word(zip.string())).status, 64) << "--programs is required";
}

TEST_F(Bundle, RunAutograderScoresEveryProgramOfTheAssignment) {
    fs::path root = base / "autograder";
    unpacked_autograder(root);
    hand_in(root / "submission");
    json results = autograde(root, SUITE_CHECK);
    expect_gradescope_form(results);
    ASSERT_TRUE(results.is_object());
    EXPECT_EQ(results["score"], 1.0);
    ASSERT_EQ(results["tests"].size(), 4u);
    double sum = 0;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const json& test = results["tests"][i];
        EXPECT_EQ(test["name"], programs[i]);
        EXPECT_EQ(test["max_score"], 1.0);
        EXPECT_EQ(test["status"], i == 0 ? "passed" : "failed") << test;
        sum += test["score"].get<double>();
        std::string output = test["output"];
        // The learner reads no folder of the platform's and no command they cannot run.
        EXPECT_EQ(output.find("/autograder"), std::string::npos) << output;
        EXPECT_EQ(output.find(base.string()), std::string::npos) << output;
        EXPECT_EQ(output.find("rerun"), std::string::npos) << output;
    }
    EXPECT_EQ(sum, 1.0);
    EXPECT_TRUE(std::string(results["tests"][0]["output"]).starts_with("even-digits-a.c: ")) << results["tests"][0];
    EXPECT_EQ(results["tests"][2]["output"], "no file for grid-b was handed in");
    // A failure: the marks' legend, the case (shrunk where it could be: each
    // submission draws its own seed, and a drawn case may be the smallest
    // already), and what differs.
    for (std::size_t failing : {1, 3}) {
        std::string output = results["tests"][failing]["output"];
        EXPECT_NE(output.find("Marks: "), std::string::npos) << output;
        EXPECT_NE(output.find("FAIL " + programs[failing]), std::string::npos) << output;
        EXPECT_NE(output.find("  input:\n"), std::string::npos) << output;
    }
    std::string crash = results["tests"][1]["output"];
    EXPECT_NE(crash.find("actual signal SIGSEGV"), std::string::npos) << crash;
    // Its own file by the name it handed it in with, not the judge's copy's.
    EXPECT_NE(crash.find("\n    in star-tree-c.sh\n"), std::string::npos) << crash;
    EXPECT_EQ(crash.find("suite-check-build"), std::string::npos) << crash;
    std::string differs = results["tests"][3]["output"];
    EXPECT_NE(differs.find("  expected:\n"), std::string::npos) << differs;
    EXPECT_NE(differs.find("  actual:\n"), std::string::npos) << differs;
}

TEST_F(Bundle, RunAutograderScoresAnEmptySubmissionZeroWithAMessage) {
    fs::path root = base / "autograder";
    unpacked_autograder(root);
    json results = autograde(root, SUITE_CHECK);
    expect_gradescope_form(results);
    ASSERT_TRUE(results.is_object());
    EXPECT_EQ(results["score"], 0.0);
    EXPECT_EQ(results["output"], "submission: 0 of 4 programs pass, 0 of 4 points");
    ASSERT_EQ(results["tests"].size(), 4u);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        EXPECT_EQ(results["tests"][i]["status"], "failed");
        EXPECT_EQ(results["tests"][i]["output"], "no file for " + programs[i] + " was handed in");
    }
}

TEST_F(Bundle, RunAutograderWritesResultsWhenNothingCanBeJudged) {
    fs::path root = base / "autograder";
    unpacked_autograder(root);
    hand_in(root / "submission");
    // A suite-check that cannot judge (status 69, as where no sandbox can be
    // made: here the suite's own programs are missing), and none at all.
    fs::path unavailable = base / "unavailable";
    write(unavailable, "#!/bin/sh\nexec " + word(SUITE_CHECK) + " \"$@\" --reference /nonexistent\n", true);
    struct Row {
        fs::path suite_check;
        std::size_t tests;
        std::string says;
    };
    const Row table[] = {
        {unavailable, 4, "Nothing could be judged: the suite's own even-digits-a is not in /nonexistent"},
        {base / "no-such-suite-check", 1, "The autograder could not judge (suite-check's exit status 127)"},
    };
    for (const Row& row : table) {
        json results = autograde(root, row.suite_check);
        expect_gradescope_form(results);
        ASSERT_TRUE(results.is_object());
        EXPECT_EQ(results["score"], 0);
        EXPECT_TRUE(std::string(results["output"]).starts_with(row.says)) << results;
        ASSERT_EQ(results["tests"].size(), row.tests);
        for (const json& test : results["tests"]) {
            EXPECT_EQ(test["status"], "failed");
            EXPECT_TRUE(std::string(test["output"]).starts_with(row.says)) << test;
        }
    }
}

// The lines of the step `id` of a workflow's text: its `run: |` block, unindented.
std::string step_script(const std::string& workflow, const std::string& id) {
    std::size_t step = workflow.find("        id: " + id + "\n");
    if (step == std::string::npos) return "";
    std::size_t run = workflow.find("        run: |\n", step);
    if (run == std::string::npos) return "";
    std::string script;
    std::istringstream lines(workflow.substr(run + std::string("        run: |\n").size()));
    for (std::string line; std::getline(lines, line) && line.starts_with("          ");)
        script += line.substr(10) + "\n";
    return script;
}

TEST_F(Bundle, ClassroomWorkflowInstallsBuildsJudgesAndReports) {
    fs::path repository = base / "template";
    ShellResult made = suite_check("bundle classroom " + word(repository.string()) + " --programs " + program_list);
    ASSERT_EQ(made.status, 0) << made.output;
    std::string workflow = read(repository / ".github" / "workflows" / "suite-check.yml");
    EXPECT_TRUE(fs::exists(repository / ".suite-check" / "CMakeLists.txt"));
    EXPECT_TRUE(fs::exists(repository / ".suite-check" / "tools" / "packages.txt"));
    for (const char* step :
         {"- uses: actions/checkout@v4\n", "run: sh .suite-check/tools/require-packages build judge\n",
          "uses: actions/cache@v4\n", "key: suite-check-${{ runner.os }}-${{ hashFiles('.suite-check/**') }}\n",
          "cmake --build .suite-check-build\n", "uses: classroom-resources/autograding-grading-reporter@v1\n",
          "SUITE_CHECK_RESULTS: \"${{ steps.suite_check.outputs.result }}\"\n"})
        EXPECT_NE(workflow.find(step), std::string::npos) << step;
    EXPECT_EQ(workflow.find("|| true"), std::string::npos) << workflow;
    std::string script = step_script(workflow, "suite_check");
    ASSERT_NE(script.find("--programs " + program_list), std::string::npos) << script;

    // The judging step as the runner runs it (bash -e), on a learner's repository.
    fs::path learner = base / "learner", temporary = base / "runner-temp";
    hand_in(learner);
    fs::create_directories(temporary);
    write(base / "step.sh", script);
    write(base / "exits-69", "#!/bin/sh\necho no sandbox can be made here >&2\nexit 69\n", true);
    struct Row {
        std::string suite_check;
        int status;
        std::string says;
    };
    const Row table[] = {
        {SUITE_CHECK, 0, ""},
        {(base / "exits-69").string(), 69, "::error::suite-check ended with exit status 69 and judged nothing"},
        {"true", 1, "::error::suite-check wrote no result"},
    };
    for (const Row& row : table) {
        fs::path output = base / "github-output";
        fs::remove(output);
        fs::remove(temporary / "suite-check-result.json");
        ShellResult run = shell("cd " + word(learner.string()) + " && SUITE_CHECK=" + word(row.suite_check) +
                                " RUNNER_TEMP=" + word(temporary.string()) + " GITHUB_OUTPUT=" + word(output.string()) +
                                " bash --noprofile --norc -e " + word((base / "step.sh").string()) + " 2>&1");
        EXPECT_EQ(run.status, row.status) << row.suite_check << "\n" << run.output;
        EXPECT_NE(run.output.find(row.says), std::string::npos) << run.output;
        if (row.status != 0) {
            EXPECT_EQ(read(output), "") << "no result for the reporter";
            continue;
        }
        std::string line = read(output);
        ASSERT_TRUE(line.starts_with("result=")) << line;
        write(base / "result.base64", line.substr(7));
        json result = json::parse(shell("base64 -d " + word((base / "result.base64").string())).output);
        EXPECT_EQ(result["max_score"], 4.0);
        ASSERT_EQ(result["tests"].size(), 4u);
        const std::vector<std::string> statuses = {"pass", "fail", "error", "fail"};
        for (std::size_t i = 0; i < programs.size(); ++i) {
            EXPECT_EQ(result["tests"][i]["name"], programs[i]);
            EXPECT_EQ(result["tests"][i]["status"], statuses[i]) << result["tests"][i];
        }
    }
}

TEST_F(Bundle, JudgingMdShowsTheClassroomBundlesWorkflow) {
    fs::path repository = base / "template";
    ShellResult made =
        suite_check("bundle classroom " + word(repository.string()) + " --programs even-digits-a,grid-b");
    ASSERT_EQ(made.status, 0) << made.output;
    std::string workflow = read(repository / ".github" / "workflows" / "suite-check.yml");
    std::string docs = read(JUDGING_MD);
    EXPECT_NE(docs.find("```yaml\n" + workflow + "```\n"), std::string::npos)
        << "docs/judging.md shows another workflow than this:\n"
        << workflow;
}

TEST_F(Bundle, ContainerfileInstallsFromThePackageListOnly) {
    std::string recipe = read(CONTAINERFILE);
    EXPECT_TRUE(recipe.find("\nFROM debian:12\n") != std::string::npos || recipe.starts_with("FROM debian:12\n"))
        << recipe;
    EXPECT_NE(recipe.find("tools/require-packages build judge"), std::string::npos) << recipe;
    // Every package through the list: no install of one by name.
    EXPECT_EQ(recipe.find("apt-get install"), std::string::npos) << recipe;
    EXPECT_NE(recipe.find("-DSUITE_TESTS=OFF"), std::string::npos) << recipe;
}

}  // namespace
