// Shards of a run: four parts judged through GNU parallel and joined by
// `suite-check merge` equal one run over every pair, case for case; and the
// cases a seed draws are the same from a g++ and a clang build.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "shard_class.hpp"
#include "report_cases.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;

using Result = testing_support::ShellResult;
using shard_class::read_file;

// The redirection comes last, so it overrides a 2>&1 at the end of the command and only standard
// output reaches the result. A test that reads an error message calls testing_support::shell
// directly instead.
Result shell(const std::string& command) {
    return testing_support::shell(command + " 2>/dev/null");
}

// The shell's own command -v looks the tool up and ends with status 0 only where it finds it; the
// tool itself is not run.
bool on_path(const std::string& tool) {
    return shell("command -v " + tool).status == 0;
}

// A report without what differs from run to run: times and memory.
nlohmann::json without_measures(nlohmann::json value) {
    if (value.is_object()) {
        // Erasing a key that an object lacks does nothing, so the same three names can be tried on
        // every object, at whatever depth the recursion meets it.
        for (const char* key : {"seconds", "cpu_seconds", "peak_memory_bytes"}) value.erase(key);
        // Here item refers to the element inside value, so the assignment changes this function's
        // own copy in place and the caller's report stays as it was.
        for (auto& [key, item] : value.items()) item = without_measures(item);
    } else if (value.is_array()) {
        for (auto& item : value) item = without_measures(item);
    }
    return value;
}

// The class of shard_class.hpp, in a folder of the test's.
class Shards : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Reports are written beside the class folder, not in it, and go with it in
        // TearDown.
        work_ = fs::temp_directory_path() / ("shards-" + std::to_string(::getpid()));
        shard_class::write(work_ / "class");
    }
    void TearDown() override { fs::remove_all(work_); }

    // The options end up last on the command line, so a caller can also put a shell redirection
    // there. A seed of "" leaves out --seed altogether.
    std::string run_command(const std::string& options, const std::string& seed = shard_class::seed) const {
        return shard_class::judge_command(work_ / "class", options, seed);
    }

    fs::path work_;
};

// The class is judged whole, then in four shards that are merged, and the two results are compared
// as JSON and as TAP. Status 1 is what a class with failing programs gives, so it is expected of
// the whole runs and of the merges alike.
TEST_F(Shards, FourThroughParallelMergeToTheUnshardedRun) {
    if (!on_path("parallel")) GTEST_SKIP() << "GNU parallel is not installed (tools/require-packages test)";
    std::string whole = (work_ / "whole").string();
    EXPECT_EQ(shell(run_command("--format json --report " + whole + ".json")).status, 1);
    EXPECT_EQ(shell(run_command("--format tap --report " + whole + ".tap")).status, 1);

    // The braces stay in the name for parallel to fill in: job 3 gets --shard 3/4 and writes
    // shard-3.json, the name the loop below builds again from k.
    std::string shards = (work_ / "shard-{}.json").string();
    // A shard may end with 0 or 1, depending on whether its pairs pass; the test command turns
    // both into success. Parallel's own status is then 0 only if no shard ended above 1, and
    // --halt never lets the others finish after a failure.
    Result parallel = shell("parallel --halt never '" + run_command("--shard {}/4 --format json --report " + shards) +
                            " >/dev/null; test $? -le 1' ::: 1 2 3 4");
    ASSERT_EQ(parallel.status, 0) << parallel.output;
    std::string parts;
    std::size_t cases_in_parts = 0;
    for (int k = 1; k <= 4; ++k) {
        fs::path part = work_ / ("shard-" + std::to_string(k) + ".json");
        parts += " '" + part.string() + "'";
        EXPECT_EQ(testing_support::schema_errors(part), "") << part;
        cases_in_parts += nlohmann::json::parse(read_file(part)).at("cases").size();
    }
    std::string merged = (work_ / "merged").string();
    EXPECT_EQ(shell(std::string("'") + SUITE_CHECK + "' merge" + parts + " --format json --report " + merged + ".json")
                  .status,
              1);
    EXPECT_EQ(
        shell(std::string("'") + SUITE_CHECK + "' merge" + parts + " --format tap --report " + merged + ".tap").status,
        1);

    for (const std::string& report : {whole, merged})
        EXPECT_EQ(testing_support::schema_errors(report + ".json"), "") << report;
    nlohmann::json whole_report = without_measures(nlohmann::json::parse(read_file(whole + ".json")));
    nlohmann::json merged_report = without_measures(nlohmann::json::parse(read_file(merged + ".json")));
    const nlohmann::json &expected = whole_report.at("cases"), &actual = merged_report.at("cases");
    // This must stop the test on a mismatch, since the loop below indexes both arrays by the
    // expected size.
    ASSERT_EQ(actual.size(), expected.size());
    // The parts' cases are counted before the merge, so a case judged in two shards shows here
    // even if merging would hide it.
    EXPECT_EQ(cases_in_parts, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i])
            << "case " << i << ": pair " << expected[i]["pair"] << " " << expected[i]["id"];
    EXPECT_EQ(merged_report.at("pairs"), whole_report.at("pairs"));
    EXPECT_EQ(merged_report.at("learners"), whole_report.at("learners"));
    // The run's facts but its date, and the merged run a whole one.
    for (nlohmann::json* report : {&whole_report, &merged_report}) report->at("run").erase("date");
    EXPECT_EQ(merged_report.at("run"), whole_report.at("run"));
    // The TAP reports are plain text, so their measures are dropped line by line by the function
    // in shard_class.hpp, not by the JSON one above.
    EXPECT_EQ(shard_class::without_measures(read_file(merged + ".tap")),
              shard_class::without_measures(read_file(whole + ".tap")));
}

TEST_F(Shards, AShardWithoutAPairWritesAnEmptyReport) {
    // Six pairs in eight shards: at least two shards have none.
    std::string parts;
    std::size_t empty = 0;
    for (int k = 1; k <= 8; ++k) {
        fs::path part = work_ / ("part-" + std::to_string(k) + ".json");
        Result shard = shell(
            run_command("--shard " + std::to_string(k) + "/8 --format json --report '" + part.string() + "' 2>&1"));
        // A shard with no failure, such as one without a pair, may end with 0, one with failures
        // with 1; anything higher is an error of the run itself.
        EXPECT_LE(shard.status, 1) << shard.output;
        empty += nlohmann::json::parse(read_file(part)).at("cases").empty() ? 1 : 0;
        parts += " '" + part.string() + "'";
    }
    EXPECT_GE(empty, 2u);
    Result merged = shell(std::string("'") + SUITE_CHECK + "' merge" + parts);
    EXPECT_EQ(merged.status, 1);
    // The class hands in five different programs, even-digits-a counting once though ann and bob
    // both have it. Since cid has no pair in any shard, his line shows that the merge keeps
    // learners who handed in nothing.
    EXPECT_NE(merged.output.find("cid: 0 of 0 handed in pass, 5 not handed in; "), std::string::npos) << merged.output;
}

TEST_F(Shards, MergeRefusesAPairInTwoReports) {
    std::string part = (work_ / "part.json").string();
    shell(run_command("--shard 1/2 --format json --report " + part));
    Result twice = shell(std::string("'") + SUITE_CHECK + "' merge '" + part + "' '" + part + "' 2>&1");
    EXPECT_EQ(twice.status, 65);
}

TEST_F(Shards, MergeRefusesASetWithAShardMissing) {
    std::string part = (work_ / "part.json").string();
    shell(run_command("--shard 1/2 --format json --report " + part));
    fs::path merged = work_ / "merged.html";
    Result missing = testing_support::shell(std::string("'") + SUITE_CHECK + "' merge '" + part + "' --report '" +
                                            merged.string() + "' 2>&1");
    EXPECT_EQ(missing.status, 65) << missing.output;
    // The whole output is compared, with standard error joined in, so the refusal must be this one
    // line and nothing of a report may come before it.
    EXPECT_EQ(missing.output,
              "suite-check merge: shard 2/2 missing: a merge takes every shard of one run, each once\n");
    // The refusal has to come before the report file is opened: not even an empty one may be left
    // behind.
    EXPECT_FALSE(fs::exists(merged));
}

TEST_F(Shards, AShardIsGivenTheSeedItSharesWithTheOthers) {
    // The empty seed leaves --seed out. Shards that each drew their own would judge different
    // cases, so the command is refused with one line that also shows how to draw a seed to share.
    Result drawing = testing_support::shell(run_command("--shard 1/2 2>&1", ""));
    EXPECT_EQ(drawing.status, 64) << drawing.output;
    EXPECT_EQ(std::count(drawing.output.begin(), drawing.output.end(), '\n'), 1) << drawing.output;
    EXPECT_NE(drawing.output.find("the shards of a class must share one seed"), std::string::npos) << drawing.output;
    EXPECT_NE(drawing.output.find("--seed $(od -An -N4 -tu4 /dev/urandom)"), std::string::npos) << drawing.output;
}

TEST_F(Shards, MergeRefusesPartsOfOtherSeeds) {
    std::string parts[2] = {(work_ / "part-1.json").string(), (work_ / "part-2.json").string()};
    shell(run_command("--shard 1/2 --format json --report " + parts[0], "1"));
    shell(run_command("--shard 2/2 --format json --report " + parts[1], "2"));
    // Both parts must hold cases, so that the refusal below is about their seeds and not about an
    // empty report.
    for (const std::string& part : parts)
        ASSERT_FALSE(nlohmann::json::parse(read_file(part)).at("cases").empty()) << part;
    Result merged =
        testing_support::shell(std::string("'") + SUITE_CHECK + "' merge '" + parts[0] + "' '" + parts[1] + "' 2>&1");
    EXPECT_EQ(merged.status, 65) << merged.output;
    // The message names both files with their seeds, the later part measured against the first.
    EXPECT_NE(merged.output.find(parts[1] + ": seed 2, but " + parts[0] + ": seed 1"), std::string::npos)
        << merged.output;
}

// A class whose counts the threads could change: ann's candidate never
// ends on a number that holds a 7, bob's on one that holds 77, and each
// answers the others at once. Run in order, a few cases run into the time
// limit, and the cases after the third are not run; run at once, the quick
// cases after it end first.
class CaseOrder : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("case-order-" + std::to_string(::getpid()));
        for (const char* learner : {"ann", "bob"}) fs::create_directories(work_ / "class" / learner);
        // The pattern goes unquoted into the script's case statement, where it works as a glob.
        // With *7*, 170 loops for ever while 35 prints 35 - 1 = 34; with *77*, 170 is answered and
        // 177 loops.
        auto hand_in = [&](const char* learner, const char* pattern) {
            std::ofstream(work_ / "class" / learner / "even-digits-a.sh")
                << "#!/bin/sh\nread n\ncase \"$n\" in " << pattern << ") while :; do :; done ;; esac\n"
                << "echo $((n - n % 2))\n";
        };
        hand_in("ann", "*7*");
        hand_in("bob", "*77*");
    }
    void TearDown() override { fs::remove_all(work_); }

    // The class judged with `options`, and its JSON report in `report`.
    Result judged(const std::string& options, const fs::path& report) const {
        // One run gives both forms: the text report on standard output, which table_of reads, and
        // the JSON file, which verdict_counts reads.
        return shell(std::string("'") + SUITE_CHECK + "' --class '" + (work_ / "class").string() +
                     "' --cases 20 --seed 1 --time-limit 0.1 " + options + " --report json:'" + report.string() + "'");
    }

    fs::path work_;
};

// Each pair's count of each verdict, from the report's summary of its pairs.
std::map<std::string, std::map<std::string, int>> verdict_counts(const fs::path& report) {
    EXPECT_EQ(testing_support::schema_errors(report.string()), "") << report;
    // The outer key is learner and program, as in "ann even-digits-a", the inner one the verdict.
    // Maps compare by content, so the order of the pairs in a report does not matter.
    std::map<std::string, std::map<std::string, int>> counts;
    const nlohmann::json whole = nlohmann::json::parse(read_file(report));
    for (const nlohmann::json& pair : whole.at("pairs"))
        counts[pair.at("learner").get<std::string>() + " " + pair.at("program").get<std::string>()] =
            pair.at("verdicts").get<std::map<std::string, int>>();
    return counts;
}

// The class table and the totals: the end of a text report.
std::string table_of(const std::string& report) {
    // The last match is taken, in case an earlier line also starts with the word, and the + 1
    // drops the newline that was matched. Without a table the result is empty.
    std::size_t start = report.rfind("\nlearner ");
    return start == std::string::npos ? "" : report.substr(start + 1);
}

// The run with one job sets the expected counts and table; runs with 3 and 15 jobs, and then four
// merged shards of 15 jobs each, must give the same.
TEST_F(CaseOrder, SameCountsAndTableAtAnyJobsAndInShards) {
    std::string in_order = judged("--jobs 1", work_ / "in-order.json").output;
    auto expected = verdict_counts(work_ / "in-order.json");
    // The fixture's point: a pair with cases not run after its time limits.
    ASSERT_EQ(expected["ann even-digits-a"]["time limit"], 3) << in_order;
    // Looking up a missing verdict would add it to the map as 0, but this check then ends the
    // test, so the comparisons below use the counts as they were read.
    ASSERT_GT(expected["ann even-digits-a"]["not run"], 0) << in_order;
    // Two missing tables would compare equal, so the baseline must have one.
    ASSERT_FALSE(table_of(in_order).empty()) << in_order;
    for (const char* jobs : {"3", "15"}) {
        fs::path report = work_ / (std::string("jobs-") + jobs + ".json");
        Result run = judged(std::string("--jobs ") + jobs, report);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(verdict_counts(report), expected) << "--jobs " << jobs;
        EXPECT_EQ(table_of(run.output), table_of(in_order)) << "--jobs " << jobs;
    }
    std::string parts;
    for (int k = 1; k <= 4; ++k) {
        fs::path part = work_ / ("shard-" + std::to_string(k) + ".json");
        Result shard = judged("--jobs 15 --shard " + std::to_string(k) + "/4", part);
        // Two pairs in four shards leave at least two shards without any, and those need not end
        // with 1.
        EXPECT_LE(shard.status, 1) << shard.output;
        parts += " '" + part.string() + "'";
    }
    fs::path merged = work_ / "merged.json";
    Result text =
        shell(std::string("'") + SUITE_CHECK + "' merge" + parts + " --report json:'" + merged.string() + "'");
    EXPECT_EQ(text.status, 1) << text.output;
    EXPECT_EQ(verdict_counts(merged), expected);
    EXPECT_EQ(table_of(text.output), table_of(in_order));
}

TEST(Cases, SameFromAGccAndAClangBuild) {
    if (std::string(CASE_DUMP_CLANG).empty()) GTEST_SKIP() << "clang++ is not installed";
    // The second seed is 2^64 - 1, the largest that 64 bits hold, and the third is 2^63 + 1.
    // Neither fits a signed 64-bit number, so a build that read seeds as signed would show here.
    for (const char* seed : {"1", "18446744073709551615", "9223372036854775809"}) {
        Result gcc = shell(std::string("'") + CASE_DUMP + "' " + seed);
        Result clang = shell(std::string("'") + CASE_DUMP_CLANG + "' " + seed);
        ASSERT_EQ(gcc.status, 0);
        ASSERT_EQ(clang.status, 0);
        // A minimum size keeps two empty or cut-short dumps from passing as equal.
        EXPECT_GT(gcc.output.size(), 10000u);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both dumps, each over 10000
        // bytes, as EXPECT_EQ would.
        EXPECT_TRUE(gcc.output == clang.output) << "seed " << seed << ": the two builds draw other cases";
    }
}

}  // namespace
