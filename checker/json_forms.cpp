/*
 * Turns an Outcome into a JSON object and back, both directions walking one list of keys and
 * fields, so that a field added to the list is written and read alike.
 */
#include "json_forms.hpp"

namespace check {

namespace {

// Every field of an outcome with its key, for `visit(key, field)`.
template <class Side, class Visit>
void outcome_fields(Side& outcome, Visit visit) {
    visit("output", outcome.output);
    visit("error_output", outcome.error_output);
    visit("error_output_cut", outcome.error_output_cut);
    visit("status", outcome.exit_code);
    visit("signal_number", outcome.signal);
    visit("timed_out", outcome.timed_out);
    visit("cpu_time_limited", outcome.cpu_time_limited);
    visit("waiting_for_input", outcome.waiting_for_input);
    visit("output_limited", outcome.output_limited);
    visit("memory_limited", outcome.memory_limited);
    visit("file_size_limited", outcome.file_size_limited);
    visit("process_limited", outcome.process_limited);
    visit("seconds", outcome.seconds);
    visit("cpu_seconds", outcome.cpu_seconds);
    visit("peak_memory_bytes", outcome.peak_memory_bytes);
}

}  // namespace

void to_json(nlohmann::json& side, const Outcome& outcome) {
    // Whatever `side` held before is dropped.
    side = nlohmann::json::object();
    outcome_fields(outcome, [&](const char* key, const auto& field) { side[key] = field; });
    // Written beside the list because it is derived: signal 0 gives null, another its name.
    // Reading back ignores this key and takes the signal from "signal_number".
    side["signal"] = outcome.signal ? nlohmann::json(signal_name(outcome.signal)) : nlohmann::json(nullptr);
}

void from_json(const nlohmann::json& side, Outcome& outcome) {
    // at() throws on a missing key, leaving the fields listed before it already overwritten.
    outcome_fields(outcome, [&](const char* key, auto& field) { side.at(key).get_to(field); });
}

}  // namespace check
