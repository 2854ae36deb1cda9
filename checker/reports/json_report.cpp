// The JSON report: one object, written as each program is judged. Its head
// is the run (what a grade is given again from), then every case, then a
// summary per pair and per learner. A passing case keeps its input and its
// figures only, so that the report grows with the failures; a failing one
// keeps all that merging shards needs to write every report again.
// docs/report.schema.json describes it.

#include <algorithm>
#include <nlohmann/json.hpp>

#include "class_reports.hpp"
#include "json_forms.hpp"
#include "report_writers.hpp"

namespace check {

using nlohmann::json;

namespace {

// Outputs and names are bytes, not always UTF-8: kept exactly, and the text
// all ASCII, so that a terminal that shows it obeys nothing.
std::string dumped(json value) {
    keep_bytes(value);
    return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

const ReportContext& context_of(const Report& report) {
    static const ReportContext none;
    return report.context ? *report.context : none;
}

void json_begin(std::ostream& out, const Report& report) {
    const ReportContext& context = context_of(report);
    json run = context.facts;
    run["options"] = context.rerun_options;
    run["seed"] = context.settings ? json(context.settings->seed) : json(nullptr);
    run["suite_check"] = context.suite_check;
    run["output_limit_bytes"] = context.settings ? json(context.settings->limits.output_bytes) : json(nullptr);
    // A class's learners: those with no candidate have no case of their own,
    // and merged shards must still show them.
    run["learners"] = context.learners;
    run["skipped"] = context.skipped;
    out << "{\"" << json_report_keys[0] << "\":" << json_report_version << ",\n\"" << json_report_keys[1]
        << "\":" << dumped(std::move(run)) << ",\n\"" << json_report_keys[2] << "\":[";
}

void json_program(std::ostream& out, const ProgramRecord& program, ProgramStream& stream) {
    for_each_case(program, [&](const CaseRecord& record) {
        out << (stream.cases++ ? ",\n" : "\n") << dumped(case_json(record, program));
    });
    ++stream.programs;
}

json pair_json(const ProgramRecord& record, const ProgramSummary& summary) {
    const ProgramResult& result = *record.result;
    return {{"pair", result.order},
            {"learner", result.learner},
            {"program", result.program},
            {"candidate_file", result.candidate_file},
            {"candidate", {{"path", result.candidate.path}, {"argv", result.candidate.argv}}},
            {"cases", record.judged},
            {"verdicts", record.verdict_counts},
            {"points", summary.points},
            {"points_possible", summary.max_points}};
}

void json_end(std::ostream& out, const ProgramStream&, const Report& report) {
    json learners = json::array();
    std::string pairs;
    for (const std::string& learner : report.learners) {
        LearnerSummary summary = learner_summary(report, learner);
        for (const ProgramSummary& program : summary.programs)
            if (const ProgramRecord* record = report.find(learner, program.program))
                pairs += (pairs.empty() ? "\n" : ",\n") + dumped(pair_json(*record, program));
        LearnerTotals totals = learner_totals(report, summary);
        learners.push_back({{"learner", learner},
                            {"points", totals.points},
                            {"points_possible", totals.points_possible},
                            {"programs_handed_in", totals.programs_handed_in},
                            {"programs_passed", totals.programs_passed},
                            {"cases", totals.cases},
                            {"cases_passed", totals.cases_passed}});
    }
    out << "\n],\n\"" << json_report_keys[3] << "\":[" << pairs << "\n],\n\"" << json_report_keys[4]
        << "\":" << dumped(std::move(learners)) << "}\n";
}

}  // namespace

const StreamingWriter json_writer{json_begin, json_program, json_end};

json case_json(const CaseRecord& record, const ProgramRecord& program) {
    const CaseResult& c = *record.result;
    json entry{{"pair", program.result->order},
               {"id", c.input.id},
               {"input", c.input.no_data_file ? json(nullptr) : json(c.input.bytes)}};
    // Typed at a terminal: the outputs are the two screens.
    if (c.at_terminal) entry["at_terminal"] = true;
    if (c.open_difference.verdict != Verdict::pass)
        entry["open_difference"] = {{"verdict", verdict_name(c.open_difference.verdict)},
                                    {"cause", c.open_difference.cause}};
    if (c.passed()) {
        entry.update({{"seconds", c.actual.seconds},
                      {"cpu_seconds", c.actual.cpu_seconds},
                      {"peak_memory_bytes", c.actual.peak_memory_bytes}});
        return entry;
    }
    entry.update({{"case", record.name},
                  {"exercises", c.input.exercises},
                  {"input_is_data_file", record.data_file},
                  {"generated", c.input.generated},
                  {"suite_choice", c.input.kind == CaseClass::suite_choice},
                  {"status_fixed", c.input.status_fixed},
                  {"verdict", verdict_name(c.judgement.verdict)},
                  {"cause", c.judgement.cause},
                  {"rerun", record.rerun}});
    // A case not run has no outcome of either side.
    if (c.judgement.verdict != Verdict::not_run) entry.update({{"expected", c.expected}, {"actual", c.actual}});
    if (!c.shrunk_from.empty()) entry["shrunk_from"] = c.shrunk_from;
    // A case not shown, with large outputs, keeps only their first 64 KiB.
    if (c.outputs_cut) entry["outputs_cut"] = true;
    if (c.prompt.checked) entry["screen_when_waiting"] = c.prompt.screen.text;
    if (c.prompt.checked || c.prompt.answer_checked) entry["prompt"] = c.prompt;
    std::size_t index = static_cast<std::size_t>(&record - program.cases.data());
    auto shown = std::find(program.shown.begin(), program.shown.end(), index);
    if (shown != program.shown.end()) entry["shown"] = shown - program.shown.begin();
    return entry;
}

}  // namespace check
