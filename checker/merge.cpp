/*
 * Parses one report at a time into a shared MergedRun, so the caller passes the same run to each
 * read_json_report call and then calls finish_merge once. Within a report, records are grouped by
 * their "pair" number, and case_of turns each one into a CaseResult. Finished groups are appended
 * to the run's results only after the whole report has been read. The seed and the pair numbers
 * carry over between reports: a differing seed or a repeated pair stops the merge with a
 * MergeError.
 */
#include "merge.hpp"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "escape.hpp"
#include "json_forms.hpp"

namespace check {

namespace {

using nlohmann::json;

Verdict verdict_of(const std::string& name) {
    std::optional<Verdict> verdict = verdict_named(name);
    if (!verdict) throw MergeError("no verdict is named \"" + shown_name(name) + "\"");
    return *verdict;
}

// Fields read with at() are required, and a missing one throws a json exception that
// read_json_report turns into a MergeError. Those read with value() or behind contains() may be
// absent and then keep their defaults.
CaseResult case_of(const json& record) {
    CaseResult c;
    c.program = record.at("program");
    c.input.id = record.at("id");
    c.input.exercises = record.value("exercises", "");
    // A null input means the case had no data file, while an empty string is a data file of zero
    // bytes.
    c.input.no_data_file = record.at("input").is_null();
    if (!c.input.no_data_file) c.input.bytes = record.at("input");
    c.input.generated = record.at("generated");
    c.input.kind = record.at("suite_choice") ? CaseClass::suite_choice : CaseClass::specified;
    c.input.status_fixed = record.at("status_fixed");
    c.expected = record.at("expected");
    c.actual = record.at("actual");
    c.judgement = {.verdict = verdict_of(record.at("verdict")), .cause = record.at("cause")};
    if (record.contains("open_difference")) {
        const json& open = record.at("open_difference");
        c.open_difference = {.verdict = verdict_of(open.at("verdict")), .cause = open.at("cause")};
    }
    c.shrunk_from = record.value("shrunk_from", "");
    c.outputs_cut = record.value("outputs_cut", false);
    c.at_terminal = record.value("at_terminal", false);
    if (record.contains("prompt")) c.prompt = record.at("prompt");
    return c;
}

// Shards with other seeds judged other cases: joined, they would be no run.
void take_seed(MergedRun& run, std::uint64_t seed, const std::string& name) {
    // Tested as an optional, not by value, so a seed of 0 counts as named.
    if (!run.seed) {
        run.seed = seed;
        run.seed_report = name;
    } else if (*run.seed != seed) {
        throw MergeError(name + ": seed " + std::to_string(seed) + ", but " + run.seed_report + ": seed " +
                         std::to_string(*run.seed) + ": the shards of one run share one --seed");
    }
}

// One pair while its report is read. Shown cases wait here with their places, since records may
// arrive in another order than they were shown.
struct Pair {
    ProgramResult result;
    std::vector<std::pair<std::size_t, CaseResult>> shown;  // by place among the shown
};

}  // namespace

void read_json_report(std::istream& in, const std::string& name, MergedRun& run) {
    json records;
    try {
        records = json::parse(in);
    } catch (const json::exception& error) {
        // The parser's message can quote the input, so it is escaped like a name.
        throw MergeError(name + ": not JSON: " + shown_name(error.what()));
    }
    restore_bytes(records);
    if (!records.is_array()) throw MergeError(name + ": not a JSON report of suite-check (an array of cases)");
    std::map<std::size_t, Pair> pairs;
    bool names_seed = false;
    try {
        for (const json& record : records) {
            std::size_t order = record.at("pair");
            Pair& pair = pairs[order];
            ProgramResult& result = pair.result;
            // An empty program marks a pair just created by the map, so its first record fills in
            // what its cases share.
            if (result.program.empty()) {
                result.program = record.at("program");
                result.learner = record.at("learner");
                result.candidate_file = record.at("candidate_file");
                result.order = order;
                result.candidate.path = record.at("candidate").at("path");
                result.candidate.argv = record.at("candidate").at("argv").get<std::vector<std::string>>();
            }
            if (record.contains("seed")) {
                take_seed(run, record.at("seed"), name);
                names_seed = true;
            }
            CaseResult c = case_of(record);
            if (record.contains("rerun_options")) {
                run.rerun_options = record.at("rerun_options").get<std::vector<std::string>>();
                run.suite_check = record.at("suite_check");
                run.output_limit_bytes = record.value("output_limit_bytes", run.output_limit_bytes);
            }
            if (record.contains("learners") && run.learners.empty())
                run.learners = record.at("learners").get<std::vector<std::string>>();
            if (record.contains("skipped") && run.skipped.empty())
                run.skipped = record.at("skipped").get<std::vector<SkippedFile>>();
            // Copied before the move below: a shown case that was not shrunk belongs in both
            // lists, a shrunk one only among the shown.
            if (record.contains("shown")) pair.shown.emplace_back(record.at("shown"), c);
            if (c.shrunk_from.empty()) result.cases.push_back(std::move(c));
        }
    } catch (const json::exception& error) {
        throw MergeError(name + ": a case is not as suite-check writes it: " + shown_name(error.what()));
    }
    // An empty array passes without a seed, as it has no record to carry one.
    if (!records.empty() && !names_seed) throw MergeError(name + ": names no seed, which every part of a run states");
    // Map keys are unique, so a match in the run's results comes from a report read earlier.
    for (auto& [order, pair] : pairs) {
        if (std::any_of(run.results.begin(), run.results.end(),
                        [&](const ProgramResult& r) { return r.order == order; }))
            throw MergeError(name + ": " + shown_name(pair.result.learner) + (pair.result.learner.empty() ? "" : " ") +
                             shown_name(pair.result.program) +
                             " is in another report too: are these shards of one run?");
        std::sort(pair.shown.begin(), pair.shown.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& shown : pair.shown) pair.result.shown.push_back(std::move(shown.second));
        run.results.push_back(std::move(pair.result));
    }
}

void finish_merge(MergedRun& run) {
    // Reports holding pairs 2 and 7, then 4, leave the results as 2, 7, 4; this makes them 2, 4,
    // 7. No two orders are equal, so an unstable sort is enough.
    std::sort(run.results.begin(), run.results.end(),
              [](const ProgramResult& a, const ProgramResult& b) { return a.order < b.order; });
}

}  // namespace check
