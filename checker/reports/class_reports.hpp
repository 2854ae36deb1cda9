#pragma once

// The judged results as the class writers take them: the HTML class page
// and the platforms' results of one learner's submission. The writers for
// the report registry sit here too.

#include <cstddef>
#include <ostream>
#include <string>

#include "html_report.hpp"
#include "platform_reports.hpp"
#include "report.hpp"

namespace check {

HtmlClass html_class(const Report& report);
// `learner`'s programs: every program judged in the run, those it handed
// no candidate for too.
LearnerSummary learner_summary(const Report& report, const std::string& learner);

// A learner's figures over every program of the run: points over them all,
// passes over those handed in.
struct LearnerTotals {
    double points = 0, points_possible = 0;
    std::size_t programs_handed_in = 0, programs_passed = 0;
    std::size_t cases = 0, cases_passed = 0;
};
LearnerTotals learner_totals(const Report& report, const LearnerSummary& summary);

void write_html_report(std::ostream& out, const Report& report);
// csv_report.cpp: a row per learner, each program's points and the total.
void write_csv_report(std::ostream& out, const Report& report);
// The one learner of the report; throws when it holds several.
void write_gradescope_report(std::ostream& out, const Report& report);
void write_classroom_report(std::ostream& out, const Report& report);
void write_gradescope_learner(std::ostream& out, const Report& report, const std::string& learner);
void write_classroom_learner(std::ostream& out, const Report& report, const std::string& learner);

}  // namespace check
