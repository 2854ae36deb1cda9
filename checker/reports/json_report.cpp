// The JSON report: one array, a record per case, written as each program is
// judged; it holds all that merging shards needs to write every report again.

#include <algorithm>
#include <nlohmann/json.hpp>

#include "json_forms.hpp"
#include "report_writers.hpp"

namespace check {

using nlohmann::json;

namespace {

void json_begin(std::ostream& out) {
    out << "[";
}

void json_program(std::ostream& out, const ProgramRecord& program, ProgramStream& stream) {
    for (const CaseRecord& record : program.cases) {
        json entry = case_json(record, program);
        // A class's learners, on its first case: those with no candidate have
        // no case of their own, and merged shards must still show them.
        const std::vector<std::string>& learners = program.context->learners;
        if (stream.cases == 0 && std::any_of(learners.begin(), learners.end(), [](auto& l) { return !l.empty(); }))
            entry["learners"] = learners;
        // The seed, on the first case too: merged shards must share it.
        if (stream.cases == 0 && program.context->settings) entry["seed"] = program.context->settings->seed;
        // What was not judged, on the first case too, for merged shards.
        if (stream.cases == 0 && !program.context->skipped.empty()) entry["skipped"] = program.context->skipped;
        // Outputs and names are bytes, not always UTF-8: kept exactly, and the
        // text all ASCII, so that a terminal that shows it obeys nothing.
        keep_bytes(entry);
        out << (stream.cases++ ? ",\n" : "\n") << entry.dump(-1, ' ', true, json::error_handler_t::replace);
    }
    ++stream.programs;
}

void json_end(std::ostream& out, const ProgramStream&) {
    out << "\n]\n";
}

}  // namespace

const StreamingWriter json_writer{json_begin, json_program, json_end};

json case_json(const CaseRecord& record, const ProgramRecord& program) {
    const CaseResult& c = *record.result;
    json entry{{"learner", program.result->learner},
               {"candidate_file", program.result->candidate_file},
               {"pair", program.result->order},
               {"program", c.program},
               {"case", record.name},
               {"id", c.input.id},
               {"exercises", c.input.exercises},
               {"input", c.input.no_data_file ? json(nullptr) : json(c.input.bytes)},
               {"input_is_data_file", record.data_file},
               {"generated", c.input.generated},
               {"suite_choice", c.input.kind == CaseClass::suite_choice},
               {"status_fixed", c.input.status_fixed},
               {"expected", c.expected},
               {"actual", c.actual},
               {"verdict", verdict_name(c.judgement.verdict)},
               {"cause", c.judgement.cause},
               {"candidate", {{"path", program.result->candidate.path}, {"argv", program.result->candidate.argv}}}};
    if (c.open_difference.verdict != Verdict::pass)
        entry["open_difference"] = {{"verdict", verdict_name(c.open_difference.verdict)},
                                    {"cause", c.open_difference.cause}};
    if (!c.shrunk_from.empty()) entry["shrunk_from"] = c.shrunk_from;
    // A case not shown, with large outputs, keeps only their first 64 KiB.
    if (c.outputs_cut) entry["outputs_cut"] = true;
    // Typed at a terminal: the outputs are the two screens.
    if (c.at_terminal) entry["at_terminal"] = true;
    if (c.prompt.checked) entry["screen_when_waiting"] = c.prompt.screen.text;
    if (c.prompt.checked || c.prompt.answer_checked) entry["prompt"] = c.prompt;
    std::size_t index = static_cast<std::size_t>(&record - program.cases.data());
    auto shown = std::find(program.shown.begin(), program.shown.end(), index);
    if (shown != program.shown.end()) entry["shown"] = shown - program.shown.begin();
    if (!c.passed()) {
        // What the report of this case is made from besides the case itself,
        // so that merged shards show it the same.
        const ReportContext& context = *program.context;
        entry["rerun"] = record.rerun;
        entry["suite_check"] = context.suite_check;
        entry["rerun_options"] = context.rerun_options;
        if (context.settings) entry["output_limit_bytes"] = context.settings->limits.output_bytes;
    }
    return entry;
}

}  // namespace check
