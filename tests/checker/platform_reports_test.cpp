// The teaching platforms' results files, field by field.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform_reports.hpp"

namespace {

using namespace check;

// Four outcomes that the writers must tell apart: a pass, a wrong output, nothing handed in and a
// compile error. The third has an empty candidate_file and 0 of 0 cases while its verdict still
// says pass, so a writer that looks at the verdict alone would report it wrongly. The totals used
// below are 2 of 5 points and 0.5 + 1.25 = 1.75 seconds.
LearnerSummary sample_learner() {
    return {.learner = "ana",
            .programs = {
                {.program = "even-digits-a",
                 .candidate_file = "ana/even-digits-a.c",
                 .cases_passed = 258,
                 .cases_total = 258,
                 .verdict = Verdict::pass,
                 .message = "",
                 .seconds = 0.5,
                 .points = 2,
                 .max_points = 2},
                {.program = "star-tree-b",
                 .candidate_file = "ana/star-tree-b.py",
                 .cases_passed = 250,
                 .cases_total = 258,
                 .verdict = Verdict::output_differs,
                 .message = "boundary-3: output differs: trailing space",
                 .seconds = 1.25,
                 .points = 0,
                 .max_points = 1},
                {.program = "grid-a",
                 .candidate_file = "",
                 .cases_passed = 0,
                 .cases_total = 0,
                 .verdict = Verdict::pass,
                 .message = "",
                 .seconds = 0,
                 .points = 0,
                 .max_points = 1},
                {.program = "diamond-a",
                 .candidate_file = "ana/diamond-a.cpp",
                 .cases_passed = 0,
                 .cases_total = 258,
                 .verdict = Verdict::compile_error,
                 .message = "diamond-a.cpp:3:1: error: expected ';'",
                 .seconds = 0,
                 .points = 0,
                 .max_points = 1},
            }};
}

// Compared with a whole set, this finds a field too many as well as one missing, and the order of
// the fields does not matter.
std::set<std::string> keys_of(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

// The type is asked first because get<std::string>() throws on a null or a number. Such a value
// simply does not hold the text.
bool holds(const nlohmann::json& text, const std::string& part) {
    return text.is_string() && text.get<std::string>().find(part) != std::string::npos;
}

TEST(Gradescope, ResultsHoldTheFieldsTheAutograderReads) {
    // Written as text and parsed again, so the test covers the bytes that a platform would read
    // and not only the object in memory.
    std::ostringstream written;
    write_gradescope(written, sample_learner());
    nlohmann::json results = nlohmann::json::parse(written.str());
    EXPECT_EQ(keys_of(results), (std::set<std::string>{"score", "execution_time", "output", "tests"}));
    EXPECT_EQ(results["score"], 2.0);
    EXPECT_TRUE(results["execution_time"].is_number_integer());  // whole seconds
    // 1.75 seconds become 2, so the fraction is not just cut off.
    EXPECT_EQ(results["execution_time"], 2);
    // Only one program counts as passed, although the one without a file carries the verdict pass
    // too.
    EXPECT_TRUE(holds(results["output"], "ana: 1 of 4 programs pass, 2 of 5 points")) << results["output"];
    // An ASSERT, because the tests are read by index below and reading past the end of a constant
    // json array is undefined.
    ASSERT_EQ(results["tests"].size(), 4u);
    for (const nlohmann::json& test : results["tests"]) {
        EXPECT_EQ(keys_of(test),
                  (std::set<std::string>{"name", "score", "max_score", "status", "output", "visibility"}));
        EXPECT_TRUE(test["score"].is_number() && test["max_score"].is_number());
        EXPECT_EQ(test["visibility"], "visible");
    }
    const nlohmann::json& tests = results["tests"];
    EXPECT_EQ(tests[0]["name"], "even-digits-a");
    EXPECT_EQ(tests[0]["status"], "passed");
    EXPECT_EQ(tests[0]["score"], 2.0);
    EXPECT_EQ(tests[0]["max_score"], 2.0);
    EXPECT_TRUE(holds(tests[0]["output"], "ana/even-digits-a.c: 258 of 258 cases passed"));
    EXPECT_EQ(tests[1]["status"], "failed");
    EXPECT_EQ(tests[1]["max_score"], 1.0);
    EXPECT_TRUE(holds(tests[1]["output"], "ana/star-tree-b.py: 250 of 258 cases passed; output differs"));
    EXPECT_TRUE(holds(tests[1]["output"], "boundary-3: output differs: trailing space"));
    // The file is missing, and that outweighs the verdict pass which the summary still carries.
    EXPECT_EQ(tests[2]["status"], "failed");
    EXPECT_TRUE(holds(tests[2]["output"], "no file for grid-a was handed in"));
    EXPECT_TRUE(holds(tests[3]["output"], "compile error"));
    // The visibility is an argument of gradescope_results. The check above shows that
    // write_gradescope gives visible when none is named.
    EXPECT_EQ(gradescope_results(sample_learner(), "after_due_date")["tests"][0]["visibility"], "after_due_date");
}

TEST(Classroom, ResultHoldsTheFieldsTheReporterReads) {
    std::ostringstream written;
    write_classroom(written, sample_learner());
    nlohmann::json result = nlohmann::json::parse(written.str());
    EXPECT_EQ(keys_of(result), (std::set<std::string>{"version", "status", "max_score", "tests"}));
    EXPECT_EQ(result["version"], 1);
    // The sample holds both a failure and errors, and the whole is then fail: a failure outranks
    // an error.
    EXPECT_EQ(result["status"], "fail");
    EXPECT_EQ(result["max_score"], 5.0);
    ASSERT_EQ(result["tests"].size(), 4u);
    for (const nlohmann::json& test : result["tests"])
        for (const char* key : {"name", "status", "message", "score", "execution_time"})
            EXPECT_TRUE(test.contains(key)) << key;
    const nlohmann::json& tests = result["tests"];
    EXPECT_EQ(tests[0]["name"], "even-digits-a");
    EXPECT_EQ(tests[0]["status"], "pass");
    // A pass has a null message rather than an empty text.
    EXPECT_TRUE(tests[0]["message"].is_null());
    EXPECT_EQ(tests[0]["score"], 2.0);
    EXPECT_EQ(tests[0]["execution_time"], 0.5);
    EXPECT_EQ(tests[0]["filename"], "ana/even-digits-a.c");
    EXPECT_EQ(tests[1]["status"], "fail");
    EXPECT_TRUE(holds(tests[1]["message"], "trailing space"));
    EXPECT_EQ(tests[1]["execution_time"], 1.25);
    // The same time twice in two units: execution_time in seconds and duration in milliseconds,
    // 1.25 * 1000 = 1250.
    EXPECT_EQ(tests[1]["duration"], 1250);
    // A program that never ran, for want of a file or because it did not compile, is an error. The
    // status fail is for one that ran and gave a wrong result.
    EXPECT_EQ(tests[2]["status"], "error");
    EXPECT_EQ(tests[3]["status"], "error");
    EXPECT_TRUE(holds(tests[3]["message"], "expected ';'"));
}

TEST(Classroom, TheWholeStatusIsPassOnlyWhenEveryProgramPasses) {
    LearnerSummary learner = sample_learner();
    learner.programs.erase(learner.programs.begin() + 1);  // the failure: errors are left
    EXPECT_EQ(classroom_result(learner)["status"], "error");
    // Keeps only the first program, the one that passes.
    learner.programs.resize(1);
    EXPECT_EQ(classroom_result(learner)["status"], "pass");
}

TEST(PlatformReports, ACandidatesBytesThatAreNotUtf8StillGiveJson) {
    LearnerSummary learner = sample_learner();
    // Neither byte can occur in UTF-8. The json library throws by default when it writes such a
    // string, so both writers have to deal with the bytes before or while writing.
    learner.programs[1].message = "got \xff\xfe";
    for (auto write : {write_gradescope, write_classroom}) {
        std::ostringstream written;
        write(written, learner);
        EXPECT_TRUE(nlohmann::json::accept(written.str())) << written.str();
    }
}

}  // namespace
