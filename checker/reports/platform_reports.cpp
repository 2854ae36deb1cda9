/*
 * Turns one learner's judged programs into the JSON that Gradescope and a classroom grader read.
 * Both results add up the programs with totals_of, then walk them in their given order and take
 * the wording from program_text, so a failure reads alike on either platform. A separate result
 * covers a run in which nothing could be judged, and draws on program names and maximum points
 * alone. The write functions at the end serialise what the builders return, and no state is kept
 * between calls.
 */
#include "platform_reports.hpp"
#include "number_text.hpp"

#include <cmath>
#include <sstream>

#include "difference.hpp"
#include "escape.hpp"
#include "replace_all.hpp"
#include "report_writers.hpp"

namespace check {

namespace {

bool handed_in(const ProgramSummary& program) {
    return !program.candidate_file.empty();
}

// A pass verdict is not enough by itself: with 9 of 10 cases passed the program still counts as
// not passed.
bool passed(const ProgramSummary& program) {
    return handed_in(program) && program.verdict == Verdict::pass && program.cases_passed == program.cases_total;
}

// `text` with every `folder`/ left out.
std::string outside(const std::string& text, const std::string& folder) {
    // An empty folder has to return early, as the text searched for would be a bare "/" and
    // "a/b.cpp" would come out as "ab.cpp".
    return folder.empty() ? text : replace_all(text, folder + "/", "");
}

// What a learner reads of a failure: the marks the outputs are shown in,
// then the case's report without the command that reruns it, which runs
// the judge the platform has and the learner has not.
std::string failure_text(const std::string& message, const std::string& folder) {
    std::string text = marks_legend() + "\n\n";
    // The folder is taken out of the whole message before it is split. Only lines starting with
    // exactly this indent and word are dropped, and each kept line ends in a newline, the last one
    // too.
    for (const std::string& line : lines_of(outside(message, folder)))
        if (!line.starts_with("  rerun: ")) text += line + "\n";
    return text;
}

// One program in words: the file, the cases, and the failure shown.
std::string program_text(const ProgramSummary& program, const std::string& folder) {
    if (!handed_in(program)) return "no file for " + program.program + " was handed in";
    // The folder is removed before shown_name, so that it is matched against the path as stored.
    std::string text = shown_name(outside(program.candidate_file, folder)) + ": " +
                       std::to_string(program.cases_passed) + " of " + std::to_string(program.cases_total) +
                       " cases passed";
    if (!passed(program)) text += "; " + verdict_name(program.verdict);
    if (!program.message.empty()) text += "\n\n" + failure_text(program.message, folder);
    return text;
}

struct Totals {
    double points = 0, max_points = 0, seconds = 0;
    std::size_t programs_passed = 0;
};

Totals totals_of(const LearnerSummary& learner) {
    Totals totals;
    for (const ProgramSummary& program : learner.programs) {
        totals.points += program.points;
        totals.max_points += program.max_points;
        totals.seconds += program.seconds;
        // Adds 1 for true and 0 for false.
        totals.programs_passed += passed(program);
    }
    return totals;
}

std::string learner_text(const LearnerSummary& learner, const Totals& totals) {
    // The parentheses matter: + binds tighter than ?:, so without them a learner with no name
    // would get an empty text instead of the counts.
    return (learner.learner.empty() ? "" : shown_name(learner.learner) + ": ") +
           std::to_string(totals.programs_passed) + " of " + std::to_string(learner.programs.size()) +
           " programs pass, " + number_text(totals.points) + " of " + number_text(totals.max_points) + " points";
}

// The classroom status of one program: a verdict on what ran is a
// failure; a program that could not be run at all is an error.
std::string classroom_status(const ProgramSummary& program) {
    if (passed(program)) return "pass";
    if (!handed_in(program) || program.verdict == Verdict::compile_error) return "error";
    return "fail";
}

}  // namespace

nlohmann::json gradescope_results(const LearnerSummary& learner, const std::string& visibility) {
    Totals totals = totals_of(learner);
    // Made an array explicitly, so that a learner without programs gives [] and not null.
    nlohmann::json tests = nlohmann::json::array();
    for (const ProgramSummary& program : learner.programs)
        tests.push_back({
            {"name", program.program},
            {"score", program.points},
            {"max_score", program.max_points},
            {"status", passed(program) ? "passed" : "failed"},
            {"output", program_text(program, learner.folder)},
            {"visibility", visibility},
        });
    return {
        {"score", totals.points},
        {"execution_time", std::lround(totals.seconds)},  // whole seconds
        {"output", learner_text(learner, totals)},
        {"tests", tests},
    };
}

nlohmann::json gradescope_failure(const LearnerSummary& learner, const std::string& why) {
    std::string text = "Nothing could be judged: " + why;
    nlohmann::json tests = nlohmann::json::array();
    for (const ProgramSummary& program : learner.programs)
        tests.push_back({{"name", program.program},
                         {"score", 0},
                         {"max_score", program.max_points},
                         {"status", "failed"},
                         {"output", text}});
    // With no programs the loop adds nothing, so one entry worth 0 of 0 points carries the reason
    // in the list of tests.
    if (tests.empty())
        tests.push_back({{"name", "judging"}, {"score", 0}, {"max_score", 0}, {"status", "failed"}, {"output", text}});
    return {{"score", 0}, {"output", text}, {"tests", tests}};
}

nlohmann::json classroom_result(const LearnerSummary& learner) {
    Totals totals = totals_of(learner);
    nlohmann::json tests = nlohmann::json::array();
    // Kept apart so that the order of programs does not matter: one "fail" outranks any number of
    // "error", and "pass" is left when neither was seen.
    bool failed = false, errored = false;
    for (const ProgramSummary& program : learner.programs) {
        std::string status = classroom_status(program);
        failed |= status == "fail";
        errored |= status == "error";
        // A passing program's message is JSON null. Times go out in two units: 0.0126 seconds
        // stays so in execution_time and becomes 13 in duration.
        tests.push_back({
            {"name", program.program},
            {"status", status},
            {"message",
             status == "pass" ? nlohmann::json(nullptr) : nlohmann::json(program_text(program, learner.folder))},
            {"test_code", shown_name(program.candidate_file)},
            {"filename", shown_name(program.candidate_file)},
            {"line_no", 0},
            {"execution_time", program.seconds},                // seconds
            {"duration", std::lround(program.seconds * 1000)},  // milliseconds, as the graders write it
            {"score", program.points},
        });
    }
    return {
        {"version", 1},
        {"status", failed    ? "fail"
                   : errored ? "error"
                             : "pass"},
        {"max_score", totals.max_points},
        {"tests", tests},
    };
}

namespace {

// Every learner's byte in them is made safe, so valid UTF-8; a byte that is
// not would be replaced.
void write_json_text(std::ostream& out, const nlohmann::json& document) {
    // Indents by two spaces and leaves non-ASCII characters unescaped. The library's default
    // handler would throw on invalid UTF-8, and the report would be lost.
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace

void write_gradescope(std::ostream& out, const LearnerSummary& learner) {
    // Visibility is left to the default argument of gradescope_results.
    write_json_text(out, gradescope_results(learner));
}

void write_classroom(std::ostream& out, const LearnerSummary& learner) {
    write_json_text(out, classroom_result(learner));
}

void write_gradescope_failure(std::ostream& out, const LearnerSummary& learner, const std::string& why) {
    write_json_text(out, gradescope_failure(learner, why));
}

}  // namespace check
