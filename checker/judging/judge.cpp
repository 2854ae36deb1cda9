#include "judge.hpp"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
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

// The runs a case is given at most where each meets the wall clock with
// its CPU time under half its limit: it waited rather than computed, or the
// machine's load kept it from a CPU. A program that waits for ever fails
// every try; one held back by a burst of load is not failed for it.
constexpr int wall_clock_tries = 2;

bool held_back_by_the_clock(const Outcome& outcome, const Limits& limits) {
    return outcome.stop == Stop::wall_limit && outcome.cpu_seconds < limits.cpu_seconds / 2;
}

// `command` run on the case, as `program` takes its input.
Outcome run_case(const catalog::Program& program, const Command& command, const Case& input, const Limits& limits) {
    for (int tries = 1;; ++tries) {
        Outcome outcome = data_file_program(program) ? run_piped(command, "", files_of(input), limits)
                                                     : run_piped(command, input.bytes, "", limits);
        if (tries == wall_clock_tries || !held_back_by_the_clock(outcome, limits)) return outcome;
    }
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

// Why a run typed at a terminal did not end by itself.
std::string not_ended(const Typing& typing) {
    return typing.started ? "still waited for input" : "could not be started";
}

// The memory all references' cached results together take at most: each
// input's result serves the whole class, but the cache must not grow with
// the cases and programs. A default run's every input (57 programs of some
// 290 cases) takes about 10 MiB.
constexpr std::size_t cached_memory = 12 << 20;
std::atomic<std::size_t> cached_bytes{0};

// The memory a copy of `outcome` takes in the cache: its strings, itself and
// the map's node, each block with the few bytes the allocator adds to it.
std::size_t cached_size(const std::string& key, const Outcome& outcome) {
    constexpr std::size_t node = 4 * sizeof(void*) + sizeof(std::string) + sizeof(std::unique_ptr<Outcome>);
    constexpr std::size_t blocks = 5, per_block = 16;
    return node + sizeof(Outcome) + key.size() + outcome.output.size() + outcome.error_output.size() +
           blocks * per_block;
}

// A string's bytes, its spare capacity given back.
void cut_to(std::string& bytes, std::size_t size) {
    if (bytes.size() <= size) return;
    bytes.resize(size);
    bytes.shrink_to_fit();
}

}  // namespace

CountedCase counted_case(const CaseResult& passing) {
    return {.id = passing.input.id,
            .input = passing.input.bytes,
            .no_data_file = passing.input.no_data_file,
            .at_terminal = passing.at_terminal,
            .seconds = passing.actual.seconds,
            .cpu_seconds = passing.actual.cpu_seconds,
            .peak_memory_bytes = passing.actual.peak_memory_bytes,
            .open_difference = passing.open_difference};
}

CaseResult passing_case(const CountedCase& counted, const std::string& program) {
    CaseResult result;
    result.program = program;
    result.input = {.id = counted.id, .bytes = counted.input, .no_data_file = counted.no_data_file};
    result.at_terminal = counted.at_terminal;
    result.actual.seconds = counted.seconds;
    result.actual.cpu_seconds = counted.cpu_seconds;
    result.actual.peak_memory_bytes = counted.peak_memory_bytes;
    result.open_difference = counted.open_difference;
    return result;
}

std::size_t ProgramResult::failed() const {
    std::size_t count = 0;
    for (const CaseResult& result : cases) count += result.passed() ? 0 : 1;
    return count;
}

Reference::Reference(const catalog::Program& program, Command command, const Limits& limits)
    : program_(program), command_(std::move(command)), limits_(limits) {
    command_.suites_own = true;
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
    Outcome outcome = run_case(program_, command_, input, limits_);
    // A large output is not cached: large pictures would otherwise hold the
    // output limit many times over.
    if (outcome.output.size() <= kept_output_bytes) {
        std::size_t size = cached_size(key, outcome);
        std::lock_guard lock(mutex_);
        if (cached_bytes + size <= cached_memory && results_.emplace(key, std::make_unique<Outcome>(outcome)).second)
            cached_bytes += size;
    }
    return outcome;
}

Typed Reference::typed(const std::vector<std::string>& lines) {
    {
        std::lock_guard lock(mutex_);
        auto found = typed_.find(lines);
        if (found != typed_.end()) return found->second;
    }
    Typed typed{.lines = lines, .typing = type_at_terminal(command_, "", limits_, lines)};
    if (typed.typing.waited_after_last_line) {
        typed.lines.push_back(further_line);
        typed.typing = type_at_terminal(command_, "", limits_, typed.lines);
    }
    // Stopped at a limit, it is judged as a piped run that meets one; one
    // that still waits, or never started, leaves no screen to judge by.
    if (!typed.typing.started || typed.typing.waited_after_last_line)
        throw std::runtime_error("the terminal case of " + std::string(program_.name) +
                                 " cannot be judged: the suite's own program, typed its input a line at a time" +
                                 (typed.lines.size() > lines.size() ? " and a further line, " : ", ") +
                                 not_ended(typed.typing));
    std::lock_guard lock(mutex_);
    return typed_.emplace(lines, std::move(typed)).first->second;
}

Judge::Judge(Reference& reference, Command candidate, const Settings& settings)
    : reference_(reference), candidate_(std::move(candidate)), settings_(settings) {}

CaseResult Judge::run(const Case& input) {
    LargeOutputScope scope;  // until both outputs are compared and cut
    CaseResult result = run_whole(input);
    // A failing case too: the batch holds many, and the few shown are run
    // again. Not one stopped at the time limit, which is shown as it is
    // rather than cost a wall limit again: a candidate has only a few.
    if (result.judgement.verdict != Verdict::time_limit &&
        std::max(result.expected.output.size(), result.actual.output.size()) > kept_output_bytes) {
        cut_to(result.expected.output, kept_output_bytes);
        cut_to(result.actual.output, kept_output_bytes);
        result.outputs_cut = true;
    }
    return result;
}

CaseResult Judge::run_whole(const Case& input) {
    LargeOutputScope scope;
    const catalog::Program& program = reference_.program();
    CaseResult result;
    result.program = std::string(program.name);
    result.input = classified(program, input);
    result.expected = reference_.run(input);
    result.actual = run_case(program, candidate_, input, settings_.limits);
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
    return result;
}

CaseResult Judge::at_terminal(const Case& input) {
    CaseResult result;
    result.program = std::string(reference_.program().name);
    result.input = classified(reference_.program(), input);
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
    // Typed what the suite's own program takes to answer and end, the
    // candidate's screen is due to be the same.
    Typed expected = reference_.typed(typed_lines(input.bytes));
    result.prompt.answer_checked = true;
    result.prompt.answer = expected.typing.screen;
    result.prompt.answer_lines = expected.typing.lines_typed;
    const Typing& typing = result.prompt.typing =
        type_at_terminal(candidate_, "", settings_.limits, expected.lines, /*follow_up_wait=*/true);
    result.expected = outcome_at_terminal(expected.typing.screen, expected.typing.stop);
    result.actual = outcome_at_terminal(typing.screen, typing.stop);
    Rules rules{.open = result.input.kind == CaseClass::suite_choice && !settings_.strict};
    result.judgement = compare_at_terminal(result.expected, result.actual, result.prompt, rules);
    if (rules.open && result.passed())
        result.open_difference = compare_at_terminal(result.expected, result.actual, result.prompt);
    return result;
}

CaseResult Judge::not_run(const Case& input, bool at_terminal) {
    CaseResult result;
    result.program = std::string(reference_.program().name);
    result.input = classified(reference_.program(), input);
    if (at_terminal) result.input.id = "terminal";
    result.at_terminal = at_terminal;
    result.judgement = {.verdict = Verdict::not_run,
                        .cause = "after " + std::to_string(time_limits_allowed) + " time limits"};
    return result;
}

CaseResult Judge::shrink(const CaseResult& failing) {
    // A time limit costs a wall limit a try; a case not run has nothing to shrink.
    CaseResult smallest = failing;
    if (failing.outputs_cut) {
        CaseResult whole = run_whole(failing.input);
        if (kind_of_failure(whole) == kind_of_failure(failing)) smallest = std::move(whole);
    }
    Verdict verdict = failing.judgement.verdict;
    if (failing.at_terminal || settings_.shrink_budget <= 0 || failing.input.no_data_file ||
        failing.input.bytes.empty() || verdict == Verdict::time_limit || verdict == Verdict::not_run)
        return smallest;
    // The tries together take at most four wall limits of CPU time: counted
    // in the runs' own time, not the clock's, the shrunk case is the same on
    // a busy machine as on a quiet one. The clock bounds only the tries of a
    // candidate that waits without computing, far past what a busy machine
    // adds to the others.
    const double cpu_budget = 4 * settings_.limits.wall_seconds;
    double cpu_spent = 0;
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(10 * settings_.limits.wall_seconds);
    bool ran_into_time_limit = false;  // then it stops: no try may cost a wall limit again
    auto same_failure = [&](const std::string& text) {
        if (ran_into_time_limit || cpu_spent > cpu_budget || std::chrono::steady_clock::now() > deadline) return false;
        Case input = failing.input;
        input.bytes = text;
        CaseResult result = run_whole(input);
        cpu_spent += result.actual.cpu_seconds + result.expected.cpu_seconds;
        ran_into_time_limit = is_time_limit(result.actual.stop);
        bool same = kind_of_failure(result) == kind_of_failure(failing);
        if (same) smallest = std::move(result);
        return same;
    };
    std::string reduced =
        shrink_input(reference_.program(), failing.input.bytes, same_failure, settings_.shrink_budget);
    if (reduced != failing.input.bytes) smallest.shrunk_from = failing.input.bytes;
    return smallest;
}

namespace {

// Enough cases for every thread to stay busy for a while.
std::size_t cases_per_batch(int jobs) {
    return 16 * static_cast<std::size_t>(std::max(1, jobs));
}

// The judges from `first` on whose cases together keep every thread busy
// for a while: the next batch judged at once. The batch grows past it only
// when a thread would otherwise wait (see CaseScheduler).
std::size_t batch_end(std::size_t first, const CaseLists& cases, int jobs) {
    std::size_t wanted = cases_per_batch(jobs), held = 0, end = first;
    while (end < cases.size() && held < wanted) held += cases[end++]->size() + 1;
    return end;
}

// Hands out the cases of a batch to the threads, judge by judge, each
// judge's in case order. A candidate that runs into the time limit costs
// the class a wall limit a case, so a judge has no more cases running at
// once than it may still run into the limit, plus one for each case it has
// finished in time: a candidate that blocks on every input holds at most
// `time_limits_allowed` threads. Once that many of its cases have run into
// the limit, the cases after the last of them are not started: whatever
// ends after, the cases not run are those after its time limits in case
// order (see not_run_after_time_limits()), which can only lie further
// forward. A thread that finds nothing it may start takes a judge from
// beyond the batch into it, while there is one, rather than wait.
class CaseScheduler {
public:
    struct Task {
        std::size_t judge = 0;
        std::size_t index = 0;  // the judge's cases, then one past them: the run at a terminal
        bool run = true;        // false: not run, after its judge's time limits
    };

    // The batch is [first, end), and may take judges up to `last` while
    // fewer than `most_run` of its cases have been run.
    CaseScheduler(std::size_t first, std::size_t end, std::size_t last, std::size_t most_run,
                  const std::function<std::size_t(std::size_t)>& tasks_of)
        : first_(first), last_(last), most_run_(most_run), tasks_of_(tasks_of) {
        while (end_ < end - first) admit();
    }

    // The next task, or nothing once every task of the batch is handed out.
    std::optional<Task> next() {
        std::unique_lock lock(mutex_);
        for (;;) {
            bool held_back = false;  // a judge has cases left that it may not start yet
            for (std::size_t j = 0; j < end_; ++j) {
                Judged& judged = judged_[j];
                if (judged.next == judged.count) continue;
                if (judged.time_limits >= time_limits_allowed)
                    return Task{.judge = first_ + j, .index = judged.next++, .run = false};
                if (judged.running < time_limits_allowed - judged.time_limits + judged.in_time) {
                    ++judged.running;
                    ++run_;
                    return Task{.judge = first_ + j, .index = judged.next++, .run = true};
                }
                held_back = true;
            }
            if (!held_back) return std::nullopt;
            if (first_ + end_ < last_ && run_ < most_run_) {
                admit();
                continue;
            }
            changed_.wait(lock);
        }
    }

    void done(const Task& task, bool timed_out) {
        if (!task.run) return;
        {
            std::lock_guard lock(mutex_);
            Judged& judged = judged_[task.judge - first_];
            --judged.running;
            ++(timed_out ? judged.time_limits : judged.in_time);
        }
        changed_.notify_all();
    }

    // One past the last judge of the batch, as it has grown.
    std::size_t end() {
        std::lock_guard lock(mutex_);
        return first_ + end_;
    }

private:
    struct Judged {
        std::size_t next = 0, count = 0;
        int running = 0, time_limits = 0, in_time = 0;
    };
    void admit() {
        judged_.push_back({.next = 0, .count = tasks_of_(first_ + end_)});
        ++end_;
    }

    std::size_t first_, last_, most_run_;
    std::size_t run_ = 0;  // cases handed out to be run
    std::function<std::size_t(std::size_t)> tasks_of_;
    std::deque<Judged> judged_;  // grows while tasks are handed out: its elements stay put
    std::size_t end_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
};

// A case that ran into the time limit where the reference did not: what
// leaves a judge's later cases unrun.
bool ran_into_time_limit(const CaseResult& result) {
    return result.judgement.verdict == Verdict::time_limit && is_time_limit(result.actual.stop);
}

// A judge's case as not run: `index` one past its cases is the run at a
// terminal, with the first case's input.
CaseResult not_run_case(Judge& judge, const CaseList& list, std::size_t index) {
    return judge.not_run(list[index < list.size() ? index : 0], index == list.size());
}

// A judge's cases as each ends, in its place: whole where it failed, else
// as the reports count and list it. A place is a pointer and a count, not a
// whole case, so that a judge of thousands of passing cases holds little
// more than their figures.
class JudgedCases {
public:
    explicit JudgedCases(std::size_t count) : whole_(count), counted_(count) {}
    // From any thread, each place once.
    void keep(std::size_t index, CaseResult&& result) {
        if (!result.passed()) {
            whole_[index] = std::make_unique<CaseResult>(std::move(result));
            return;
        }
        counted_[index] = counted_case(result);
        counted_[index].place = index;
    }
    // The cases after the judge's `time_limits_allowed`-th time limit, in
    // case order, are not run, those that ran meanwhile on other threads
    // too: which ran first depends on the threads and the machine's load,
    // the verdicts must not. Only a whole case can be a time limit.
    void not_run_after_time_limits(Judge& judge, const CaseList& list) {
        int time_limits = 0;
        for (std::size_t i = 0; i < whole_.size(); ++i) {
            if (time_limits >= time_limits_allowed)
                whole_[i] = std::make_unique<CaseResult>(not_run_case(judge, list, i));
            else if (whole_[i] && ran_into_time_limit(*whole_[i]))
                ++time_limits;
        }
    }
    void move_into(ProgramResult& result) {
        std::size_t whole =
            static_cast<std::size_t>(std::count_if(whole_.begin(), whole_.end(), [](auto& c) { return c != nullptr; }));
        result.cases.reserve(whole);
        result.counted.reserve(whole_.size() - whole);
        for (std::size_t i = 0; i < whole_.size(); ++i)
            if (whole_[i])
                result.cases.push_back(std::move(*whole_[i]));
            else
                result.counted.push_back(std::move(counted_[i]));
        whole_.clear();
        counted_.clear();
    }

private:
    std::vector<std::unique_ptr<CaseResult>> whole_;
    std::vector<CountedCase> counted_;
};

// Judges the batch from `first`; returns where the next batch starts.
std::size_t judge_batch(std::vector<Judge>& judges, const CaseLists& cases, const Settings& settings, std::size_t first,
                        std::size_t end, const std::function<void(ProgramResult&&)>& finished,
                        const std::function<void(std::size_t)>& case_done) {
    auto tasks_of = [&](std::size_t j) {
        bool terminal = reads_standard_input(judges[j].reference().program()) && !(*cases[j]).empty();
        return (*cases[j]).size() + (terminal ? 1 : 0);
    };
    CaseScheduler scheduler(first, end, judges.size(), 4 * cases_per_batch(settings.jobs), tasks_of);
    std::deque<JudgedCases> judged;  // a judge's are made room for when the batch takes it
    std::mutex judged_mutex;
    auto judged_of = [&](std::size_t j) -> JudgedCases& {
        std::lock_guard lock(judged_mutex);
        while (judged.size() <= j - first) judged.emplace_back(tasks_of(first + judged.size()));
        return judged[j - first];
    };
    parallel_for(static_cast<std::size_t>(std::max(1, settings.jobs)), settings.jobs, [&](std::size_t) {
        while (std::optional<CaseScheduler::Task> task = scheduler.next()) {
            const CaseList& list = *cases[task->judge];
            Judge& judge = judges[task->judge];
            JudgedCases& places = judged_of(task->judge);
            CaseResult result;
            try {
                if (!task->run)
                    result = not_run_case(judge, list, task->index);
                else
                    result = task->index < list.size() ? judge.run(list[task->index]) : judge.at_terminal(list[0]);
            } catch (...) {
                // The others must not wait for it; parallel_for throws it again.
                scheduler.done(*task, false);
                throw;
            }
            scheduler.done(*task, ran_into_time_limit(result));
            places.keep(task->index, std::move(result));
            if (case_done) case_done(task->judge);
        }
    });
    end = scheduler.end();
    judged_of(end - 1);
    std::vector<ProgramResult> results(end - first);
    for (std::size_t j = first; j < end; ++j) {
        results[j - first].program = std::string(judges[j].reference().program().name);
        results[j - first].candidate = judges[j].candidate();
        judged[j - first].not_run_after_time_limits(judges[j], *cases[j]);
        judged[j - first].move_into(results[j - first]);
    }
    judged.clear();

    // One case for each verdict and cause: a generated one if any, as it has
    // the most to lose by shrinking. A screen that differs as the piped
    // output of the same input does shows that case's fault again: it fails,
    // but is no kind of its own.
    std::vector<std::pair<std::size_t, CaseResult*>> chosen;
    for (std::size_t j = first; j < end; ++j) {
        std::vector<std::pair<std::string, CaseResult*>> kinds;
        const std::vector<CaseResult>& all = results[j - first].cases;
        auto shown_piped = [&](const CaseResult& result) {
            return result.at_terminal && result.judgement.verdict == Verdict::output_differs &&
                   std::any_of(all.begin(), all.end(), [&](const CaseResult& piped) {
                       return !piped.at_terminal && piped.judgement.verdict == Verdict::output_differs &&
                              piped.input.bytes == result.input.bytes;
                   });
        };
        for (CaseResult& result : results[j - first].cases) {
            if (result.passed() || shown_piped(result)) continue;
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
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // One not shrunk is shown as the case itself: its outputs whole.
        CaseResult& original = *chosen[i].second;
        if (original.outputs_cut && shrunk[i].shrunk_from.empty() && !shrunk[i].outputs_cut) original = shrunk[i];
        results[chosen[i].first - first].shown.push_back(std::move(shrunk[i]));
    }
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
    return end;
}

}  // namespace

std::size_t judge_bytes_per_job(const Limits& limits) {
    // A case at a terminal takes no slot: up to six screens at the output
    // limit at once, the prompt's run's and its outcome's, the typed run's,
    // its follow-up's and the second follow-up's run and screen.
    constexpr std::size_t screens_at_terminal = 6;
    return screens_at_terminal * limits.output_bytes + cases_per_batch(1) * 2 * (kept_output_bytes + kept_error_bytes);
}

void judge_each(std::vector<Judge>& judges, const CaseLists& cases, const Settings& settings,
                const std::function<void(ProgramResult&&)>& finished,
                const std::function<void(std::size_t)>& case_done) {
    for (std::size_t first = 0; first < judges.size();)
        first =
            judge_batch(judges, cases, settings, first, batch_end(first, cases, settings.jobs), finished, case_done);
}

namespace {

// A candidate judged before any case of it is run: one failing case of
// `verdict`, in place of all its cases.
ProgramResult judged_unrun(const std::string& program, const char* id, Verdict verdict, const std::string& error_output,
                           const std::string& cause = "") {
    ProgramResult result;
    result.program = program;
    CaseResult& failed = result.cases.emplace_back();
    failed.program = program;
    failed.input.id = id;
    failed.actual.error_output = error_output;
    failed.judgement = {.verdict = verdict, .cause = cause};
    result.shown.push_back(failed);
    return result;
}

}  // namespace

ProgramResult not_compiled(const std::string& program, const std::string& diagnostics) {
    return judged_unrun(program, "compile", Verdict::compile_error, diagnostics);
}

ProgramResult suites_own_program(const std::string& program) {
    return judged_unrun(program, "handed-in", Verdict::suites_own, "");
}

ProgramResult not_handed_in(const std::string& program) {
    // The cause carries the sentence, so that every report says it in its own form.
    return judged_unrun(program, "handed-in", Verdict::not_handed_in, "", "no file for " + program + " was handed in");
}

}  // namespace check
