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

// One passing case as the JSON report writes it, with the run's seed, which
// the report's first record names.
json passing_case() {
    json outcome{{"output", "4\n"},      {"error_output", ""},          {"error_output_cut", false},
                 {"status", 0},          {"signal_number", 0},          {"signal", nullptr},
                 {"stop", "exited"},     {"waiting_for_input", false},  {"seconds", 0.002},
                 {"cpu_seconds", 0.001}, {"peak_memory_bytes", 1048576}};
    return {{"learner", "ana"},
            {"candidate_file", "even-digits-a.c"},
            {"pair", 0},
            {"program", "even-digits-a"},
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
            {"verdict", "pass"},
            {"cause", ""},
            {"candidate", {{"path", "even-digits-a.c"}, {"argv", {"even-digits-a.c"}}}},
            {"seed", 1}};
}

// The report of one hostile file: the case above changed, or text of its own.
struct Hostile {
    const char* name;
    std::function<void(json& report)> change;
    std::string text;  // the whole file, where it is given
    const char* reason;
};

std::string dump(const json& report) {
    return report.dump(-1, ' ', true);
}

const Hostile hostile[] = {
    {"deep",
     {},
     "[{\"learner\":" + std::string(100000, '[') + std::string(100000, ']') + "}]",
     "nested deeper than 8 arrays and objects"},
    {"escape-in-cause", [](json& r) { r[0]["cause"] = "\x1b[2J"; }, "",
     "record 1: \"cause\" is not text suite-check writes: \"\\x1b[2J\""},
    {"escape-in-exercises", [](json& r) { r[0]["exercises"] = "\x1b]0;owned\x07"; }, "",
     "record 1: \"exercises\" is not text suite-check writes: \"\\x1b]0;owned\\x07\""},
    {"case-twice", [](json& r) { r.push_back(r[0]); }, "",
     "record 2: \"ana\" \"even-digits-a\" has the case \"example\" twice"},
    {"pair-twice",
     [](json& r) {
         r.push_back(r[0]);
         r[1]["pair"] = 1;
     },
     "", "\"ana\" \"even-digits-a\" is judged twice"},
    {"learner-listed-twice",
     [](json& r) {
         r[0]["learners"] = {"ana", "bob", "ana"};
     },
     "", "record 1: the learner \"ana\" twice"},
    {"unknown-program", [](json& r) { r[0]["program"] = "even-digits-z"; }, "",
     "record 1: no program of the suite is named \"even-digits-z\""},
    {"learner-out-of-its-folder", [](json& r) { r[0]["learner"] = "../ana"; }, "",
     "record 1: no learner's folder is named \"../ana\""},
    {"bad-base64",
     [](json& r) {
         r[0]["actual"]["output"] = {{"base64", "4p*"}};
     },
     "", "record 1: \"base64\" is not as the JSON report writes it"},
    {"seconds-1e308", [](json& r) { r[0]["actual"]["seconds"] = 1e308; }, "",
     "record 1: \"seconds\" is 1e+308, not from 0 to "},
    {"stop-of-no-name", [](json& r) { r[0]["actual"]["stop"] = "exploded"; }, "",
     "record 1: \"actual\" is not as suite-check writes it"},
    {"rerun-runs-another-program",
     [](json& r) {
         r[0]["rerun_options"] = json::array();
         r[0]["suite_check"] = "/bin/sh";
     },
     "", "record 1: \"suite_check\" is \"/bin/sh\", no suite-check"},
    {"rerun-repeats-an-option-no-rerun-repeats",
     [](json& r) {
         r[0]["rerun_options"] = {"--seed", "1", "--keep", "/home"};
         r[0]["suite_check"] = "suite-check";
     },
     "", "record 1: \"rerun_options\" holds \"--keep\", which no rerun repeats"},
    {"output-past-its-limit",
     [](json& r) {
         r[0]["verdict"] = "output differs";
         r[0]["actual"]["output"] = std::string(17, '4');
         r[0]["rerun_options"] = json::array();
         r[0]["suite_check"] = "suite-check";
         r[0]["output_limit_bytes"] = 16;
     },
     "", "record 1: an output of 17 bytes, past the output limit of 16"},
};

class MergeRefuses : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("merge-" + std::to_string(::getpid()));
        fs::create_directories(work_);
    }
    void TearDown() override { fs::remove_all(work_); }

    // The merge of `text`, from a file whose name holds an escape too; its
    // exit status and standard error.
    testing_support::ShellResult merge(const std::string& name, const std::string& text) const {
        std::ofstream(work_ / ("\x1b[31m" + name + ".json"), std::ios::binary) << text;
        return testing_support::shell(std::string("'") + SUITE_CHECK + "' merge " +
                                      testing_support::quoted((work_ / ("\x1b[31m" + name + ".json")).string()) +
                                      " --format html --report " + testing_support::quoted(report().string()) +
                                      " 2>&1 >/dev/null");
    }
    fs::path report() const { return work_ / "merged.html"; }

    fs::path work_;
};

TEST_F(MergeRefuses, EachHostileReportWithStatus65AndItsReasonOnOneLine) {
    testing_support::ShellResult fine = merge("fine", dump(json::array({passing_case()})));
    ASSERT_EQ(fine.status, 0) << fine.output;
    ASSERT_TRUE(fs::exists(report()));
    fs::remove(report());
    for (const Hostile& file : hostile) {
        json cases = json::array({passing_case()});
        if (file.change) file.change(cases);
        testing_support::ShellResult refused = merge(file.name, file.text.empty() ? dump(cases) : file.text);
        EXPECT_EQ(refused.status, 65) << file.name << ": " << refused.output;
        std::string named =
            "suite-check merge: " + (work_ / ("\\x1b[31m" + std::string(file.name) + ".json: ")).string();
        EXPECT_TRUE(refused.output.starts_with(named + file.reason)) << file.name << ": " << refused.output;
        EXPECT_EQ(refused.output.find('\n'), refused.output.size() - 1) << file.name << ": " << refused.output;
        EXPECT_EQ(refused.output.find('\x1b'), std::string::npos) << file.name << ": " << refused.output;
        EXPECT_FALSE(fs::exists(report())) << file.name;
        fs::remove(report());
    }
}

// A stream that cannot seek, as a pipe's: cut at the bound as it is read.
class Unseekable : public std::streambuf {
public:
    explicit Unseekable(std::string bytes) : bytes_(std::move(bytes)) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

private:
    std::string bytes_;
};

// Two reports of one case, its outputs `output`, read under lowered bounds:
// what the first refused, or else the second, or "".
std::string refusal(const std::string& output, const std::function<void(check::MergeBounds&)>& lower, bool seekable) {
    json report = json::array({passing_case()});
    report[0]["actual"]["output"] = report[0]["expected"]["output"] = output;
    check::MergedRun run;
    lower(run.bounds);
    try {
        for (const char* name : {"first.json", "second.json"}) {
            report[0]["pair"] = name[0] == 'f' ? 0 : 1;
            report[0]["learner"] = name[0] == 'f' ? "ana" : "ben";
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

TEST(MergeBounds, AReportOrAStringPastThemIsRefusedBeforeItIsReadWhole) {
    auto bytes = [](check::MergeBounds& bounds) { bounds.report_bytes = 4096; };
    auto string = [](check::MergeBounds& bounds) { bounds.string_characters = 1000; };
    std::string past_bytes = "second.json: larger than the 4096 bytes all the reports of a merge may hold together";
    EXPECT_EQ(refusal(std::string(1200, '4'), bytes, true), past_bytes);
    EXPECT_EQ(refusal(std::string(1200, '4'), bytes, false), past_bytes);
    EXPECT_EQ(refusal(std::string(1001, '4'), string, true), "first.json: a string longer than 1000 characters");
    // An escape is one character: 1000 bytes that JSON writes as \u0001.
    EXPECT_EQ(refusal(std::string(1000, '\x01'), string, true), "");
}

}  // namespace
