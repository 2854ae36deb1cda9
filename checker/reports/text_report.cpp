// The text report a person reads: each program's shown cases in full, then
// a table of the programs, or for a class a table of learners and programs.

#include <algorithm>
#include <functional>
#include <iomanip>
#include <sstream>

#include "class_table.hpp"
#include "difference.hpp"
#include "number_text.hpp"
#include "report_writers.hpp"

namespace check {

namespace {

// A record of a program of the assignment that no file was handed in for.
bool not_handed_in(const ProgramRecord* record) {
    return !record || record->first_failure == Verdict::not_handed_in;
}

// A candidate's cell in the class table: pass, its first failure in a few
// words, or - for none handed in.
std::string class_cell(const Report& report, const std::string& learner, const std::string& program) {
    const ProgramRecord* record = report.find(learner, program);
    if (not_handed_in(record)) return "-";
    return record->failed ? record->first_failure_brief : "pass";
}

// Programs handed in, and of those passed.
struct HandedInCount {
    std::size_t programs = 0, passed = 0;
};

// One learner's totals: programs passed, cases passed, points; its
// programs added to the class's.
std::string learner_totals(const Report& report, const std::string& learner, HandedInCount& class_handed_in) {
    std::size_t handed_in = 0, programs_passed = 0, cases = 0, cases_passed = 0;
    double points = 0, max_points = 0;
    for (const std::string& program : report.program_names) {
        double worth = report.points ? report.points->of(program) : 1;
        max_points += worth;
        const ProgramRecord* record = report.find(learner, program);
        if (not_handed_in(record)) continue;
        std::size_t total = record->judged, passed = total - record->failed;
        ++handed_in;
        programs_passed += record->failed == 0;
        cases += total;
        cases_passed += passed;
        points += score(worth, passed, total, report.partial);
    }
    class_handed_in.programs += handed_in;
    class_handed_in.passed += programs_passed;
    // Passes count over what was handed in; points over every program.
    std::size_t missing = report.program_names.size() - handed_in;
    return std::to_string(programs_passed) + " of " + std::to_string(handed_in) + " handed in pass" +
           (missing ? ", " + std::to_string(missing) + " not handed in" : "") + "; " + std::to_string(cases_passed) +
           " of " + std::to_string(cases) + " cases, " + number_text(points) + " of " + number_text(max_points) +
           " points";
}

constexpr std::size_t table_width = 100;

// A row per learner and a column per program; where that is wider than the
// terminal and a row per program is narrower, the other way round.
void write_class_table(std::ostream& out, const Report& report) {
    std::size_t cell = class_table_cell;  // the widest cell's text, where wider
    for (const std::string& learner : report.learners)
        for (const std::string& program : report.program_names)
            cell = std::max(cell, class_cell(report, learner, program).size());
    std::vector<std::string> learners;  // as shown
    for (const std::string& learner : report.learners) learners.push_back(shown_name(learner));
    bool by_learner = class_rows_are_learners(learners, report.program_names, table_width, cell);
    const std::vector<std::string>& rows = by_learner ? learners : report.program_names;
    const std::vector<std::string>& columns = by_learner ? report.program_names : learners;
    std::size_t first = longest_name(rows, class_table_heading);
    auto write_row = [&](const std::string& head, const std::function<std::string(std::size_t)>& cell_of) {
        std::ostringstream line;
        line << std::left << std::setw(static_cast<int>(first)) << head;
        for (std::size_t c = 0; c < columns.size(); ++c)
            line << std::string(class_table_gap, ' ')
                 << std::setw(static_cast<int>(class_column_width(columns[c], cell))) << cell_of(c);
        std::string text = line.str();
        out << text.substr(0, text.find_last_not_of(' ') + 1) << "\n";
    };
    write_row(by_learner ? "learner" : "program", [&](std::size_t c) { return columns[c]; });
    for (std::size_t r = 0; r < rows.size(); ++r)
        write_row(rows[r], [&](std::size_t c) {
            std::size_t learner = by_learner ? r : c, program = by_learner ? c : r;
            return class_cell(report, report.learners[learner], report.program_names[program]);
        });
    out << "\n";
    HandedInCount handed_in;
    for (std::size_t l = 0; l < learners.size(); ++l)
        out << learners[l] << ": " << learner_totals(report, report.learners[l], handed_in) << "\n";
    out << class_summary(learners.size(), report.program_names.size(), handed_in.passed, handed_in.programs) << "\n";
}

// The seed the generated cases were drawn from: --seed with it judges the
// same cases again.
void write_seed(std::ostream& out, const Report& report) {
    if (report.settings) out << "seed " << report.settings->seed << "\n";
}

// The sandbox the candidates ran in, and what it gives up: a grade given
// in a weaker one says so.
void write_sandbox(std::ostream& out, const Report& report) {
    if (!report.facts.sandbox.empty()) out << "sandbox: " << report.facts.sandbox << "\n";
}

// What was not judged, a line each, after the table.
void write_skipped(std::ostream& out, const Report& report) {
    if (!report.skipped.empty()) out << "\n";
    for (const SkippedFile& skipped : report.skipped)
        out << "skipped " << shell_quote(skipped.shown_name()) << ": " << skipped.reason << "\n";
}

}  // namespace

void write_text_report(std::ostream& out, const Report& report) {
    std::string open_elsewhere;  // the passing programs with open differences
    // The marks are read once, before the first case that uses them.
    bool legend_written = false;
    for (const ProgramRecord& program : report.programs) {
        // A program not handed in shows no output to read the marks in.
        if (!program.shown.empty() && !not_handed_in(&program) && !legend_written) {
            out << marks_legend() << "\n\n";
            legend_written = true;
        }
        for (std::size_t shown : program.shown) out << program.cases[shown].text << "\n";
        std::size_t left = program.failed - std::min(program.failed, program.shown.size());
        if (left > 0)
            out << learner_prefix(program.result->learner) << program.result->program << ": " << left
                << " more failing case" << (left == 1 ? "" : "s")
                << " of the same kinds (--format json lists every case)\n\n";
        std::size_t open = program.open_count;
        // A passing program's open differences are information only: one
        // line names them all, after the programs.
        if (open > 0 && program.failed == 0) {
            open_elsewhere += (open_elsewhere.empty() ? "" : ", ") + learner_prefix(program.result->learner) +
                              program.result->program + " (" + std::to_string(open) + ")";
            continue;
        }
        if (open > 0) {
            out << learner_prefix(program.result->learner) << program.result->program << ": " << open << " case"
                << (open == 1 ? "" : "s") << (open == 1 ? " differs" : " differ")
                << " where the choice is open (information, not failures; --strict judges them):";
            for (std::size_t i = 0; i < program.open_first.size(); ++i) {
                const OpenDifference& difference = program.open_first[i];
                std::string cause = difference.strict.cause;
                out << (i ? "," : "") << " " << difference.case_id << " (" << verdict_name(difference.strict.verdict)
                    << (cause.empty() ? "" : ": " + cause) << ")";
            }
            out << (open > program.open_first.size() ? ", ..." : "") << "\n\n";
        }
    }
    if (!open_elsewhere.empty())
        out << "Cases that differ where the choice is open, in programs that pass (information, not failures; "
               "--strict judges them): "
            << open_elsewhere << "\n\n";
    if (report.learners.size() > 1) {
        write_class_table(out, report);
        write_seed(out, report);
        write_sandbox(out, report);
        write_skipped(out, report);
        return;
    }
    std::size_t width = 7;
    for (const ProgramRecord& program : report.programs) width = std::max(width, program.result->program.size());
    out << std::left << std::setw(static_cast<int>(width)) << "program" << std::right
        << "  cases  passed  failed  max s  max CPU s  max memory  verdicts\n";
    std::size_t cases = 0, failed = 0, failing_programs = 0;
    for (const ProgramRecord& program : report.programs) {
        std::size_t f = program.failed;
        std::size_t count = program.judged;
        cases += count;
        failed += f;
        failing_programs += f ? 1 : 0;
        out << std::left << std::setw(static_cast<int>(width)) << program.result->program << std::right << std::setw(7)
            << count << std::setw(8) << count - f << std::setw(8) << f << std::setw(7)
            << seconds_text(program.max_seconds) << std::setw(11) << seconds_text(program.max_cpu_seconds)
            << std::setw(12) << memory_text(program.max_peak_memory_bytes) << "  " << (f ? program.verdicts : "pass")
            << "\n";
    }
    std::size_t programs = report.programs.size();
    out << programs << " program" << (programs == 1 ? "" : "s") << ", " << cases << " case" << (cases == 1 ? "" : "s")
        << ": ";
    if (failed == 0)
        out << "all passed\n";
    else
        out << failed << " failed, in " << failing_programs << " program" << (failing_programs == 1 ? "" : "s") << "\n";
    write_seed(out, report);
    write_sandbox(out, report);
    write_skipped(out, report);
}

}  // namespace check
