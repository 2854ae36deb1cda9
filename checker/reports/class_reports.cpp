/*
 * Turns the judged records of a Report into the structures that the HTML page and the platform
 * writers take, and hands those on. Records are looked up by learner and program name; a pair
 * without one still gets an entry holding the program's worth, so a learner's entries run in step
 * with `program_names`. learner_totals takes a summary that learner_summary made from the same
 * report, and looks the records up again to tell what was handed in. The writers for a whole
 * report of one learner pass through only_learner first, which throws for any other number.
 */
#include "class_reports.hpp"

#include <filesystem>
#include <stdexcept>

#include "report_writers.hpp"

namespace check {

namespace {

namespace fs = std::filesystem;

// Decides how much of a case the page shows: write_case leaves out the input and the outputs for
// `not_started`, and the outputs and standard error for `not_run`. A verdict without a case here
// counts as `ran`, so one added to the enum is shown with both outputs unless it is listed.
HtmlRun html_run(Verdict verdict) {
    switch (verdict) {
        case Verdict::compile_error:
        case Verdict::suites_own:
        case Verdict::not_handed_in:
            return HtmlRun::not_started;
        case Verdict::not_run:
            return HtmlRun::not_run;
        default:
            return HtmlRun::ran;
    }
}

// `record.result` must be set, since it is dereferenced at once. `first_difference` stays empty,
// which leaves the page to find the difference by comparing the two outputs itself.
HtmlCase html_case(const CaseRecord& record) {
    const CaseResult& c = *record.result;
    return {.case_id = c.shrunk_from.empty() ? "case " + c.input.id : "shrunk from case " + c.input.id,
            .verdict = verdict_name(c.judgement.verdict),
            .cause = c.judgement.cause,
            .exercises = c.input.exercises,
            .input_label = input_label(c),
            .input = c.input.no_data_file ? "(no " + std::string(catalog::data_file_name) + ")" : c.input.bytes,
            .shrunk_from = c.shrunk_from,
            .status = status_line(c),
            .expected = c.expected.output,
            .actual = c.actual.output,
            .first_difference = std::nullopt,
            .standard_error = c.actual.error_output,
            .rerun = record.rerun,
            .seconds = c.actual.seconds,
            .peak_memory_bytes = c.actual.peak_memory_bytes,
            .expected_seconds = c.expected.seconds,
            .expected_peak_memory_bytes = c.expected.peak_memory_bytes,
            .run = html_run(c.judgement.verdict)};
}

// Both counts are unsigned, so `failed` must not exceed `judged`, or the result wraps to a huge
// number.
std::size_t passed_cases(const ProgramRecord& record) {
    return record.judged - record.failed;
}

// Throws for a report of no learners as well as for one of several. The reference points into
// `report`, so it lasts no longer than the report does.
const std::string& only_learner(const Report& report) {
    if (report.learners.size() != 1)
        throw std::runtime_error(
            "this format describes one learner's submission; with --class, --report names a "
            "folder that gets one file per learner");
    return report.learners.front();
}

// What the run was, as its context said.
std::vector<HtmlFact> run_facts(const Report& report) {
    std::vector<HtmlFact> facts;
    // A fact with an empty value is left off the list, so the page has no heading with nothing
    // beside it.
    auto add = [&](const char* name, const std::string& value) {
        if (!value.empty()) facts.push_back({name, value});
    };
    const RunFacts& run = report.facts;
    add("date", run.date);
    // --seed with it judges the same cases again.
    if (report.settings) add("seed", std::to_string(report.settings->seed));
    add("suite-check", run.version);
    // Facts that name a version were filled in: no options there are the defaults.
    std::string options;
    // Each option is quoted by itself before the joining, so that one holding a space still reads
    // as a single option.
    for (const std::string& option : run.options) options += (options.empty() ? "" : " ") + shell_quote(option);
    add("options", options.empty() && !run.version.empty() ? "none: the defaults" : options);
    add("sandbox", run.sandbox);
    add("shard", run.shard);
    return facts;
}

}  // namespace

HtmlClass html_class(const Report& report) {
    HtmlClass page{.title = "suite-check results",
                   .programs = report.program_names,
                   .learners = {},
                   .skipped = {},
                   .facts = run_facts(report),
                   .points_in_cells = report.points != nullptr};
    for (const std::string& learner : report.learners) {
        HtmlLearner& row = page.learners.emplace_back();
        row.name = learner.empty() ? "candidate" : shown_name(learner);  // as a name, on one line
        for (const std::string& program : report.program_names) {
            // The cell is added before the record is looked up: cells are matched to programs by
            // position alone, so a program not handed in must still take its place in the row.
            HtmlCell& cell = row.cells.emplace_back();
            cell.max_points = report.points ? report.points->of(program) : 1;
            const ProgramRecord* record = report.find(learner, program);
            if (!record) continue;  // missing
            cell.cases_total = record->judged;
            cell.cases_passed = passed_cases(*record);
            cell.points = score(cell.max_points, cell.cases_passed, cell.cases_total, report.partial);
            bool failed = record->first_failure != Verdict::pass;
            cell.state = failed ? HtmlCellState::failed : HtmlCellState::pass;
            if (failed) cell.verdict = record->first_failure_brief;
            // `shown` holds indexes into `cases`, so only the cases picked for display are copied,
            // in the order they were picked.
            for (std::size_t shown : record->shown) cell.shown.push_back(html_case(record->cases[shown]));
        }
    }
    for (const SkippedFile& skipped : report.skipped)
        page.skipped.push_back({.file = skipped.shown_name(), .reason = skipped.reason});
    return page;
}

LearnerSummary learner_summary(const Report& report, const std::string& learner) {
    LearnerSummary summary{.learner = learner, .programs = {}};
    for (const std::string& program : report.program_names) {
        ProgramSummary& entry = summary.programs.emplace_back();
        entry.program = program;
        entry.max_points = report.points ? report.points->of(program) : 1;
        const ProgramRecord* record = report.find(learner, program);
        if (!record) continue;
        entry.candidate_file = record->result->candidate_file;
        // The folder comes from the first candidate file whose path has a parent. A bare file name
        // gives an empty one, and the next program's file is tried.
        if (summary.folder.empty()) summary.folder = fs::path(entry.candidate_file).parent_path().string();
        entry.cases_total = record->judged;
        entry.cases_passed = passed_cases(*record);
        entry.verdict = record->first_failure;
        // The message is the text of the first case picked for display; with none picked it is
        // left as it was made.
        if (!record->shown.empty()) entry.message = record->cases[record->shown.front()].text;
        entry.seconds = record->total_seconds;
        entry.points = score(entry.max_points, entry.cases_passed, entry.cases_total, report.partial);
    }
    return summary;
}

// A program's worth is added before the check for a record, the rest after it. Of three programs
// worth 1 point each, two handed in and one of these without a failed case, the totals are 3
// points possible, 2 handed in and 1 passed.
LearnerTotals learner_totals(const Report& report, const LearnerSummary& summary) {
    LearnerTotals totals;
    for (const ProgramSummary& program : summary.programs) {
        totals.points_possible += program.max_points;
        const ProgramRecord* record = report.find(summary.learner, program.program);
        if (!record) continue;
        totals.points += program.points;
        ++totals.programs_handed_in;
        totals.programs_passed += record->failed == 0;
        totals.cases += program.cases_total;
        totals.cases_passed += program.cases_passed;
    }
    return totals;
}

void write_html_report(std::ostream& out, const Report& report) {
    write_html(out, html_class(report));
}

void write_gradescope_learner(std::ostream& out, const Report& report, const std::string& learner) {
    write_gradescope(out, learner_summary(report, learner));
}

void write_classroom_learner(std::ostream& out, const Report& report, const std::string& learner) {
    write_classroom(out, learner_summary(report, learner));
}

void write_gradescope_report(std::ostream& out, const Report& report) {
    // The learner is settled before the writer is entered, so a report that does not hold exactly
    // one throws with nothing written to `out`.
    write_gradescope_learner(out, report, only_learner(report));
}

void write_classroom_report(std::ostream& out, const Report& report) {
    write_classroom_learner(out, report, only_learner(report));
}

}  // namespace check
