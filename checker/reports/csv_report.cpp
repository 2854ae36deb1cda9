// The grades as CSV (RFC 4180), the form a gradebook imports: a row per
// learner, its points for each program of the run and its total.

#include "class_reports.hpp"
#include "number_text.hpp"

namespace check {

namespace {

// A learner's name as a cell: made safe as a name, and one that a
// spreadsheet would take for a formula (=, +, -, @, or a tab or carriage
// return before one) started with an apostrophe, which it shows as text.
std::string name_cell(const std::string& name) {
    std::string text = shown_name(name);
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) text.insert(0, "'");
    return text;
}

// A field quoted where it holds a comma, a quote or a line break, its
// quotes doubled.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

void write_csv_report(std::ostream& out, const Report& report) {
    constexpr const char* line_end = "\r\n";
    out << "learner";
    for (const std::string& program : report.program_names) out << "," << field(program);
    out << ",total" << line_end;
    for (const std::string& learner : report.learners) {
        LearnerSummary summary = learner_summary(report, learner);
        out << field(name_cell(learner));
        for (const ProgramSummary& program : summary.programs) out << "," << number_text(program.points);
        out << "," << number_text(learner_totals(report, summary).points) << line_end;
    }
}

}  // namespace check
