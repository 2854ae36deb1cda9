#pragma once

// The results files that teaching platforms read, one learner's submission
// each: Gradescope's results.json and the result GitHub Classroom's
// autograding reporter reads. Pure writers over a small summary, so that
// they do not depend on how the cases were judged.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "verdict.hpp"

namespace check {

struct ProgramSummary {
    std::string program;
    std::string candidate_file;  // empty: the learner handed in none
    std::size_t cases_passed = 0;
    std::size_t cases_total = 0;
    Verdict verdict = Verdict::pass;  // the first failure's, or pass
    std::string message;              // the failure shown, as the text report has it
    double seconds = 0;               // all its cases together
    double points = 0;                // scored
    double max_points = 0;
};

struct LearnerSummary {
    std::string learner;  // empty for a single submission
    std::vector<ProgramSummary> programs;
    // The folder the files were judged in, the platform's and not the
    // learner's: left out of every name and message shown.
    std::string folder = "";
};

// Every test's visibility in Gradescope's terms: visible, hidden,
// after_due_date or after_published.
nlohmann::json gradescope_results(const LearnerSummary& learner, const std::string& visibility = "visible");
nlohmann::json classroom_result(const LearnerSummary& learner);

// Gradescope's results when nothing could be judged (`why`): a failing test
// for each program of `learner` (0 of its points), each saying why; with no
// programs, one such test of 0 points.
nlohmann::json gradescope_failure(const LearnerSummary& learner, const std::string& why);

void write_gradescope(std::ostream& out, const LearnerSummary& learner);
void write_classroom(std::ostream& out, const LearnerSummary& learner);
void write_gradescope_failure(std::ostream& out, const LearnerSummary& learner, const std::string& why);

}  // namespace check
