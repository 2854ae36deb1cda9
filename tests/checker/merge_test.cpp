// `suite-check merge` refuses a report that no suite-check wrote: each
// hostile one ends it with status 65 and one line naming the file and what
// is wrong, and no report is written. The bounds on a merge's bytes and on
// one string are lowered in-process, so that what passes them is small.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "exit_status.hpp"
#include "merge.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A report of one pair, ana's even-digits-a, with one failing case, as the
// JSON report writes it.
json one_pair_report() {
    // One outcome serves for both "expected" and "actual" below: a program that exited with status
    // 0 and no signal, so "signal" is null where "signal_number" is 0.
    json outcome{{"output", "4\n"},      {"error_output", ""},          {"error_output_cut", false},
                 {"status", 0},          {"signal_number", 0},          {"signal", nullptr},
                 {"stop", "exited"},     {"waiting_for_input", false},  {"seconds", 0.002},
                 {"cpu_seconds", 0.001}, {"peak_memory_bytes", 1048576}};
    json failing{{"pair", 0},
                 {"case", "example"},
                 {"id", "example"},
                 {"exercises", "the documented example"},
                 {"input", "1234\n"},
                 {"input_is_data_file", false},
                 {"generated", false},
                 {"suite_choice", false},
                 {"status_fixed", false},
                 {"expected", outcome},
                 {"actual", outcome},
                 {"verdict", "output differs"},
                 {"cause", "trailing space"},
                 {"rerun", "suite-check even-digits-a --seed 1 --input 1234"}};
    // The two outcomes are copies until here. One space before the newline makes them differ,
    // which is what the verdict "output differs" and the cause "trailing space" say.
    failing["actual"]["output"] = "4 \n";
    // The seed stands here twice, as "seed" and within "options", so a change to one in the tables
    // below has to change the other to keep the report in agreement with itself.
    json run{{"suite_check_version", "1.1.0"},
             {"date", "2027-01-04T21:09:34Z"},
             {"sandbox", "namespaces"},
             {"options", {"--seed", "1"}},
             {"shard", nullptr},
             {"seed", 1},
             {"suite_check", "suite-check"},
             {"output_limit_bytes", 4194304},
             {"learners", {"ana"}},
             {"skipped", json::array()}};
    // The summary has to agree with the case above: one case, counted under the same verdict, and
    // so 0 points of 1. Several hostile entries break just this agreement, and others change both
    // places to keep it.
    json pair{{"pair", 0},
              {"learner", "ana"},
              {"program", "even-digits-a"},
              {"candidate_file", "even-digits-a.c"},
              {"candidate", {{"path", "even-digits-a.c"}, {"argv", {"even-digits-a.c"}}}},
              {"cases", 1},
              {"verdicts", {{"output differs", 1}}},
              {"points", 0},
              {"points_possible", 1}};
    return {{"version", 2},
            {"run", run},
            {"cases", {failing}},
            {"pairs", {pair}},
            {"learners", {{{"learner", "ana"}, {"points", 0}}}}};
}

// The report of one hostile file: the case above changed, or text of its own.
struct Hostile {
    const char* name;
    // Works in place on a fresh one_pair_report(). Empty for an entry that gives its whole text.
    std::function<void(json& report)> change;
    std::string text;  // the whole file, where it is given
    // What follows the file's name in the message, matched as a prefix. It may therefore stop
    // early, as "not from 0 to " does before the upper limit.
    const char* reason;
};

// The report's sections in the order the JSON report writes them, which
// nlohmann::json's sorted objects do not keep.
std::string dump(const json& report) {
    // A report turned into an array has no sections to put in order, so it is written as it
    // stands.
    if (!report.is_object()) return report.dump(-1, ' ', true);
    std::string text;
    // A key other than the five sections would be written first, ahead of "version".
    for (auto& [key, value] : report.items())
        if (key != "version" && key != "run" && key != "cases" && key != "pairs" && key != "learners")
            text += ",\"" + key + "\":" + value.dump(-1, ' ', true);
    // A section that a change erased is left out rather than written as null. Without "pairs",
    // "learners" comes right after "cases", which is what the no-pairs entry expects to be told.
    for (const char* key : {"version", "run", "cases", "pairs", "learners"})
        if (report.contains(key)) text += ",\"" + std::string(key) + "\":" + report[key].dump(-1, ' ', true);
    // Each section was added with a comma before it, and the first one is dropped here. At least
    // one section is needed, since substr(1) of an empty text throws.
    return "{" + text.substr(1) + "}";
}

// Each entry starts from the valid report and breaks one rule, keeping the rest in agreement so
// that the reason given is the one meant. Where a reason quotes a control character, it expects
// the visible text \x1b, four plain characters, and not the byte itself.
const Hostile hostile[] = {
    {"deep",
     {},
     "{\"version\":2,\"run\":{\"learners\":" + std::string(100000, '[') + std::string(100000, ']') + "}}",
     "nested deeper than 9 arrays and objects"},
    {"flat-array-of-an-earlier-version", [](json& r) { r = r["cases"]; }, "",
     "not a JSON report of suite-check, version 2 (an object that begins with its \"version\")"},
    {"another-version", [](json& r) { r["version"] = 1; }, "", "version 1, and this suite-check reads version 2 only"},
    {"no-pairs", [](json& r) { r.erase("pairs"); }, "", "holds \"learners\" where \"pairs\" is written"},
    {"escape-in-cause", [](json& r) { r["cases"][0]["cause"] = "\x1b[2J"; }, "",
     "record 1: \"cause\" is not text suite-check writes: \"\\x1b[2J\""},
    {"escape-in-exercises", [](json& r) { r["cases"][0]["exercises"] = "\x1b]0;owned\x07"; }, "",
     "record 1: \"exercises\" is not text suite-check writes: \"\\x1b]0;owned\\x07\""},
    {"case-twice", [](json& r) { r["cases"].push_back(r["cases"][0]); }, "",
     "record 2: pair 0 has the case \"example\" twice"},
    {"pair-twice",
     [](json& r) {
         // The copied case and the copied summary both get the number 1, so no case is doubled
         // within a pair and each pair has its summary. Only the same learner with the same
         // program is left to refuse.
         r["cases"].push_back(r["cases"][0]);
         r["cases"][1]["pair"] = 1;
         r["pairs"].push_back(r["pairs"][0]);
         r["pairs"][1]["pair"] = 1;
     },
     "", "\"ana\" \"even-digits-a\" is judged twice"},
    {"counts-other-cases",
     [](json& r) {
         // The count still adds up to one case, but under "pass", while the case itself stays
         // "output differs". A check of totals alone would miss it.
         r["pairs"][0]["verdicts"] = {{"pass", 1}};
     },
     "", "pair record 1: pair 0 counts other cases than it holds"},
    {"cases-of-no-pair", [](json& r) { r["pairs"] = json::array(); }, "", "pair 0 has cases and no summary"},
    {"learner-listed-twice",
     [](json& r) {
         // The two equal names are not neighbours, so comparing each name with the one before it
         // would not find them.
         r["run"]["learners"] = {"ana", "bob", "ana"};
     },
     "", "\"run\": the learner \"ana\" twice"},
    {"unknown-program", [](json& r) { r["pairs"][0]["program"] = "even-digits-z"; }, "",
     "pair record 1: no program of the suite is named \"even-digits-z\""},
    {"learner-out-of-its-folder", [](json& r) { r["pairs"][0]["learner"] = "../ana"; }, "",
     "pair record 1: no learner's folder is named \"../ana\""},
    {"bad-base64",
     [](json& r) {
         // The double braces make an object with the one key "base64" in place of the plain
         // string. The value is no base64: '*' is outside its alphabet, and three characters are
         // no full group of four.
         r["cases"][0]["actual"]["output"] = {{"base64", "4p*"}};
     },
     "", "record 1: \"base64\" is not as the JSON report writes it"},
    {"seconds-1e308", [](json& r) { r["cases"][0]["actual"]["seconds"] = 1e308; }, "",
     "record 1: \"seconds\" is 1e+308, not from 0 to "},
    {"stop-of-no-name", [](json& r) { r["cases"][0]["actual"]["stop"] = "exploded"; }, "",
     "record 1: \"actual\" is not as suite-check writes it"},
    {"outcomes-of-a-case-not-run",
     [](json& r) {
         // The verdict changes in the case and in the summary's count alike, so the counts agree.
         // What remains wrong is that a case not run still has its outcomes.
         r["cases"][0]["verdict"] = "not run";
         r["pairs"][0]["verdicts"] = {{"not run", 1}};
     },
     "", "record 1: \"expected\" of a case not run"},
    {"a-failure-called-a-pass", [](json& r) { r["cases"][0]["verdict"] = "pass"; }, "",
     "record 1: \"verdict\" is \"pass\" on a case written as failing"},
    {"rerun-runs-another-program", [](json& r) { r["run"]["suite_check"] = "/bin/sh"; }, "",
     "\"run\": \"suite_check\" is \"/bin/sh\", no suite-check"},
    {"rerun-repeats-an-option-no-rerun-repeats",
     [](json& r) {
         r["run"]["options"] = {"--seed", "1", "--keep", "/home"};
     },
     "", "\"run\": \"options\" holds \"--keep\", which no rerun repeats"},
    {"shard-past-its-count", [](json& r) { r["run"]["shard"] = "3/2"; }, "",
     "\"run\": \"shard\": --shard 3/2: K must not be more than N"},
    {"output-past-its-limit",
     [](json& r) {
         // 17 bytes against a limit of 16 is the smallest excess. The expected output, "4\n",
         // stays within the limit, so only the actual one is at fault.
         r["cases"][0]["actual"]["output"] = std::string(17, '4');
         r["run"]["output_limit_bytes"] = 16;
     },
     "", "record 1: an output of 17 bytes, past the output limit of 16"},
};

// Gives the test a folder of its own and runs the real program through a shell, so that the exit
// status and the printed message are checked as a user gets them.
class MergeRefuses : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        work_ = fs::temp_directory_path() / ("merge-" + std::to_string(::getpid()));
        fs::create_directories(work_);
    }
    // Runs after a failed ASSERT too, so the folder does not stay behind.
    void TearDown() override { fs::remove_all(work_); }

    // The merge of `text`, from a file whose name holds an escape too; its
    // exit status and standard error.
    testing_support::ShellResult merge(const std::string& name, const std::string& text) const {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the shell starts the program that reads the file.
        std::ofstream(work_ / ("\x1b[31m" + name + ".json"), std::ios::binary) << text;
        // The order of the redirections matters. Standard error first takes the place of the
        // captured output, and only then is standard output discarded; the other way round, both
        // would be lost.
        return testing_support::shell(std::string("'") + SUITE_CHECK + "' merge " +
                                      testing_support::quoted((work_ / ("\x1b[31m" + name + ".json")).string()) +
                                      " --format html --report " + testing_support::quoted(report().string()) +
                                      " 2>&1 >/dev/null");
    }
    // One path for every merge, so a report left by one run has to be removed before the next is
    // checked for having written none.
    fs::path report() const { return work_ / "merged.html"; }

    fs::path work_;
};

TEST_F(MergeRefuses, EachHostileReportWithStatus65AndItsReasonOnOneLine) {
    // The unchanged report has to be accepted first, or the refusals below would prove nothing
    // about their changes. That is why these checks are ASSERTs, which end the test.
    testing_support::ShellResult fine = merge("fine", dump(one_pair_report()));
    ASSERT_EQ(fine.status, 1) << fine.output;  // its one case fails
    ASSERT_TRUE(fs::exists(report()));
    fs::remove(report());
    for (const Hostile& file : hostile) {
        // Built anew for each entry, so that changes do not add up.
        json written = one_pair_report();
        // Calling an empty std::function would throw, and the entries that give their own text
        // have no change.
        if (file.change) file.change(written);
        testing_support::ShellResult refused = merge(file.name, file.text.empty() ? dump(written) : file.text);
        EXPECT_EQ(refused.status, 65) << file.name << ": " << refused.output;
        // The file's name holds a real escape byte, but the message is expected to show it as the
        // text \x1b, hence the doubled backslash.
        std::string named =
            "suite-check merge: " + (work_ / ("\\x1b[31m" + std::string(file.name) + ".json: ")).string();
        EXPECT_TRUE(refused.output.starts_with(named + file.reason)) << file.name << ": " << refused.output;
        // The first newline has to be the last character, which makes the message exactly one
        // line. An empty output would pass here, as both sides come to npos, but it fails the
        // check above.
        EXPECT_EQ(refused.output.find('\n'), refused.output.size() - 1) << file.name << ": " << refused.output;
        EXPECT_EQ(refused.output.find('\x1b'), std::string::npos) << file.name << ": " << refused.output;
        EXPECT_FALSE(fs::exists(report())) << file.name;
        // Removes a report that should not have been written, so that one failure does not make
        // the following entries fail too. Nothing happens where there is none.
        fs::remove(report());
    }
}

// A stream that cannot seek, as a pipe's: cut at the bound as it is read.
class Unseekable : public std::streambuf {
public:
    // The bytes are moved in before setg, so the read pointers refer to this object's own string.
    // A copy of the object would still point into the first one's.
    explicit Unseekable(std::string bytes) : bytes_(std::move(bytes)) {
        // The whole text is the read area. Past its end the inherited underflow reports end of
        // file, and the inherited seek functions report failure, which is what makes the stream
        // unseekable.
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

private:
    std::string bytes_;
};

// Two reports of one case, its outputs `output`, read under lowered bounds:
// what the first refused, or else the second, or "".
std::string refusal(const std::string& output, const std::function<void(check::MergeBounds&)>& lower, bool seekable) {
    json report = one_pair_report();
    report["cases"][0]["actual"]["output"] = report["cases"][0]["expected"]["output"] = output;
    // Both reports list the whole class, though each judges one learner of it, as the shards of
    // one run have to.
    report["run"]["learners"] = {"ana", "ben"};
    check::MergedRun run;
    // The bounds belong to the run and are lowered before the first read. The same run takes both
    // reports, so their bytes count together.
    lower(run.bounds);
    try {
        for (const char* name : {"first.json", "second.json"}) {
            // Two shards of one run, a pair each.
            report["run"]["shard"] = name[0] == 'f' ? "1/2" : "2/2";
            report["cases"][0]["pair"] = report["pairs"][0]["pair"] = name[0] == 'f' ? 0 : 1;
            // Another learner for the second report, since the same learner with the same program
            // would be refused as judged twice before a bound could matter.
            report["pairs"][0]["learner"] = name[0] == 'f' ? "ana" : "ben";
            Unseekable bytes(dump(report));
            std::istringstream seeking(dump(report));
            std::istream unseeking(&bytes);
            check::read_json_report(seekable ? static_cast<std::istream&>(seeking) : unseeking, name, run);
        }
    } catch (const check::MergeError& error) {
        EXPECT_EQ(check::exit_status::of(error), check::exit_status::data_error);
        return error.what();
    }
    return "";
}

// The 1200 characters stand in two outputs, 2400 bytes a report and 4800 in both. With the rest of
// the text the second report passes 5000, while the first alone does not, so the refusal names
// second.json.
TEST(MergeBounds, AReportOrAStringPastThemIsRefusedBeforeItIsReadWhole) {
    auto bytes = [](check::MergeBounds& bounds) { bounds.report_bytes = 5000; };
    auto string = [](check::MergeBounds& bounds) { bounds.string_characters = 1000; };
    std::string past_bytes = "second.json: larger than the 5000 bytes all the reports of a merge may hold together";
    EXPECT_EQ(refusal(std::string(1200, '4'), bytes, true), past_bytes);
    // The same refusal is expected where the stream cannot tell its length beforehand.
    EXPECT_EQ(refusal(std::string(1200, '4'), bytes, false), past_bytes);
    // One character past the bound, which holds for each string by itself, so the first report is
    // already refused.
    EXPECT_EQ(refusal(std::string(1001, '4'), string, true), "first.json: a string longer than 1000 characters");
    // An escape is one character: 1000 bytes that JSON writes as \u0001.
    EXPECT_EQ(refusal(std::string(1000, '\x01'), string, true), "");
}

// A set of shards' reports, each of one pair of its own, and what merge
// says of it: "" where they are every shard of one run once.
struct ShardSet {
    const char* name;
    // An empty string stands for a run that was not cut, written as a null "shard".
    std::vector<std::string> shards;                  // each report's K/N
    std::function<void(json& last)> change_the_last;  // made a part of another run
    // The beginning of the message, or "" where the set has to be accepted.
    const char* refusal;
};

const ShardSet shard_sets[] = {
    {"whole", {"1/3", "2/3", "3/3"}, {}, ""},
    {"one-missing", {"1/3", "3/3"}, {}, "shard 2/3 missing: a merge takes every shard of one run, each once"},
    {"two-missing", {"2/4", "3/4"}, {}, "shards 1/4, 4/4 missing"},
    {"doubled", {"1/2", "1/2", "2/2"}, {}, "report-2.json: shard 1/2 twice: report-1.json is shard 1/2 too"},
    {"a-whole-run-twice", {"", ""}, {}, "report-2.json: the whole run twice"},
    {"cut-otherwise",
     {"1/2", "2/3"},
     {},
     "report-2.json: shard 2/3, but report-1.json: a run in 2: the shards of one run are cut into one number of parts"},
    {"a-whole-run-and-a-shard", {"1/2", ""}, {}, "report-2.json: a whole run, but report-1.json: a run in 2"},
    {"another-seed",
     {"1/2", "2/2"},
     [](json& r) {
         // Both places of the seed change, so the options differ from the first report's too. The
         // message is still expected to be about the seed.
         r["run"]["seed"] = 2;
         r["run"]["options"] = {"--seed", "2"};
     },
     "report-2.json: seed 2, but report-1.json: seed 1: the shards of one run share one --seed"},
    {"another-suite-check",
     {"1/2", "2/2"},
     [](json& r) { r["run"]["suite_check_version"] = "1.0.9"; },
     "report-2.json: suite-check \"1.0.9\", but report-1.json: \"1.1.0\": the shards of one run are judged by one "
     "suite-check"},
    {"other-options",
     {"1/2", "2/2"},
     [](json& r) {
         r["run"]["options"] = {"--seed", "1", "--time-limit", "3"};
     },
     "report-2.json: the options \"--seed 1 --time-limit 3\", but report-1.json: \"--seed 1\": the shards of one run "
     "are judged with the same options"},
    {"another-class",
     {"1/2", "2/2"},
     [](json& r) {
         r["run"]["learners"] = {"ana", "ben", "cid"};
     },
     "report-2.json: other learners, but report-1.json: the shards of one run judge one class"},
};

TEST(MergeOfShards, TakesEveryShardOfOneRunOnceAndRefusesAnyOtherSetSayingWhy) {
    for (const ShardSet& set : shard_sets) {
        // A new run for each set, so that no shard of an earlier set counts as a double.
        check::MergedRun run;
        std::string refused;
        try {
            for (std::size_t i = 0; i < set.shards.size(); ++i) {
                json report = one_pair_report();
                report["run"]["learners"] = {"ana", "ben"};
                report["run"]["shard"] = set.shards[i].empty() ? json(nullptr) : json(set.shards[i]);
                // A pair of its own in each, so that only the set is at fault.
                report["cases"][0]["pair"] = report["pairs"][0]["pair"] = i;
                // The learner is the same in each report, so the program has to differ, or the
                // pair would be refused as judged twice. The catalog needs at least as many
                // programs as the longest set has shards.
                report["pairs"][0]["program"] = std::string(catalog::programs[i].name);
                // Comes after the common values are set, so that a change such as a longer list of
                // learners is not overwritten.
                if (set.change_the_last && i + 1 == set.shards.size()) set.change_the_last(report);
                std::istringstream bytes(dump(report));
                check::read_json_report(bytes, "report-" + std::to_string(i + 1) + ".json", run);
            }
            // That a shard is missing can be known only after the last report, so the end of the
            // merge is inside the same try as the reads.
            check::finish_merge(run);
        } catch (const check::MergeError& error) {
            EXPECT_EQ(check::exit_status::of(error), check::exit_status::data_error) << set.name;
            refused = error.what();
        }
        // Any text starts with "", so the second half is needed: a set that should be accepted
        // must give no message, and one that should be refused must give one.
        EXPECT_TRUE(refused.starts_with(set.refusal) && (refused.empty() == (*set.refusal == '\0')))
            << set.name << ": " << refused;
        if (*set.refusal == '\0') {
            // Each report holds one pair with one case, so an accepted set gives as many results
            // as it has shards: three for "whole".
            EXPECT_EQ(run.results.size(), set.shards.size()) << set.name;
        }
    }
}

}  // namespace
