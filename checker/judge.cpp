#include "judge.hpp"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "parallel.hpp"
#include "shrink.hpp"

namespace check {

namespace {

bool data_file_program(const catalog::Program& program) {
    return program.input == catalog::Input::data_file;
}

bool reads_standard_input(const catalog::Program& program) {
    return program.input != catalog::Input::data_file && program.input != catalog::Input::nothing;
}

// A data-file program's working directory holds the case's ucenici.txt,
// or nothing when the case is a missing file.
std::vector<File> files_of(const Case& input) {
    if (input.no_data_file) return {};
    return {{.name = std::string(catalog::data_file_name), .contents = input.bytes}};
}

std::string cache_key(const Case& input) {
    return (input.no_data_file ? "-" : "+") + input.bytes;
}

// Failures told apart in the report: by verdict and cause, and by whether
// the reference answered or rejected, since a fault in the answer and one
// in the rejection are two faults.
std::string kind_of_failure(const CaseResult& result) {
    return verdict_name(result.judgement.verdict) + "/" + result.judgement.cause + "/" +
           std::to_string(result.expected.exit_code) + "/" + std::to_string(result.expected.signal);
}

// An input as a person types it: a line at a time, its newline the Enter key.
std::vector<std::string> typed_lines(const std::string& input) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = std::min(input.find('\n', start), input.size());
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The bytes of output all references together cache at most: each input's
// result serves the whole class, but the cache must not grow with the cases
// and programs.
constexpr std::size_t cached_output = 64 << 20;
std::atomic<std::size_t> cached_bytes{0};

// A string's bytes, its spare capacity given back.
void cut_to(std::string& bytes, std::size_t size) {
    if (bytes.size() <= size) return;
    bytes.resize(size);
    bytes.shrink_to_fit();
}

}  // namespace

std::size_t ProgramResult::failed() const {
    std::size_t count = 0;
    for (const CaseResult& result : cases) count += result.passed() ? 0 : 1;
    return count;
}

Reference::Reference(const catalog::Program& program, Command command, const Limits& limits)
    : program_(program), command_(std::move(command)), limits_(limits) {
    if (!reads_standard_input(program)) return;  // so it cannot prompt
    Screen screen = run_at_terminal(command_, "", limits_, "");
    if (screen.waited) prompt_ = screen.text;
}

Outcome Reference::run(const Case& input) {
    std::string key = cache_key(input);
    {
        std::lock_guard lock(mutex_);
        auto found = results_.find(key);
        if (found != results_.end()) return *found->second;
    }
    Outcome outcome;
    if (data_file_program(program_)) {
        outcome = run_piped(command_, "", files_of(input), limits_);
    } else {
        outcome = run_piped(command_, input.bytes, "", limits_);
    }
    // A large output is not cached: large pictures would otherwise hold the
    // output limit many times over.
    if (outcome.output.size() <= kept_output_bytes) {
        std::lock_guard lock(mutex_);
        std::size_t size = key.size() + outcome.output.size() + outcome.error_output.size();
        if (cached_bytes + size <= cached_output && results_.emplace(key, std::make_unique<Outcome>(outcome)).second)
            cached_bytes += size;
    }
    return outcome;
}

Typing Reference::typed(const std::vector<std::string>& lines) {
    {
        std::lock_guard lock(mutex_);
        auto found = typed_.find(lines);
        if (found != typed_.end()) return found->second;
    }
    Typing typing = type_at_terminal(command_, "", limits_, lines);
    std::lock_guard lock(mutex_);
    return typed_.emplace(lines, std::move(typing)).first->second;
}

Judge::Judge(Reference& reference, Command candidate, const Settings& settings)
    : reference_(reference), candidate_(std::move(candidate)), settings_(settings) {}

CaseResult Judge::run(const Case& input) {
    LargeOutputScope scope;  // until both outputs are compared and cut
    const catalog::Program& program = reference_.program();
    CaseResult result;
    result.program = std::string(program.name);
    result.input = classified(program, input);
    result.expected = reference_.run(input);
    if (data_file_program(program)) {
        result.actual = run_piped(candidate_, "", files_of(input), settings_.limits);
    } else {
        result.actual = run_piped(candidate_, input.bytes, "", settings_.limits);
    }
    const std::string& expected = result.expected.output;
    bool rejected = expected.ends_with("-1") || expected.ends_with("-1\n") || expected.ends_with("-1 \n");
    Rules rules{.open = result.input.kind == CaseClass::suite_choice && !settings_.strict,
                .status_fixed = result.input.status_fixed,
                .status_significant = settings_.strict || status_significant(program, rejected)};
    result.judgement = compare_runs(result.expected, result.actual, result.prompt, rules);
    if (rules.open) {
        Judgement strict = compare_runs(result.expected, result.actual, result.prompt);
        if (result.passed()) result.open_difference = strict;
    }
    if (result.passed() && std::max(result.expected.output.size(), result.actual.output.size()) > kept_output_bytes) {
        cut_to(result.expected.output, kept_output_bytes);
        cut_to(result.actual.output, kept_output_bytes);
        result.outputs_cut = true;
    }
    return result;
}

CaseResult Judge::at_terminal(const Case& input) {
    CaseResult result;
    result.program = std::string(reference_.program().name);
    result.input = input;
    result.input.id = "terminal";
    result.at_terminal = true;
    if (!reference_.prompt().empty()) {
        result.prompt.checked = true;
        result.prompt.expected = reference_.prompt();
        const Screen& screen = result.prompt.screen =
            run_at_terminal(candidate_, "", settings_.limits, reference_.prompt());
        result.expected.output = reference_.prompt();
        result.actual = outcome_at_terminal(screen.text, screen.stop);
    }
    // The answer is due only where the suite's own program gives it without
    // more input than the lines: one that waits for more sets no such due.
    std::vector<std::string> lines = typed_lines(input.bytes);
    Typing expected = reference_.typed(lines);
    if (expected.ended) {
        result.prompt.answer_checked = true;
        const Typing& typing = result.prompt.typing = type_at_terminal(candidate_, "", settings_.limits, lines);
        result.expected = outcome_at_terminal(expected.screen, expected.stop);
        result.actual = outcome_at_terminal(typing.screen, typing.stop);
    }
    result.judgement = judge_at_terminal(result.prompt);
    return result;
}

CaseResult Judge::shrink(const CaseResult& failing) {
    if (failing.at_terminal || settings_.shrink_budget <= 0 || failing.input.no_data_file ||
        failing.input.bytes.empty())
        return failing;
    CaseResult smallest = failing;
    // Each try of a case that runs into the time limit takes that long.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(4 * settings_.limits.wall_seconds);
    auto same_failure = [&](const std::string& text) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Case input = failing.input;
        input.bytes = text;
        CaseResult result = run(input);
        bool same = kind_of_failure(result) == kind_of_failure(failing);
        if (same) smallest = std::move(result);
        return same;
    };
    std::string reduced = check::shrink(failing.input.bytes, same_failure, settings_.shrink_budget);
    if (reduced != failing.input.bytes) smallest.shrunk_from = failing.input.bytes;
    return smallest;
}

namespace {

// The judges from `first` on whose cases together keep every thread busy
// for a while: the next batch judged at once.
std::size_t batch_end(std::size_t first, const CaseLists& cases, int jobs) {
    std::size_t wanted = 16 * static_cast<std::size_t>(std::max(1, jobs)), held = 0, end = first;
    while (end < cases.size() && held < wanted) held += cases[end++]->size() + 1;
    return end;
}

void judge_batch(std::vector<Judge>& judges, const CaseLists& cases, const Settings& settings, std::size_t first,
                 std::size_t end, const std::function<void(ProgramResult&&)>& finished,
                 const std::function<void(std::size_t)>& case_done) {
    std::vector<ProgramResult> results(end - first);
    std::vector<std::pair<std::size_t, std::size_t>> tasks;
    for (std::size_t j = first; j < end; ++j) {
        ProgramResult& result = results[j - first];
        result.program = std::string(judges[j].reference().program().name);
        result.candidate = judges[j].candidate();
        bool terminal = reads_standard_input(judges[j].reference().program()) && !(*cases[j]).empty();
        result.cases.resize((*cases[j]).size() + (terminal ? 1 : 0));
        for (std::size_t c = 0; c < result.cases.size(); ++c) tasks.emplace_back(j, c);
    }
    // The index one past the cases stands for the run at a terminal.
    parallel_for(tasks.size(), settings.jobs, [&](std::size_t t) {
        auto [j, c] = tasks[t];
        results[j - first].cases[c] =
            c < (*cases[j]).size() ? judges[j].run((*cases[j])[c]) : judges[j].at_terminal((*cases[j]).front());
        if (case_done) case_done(j);
    });

    // One case for each verdict and cause: a generated one if any, as it has
    // the most to lose by shrinking.
    std::vector<std::pair<std::size_t, const CaseResult*>> chosen;
    for (std::size_t j = first; j < end; ++j) {
        std::vector<std::pair<std::string, const CaseResult*>> kinds;
        for (const CaseResult& result : results[j - first].cases) {
            if (result.passed()) continue;
            std::string kind = kind_of_failure(result);
            auto found = std::find_if(kinds.begin(), kinds.end(), [&](auto& k) { return k.first == kind; });
            if (found == kinds.end()) {
                if (static_cast<int>(kinds.size()) < settings.shown_per_program) kinds.emplace_back(kind, &result);
            } else if (!found->second->input.generated && result.input.generated) {
                found->second = &result;
            }
        }
        for (auto& kind : kinds) chosen.emplace_back(j, kind.second);
    }
    std::vector<CaseResult> shrunk(chosen.size());
    parallel_for(chosen.size(), settings.jobs,
                 [&](std::size_t i) { shrunk[i] = judges[chosen[i].first].shrink(*chosen[i].second); });
    for (std::size_t i = 0; i < chosen.size(); ++i)
        results[chosen[i].first - first].shown.push_back(std::move(shrunk[i]));
    // A failing case that is not shown keeps the start of its outputs, as a
    // passing one does: its verdict and cause are what is reported of it.
    for (ProgramResult& result : results)
        for (CaseResult& c : result.cases) {
            bool shown = std::any_of(chosen.begin(), chosen.end(), [&](auto& pick) { return pick.second == &c; });
            if (shown || c.passed() || std::max(c.expected.output.size(), c.actual.output.size()) <= kept_output_bytes)
                continue;
            cut_to(c.expected.output, kept_output_bytes);
            cut_to(c.actual.output, kept_output_bytes);
            c.outputs_cut = true;
        }
    for (ProgramResult& result : results) finished(std::move(result));
}

}  // namespace

void judge_each(std::vector<Judge>& judges, const CaseLists& cases, const Settings& settings,
                const std::function<void(ProgramResult&&)>& finished,
                const std::function<void(std::size_t)>& case_done) {
    for (std::size_t first = 0; first < judges.size();) {
        std::size_t end = batch_end(first, cases, settings.jobs);
        judge_batch(judges, cases, settings, first, end, finished, case_done);
        first = end;
    }
}

std::vector<ProgramResult> judge_all(std::vector<Judge>& judges, const std::vector<std::vector<Case>>& cases,
                                     const Settings& settings, const std::function<void(std::size_t)>& case_done) {
    std::vector<ProgramResult> results;
    CaseLists lists;
    for (const std::vector<Case>& list : cases) lists.push_back(&list);
    judge_each(
        judges, lists, settings, [&](ProgramResult&& result) { results.push_back(std::move(result)); }, case_done);
    return results;
}

ProgramResult not_compiled(const std::string& program, const std::string& diagnostics) {
    ProgramResult result;
    result.program = program;
    CaseResult& failed = result.cases.emplace_back();
    failed.program = program;
    failed.input.id = "compile";
    failed.actual.error_output = diagnostics;
    failed.judgement = {.verdict = Verdict::compile_error, .cause = ""};
    result.shown.push_back(failed);
    return result;
}

}  // namespace check
