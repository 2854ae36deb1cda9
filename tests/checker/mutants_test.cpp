// The strength of the cases, measured: small mutants of every computing
// family's algorithm (mutants/mutate.cpp makes them from the source text,
// one schema build per program), fuzzed against the original on generated
// inputs of other seeds. Each mutant the fuzzing tells apart must fail the
// cases suite-check runs by default, as suite-check judges them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cases.hpp"
#include "escape.hpp"
#include "judge.hpp"
#include "run.hpp"
#include "verdict.hpp"

namespace {

using check::Case;
using check::Outcome;

// Under the sanitizers every run is several times slower: there a fixed
// sample of the mutants (every second) on fewer fuzzed inputs, one seed's
// default cases, and the unmutated schema checked on the fixed cases only
// keep the test within a few minutes.
#ifdef MUTANTS_SANITIZED
constexpr int mutant_stride = 2;
constexpr int fuzzed_inputs = 500;
constexpr long cpu_milliseconds = 1000;
constexpr std::uint64_t default_seeds[] = {1};
constexpr bool schema_checked_on_generated_cases = false;
#else
constexpr int mutant_stride = 1;
constexpr int fuzzed_inputs = 2000;
constexpr long cpu_milliseconds = 100;
// suite-check draws a seed for each run; a mutant must fail whichever it draws.
constexpr std::uint64_t default_seeds[] = {1, 2, 3};
constexpr bool schema_checked_on_generated_cases = true;
#endif
constexpr std::uint64_t fuzz_seed = 0x6d7574616e7473;

// The families that compute, the slowest to measure first, so that none of
// them is left to finish alone.
const char* const families[] = {"sequence",    "grid",       "grade_report",     "smallest_arrangement",
                                "run_zigzag",  "star_tree",  "striped_triangle", "diamond",
                                "star_column", "digit_walk", "even_digits"};

struct Mutant {
    int id = 0;
    std::string file, original, replacement;
    int line = 0;
    std::string named() const { return file + ":" + std::to_string(line) + " " + original + " -> " + replacement; }
};

std::vector<Mutant> mutants_of(const std::string& family) {
    std::ifstream table(std::string(MUTANT_DIR) + "/" + family + "/mutants.tsv");
    std::vector<Mutant> mutants;
    for (std::string row; std::getline(table, row);) {
        std::istringstream fields(row);
        Mutant m;
        std::string id, line;
        std::getline(fields, id, '\t');
        std::getline(fields, m.file, '\t');
        std::getline(fields, line, '\t');
        std::getline(fields, m.original, '\t');
        std::getline(fields, m.replacement, '\t');
        m.id = std::stoi(id);
        m.line = std::stoi(line);
        mutants.push_back(m);
    }
    return mutants;
}

std::string family_of(const catalog::Program& program) {
    std::string name(program.name);
    for (const char* family : families) {
        std::string dashed = family;
        std::replace(dashed.begin(), dashed.end(), '_', '-');
        if (name == dashed || (name.starts_with(dashed + "-") && name.size() == dashed.size() + 2)) return family;
    }
    return "";
}

std::string mutant_program(const catalog::Program& program) {
    return std::string(MUTANT_DIR) + "/bin/mutant-" + std::string(program.name);
}

bool data_file_program(const catalog::Program& program) {
    return program.input == catalog::Input::data_file;
}

struct Run {
    Outcome outcome;
    std::vector<unsigned char> reached;  // by mutant id
};

// A mutant schema's driver (mutants/driver.cpp): each run forked from it.
class Driver {
public:
    Driver(const catalog::Program& program, int mutant_count)
        : data_file_(data_file_program(program)), count_(mutant_count) {
        int to_driver[2], from_driver[2];
        if (pipe2(to_driver, O_CLOEXEC) != 0 || pipe2(from_driver, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_driver[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_driver[1], 1);
        std::string path = mutant_program(program), count = std::to_string(mutant_count),
                    limit = std::to_string(check::Limits{}.output_bytes), cpu = std::to_string(cpu_milliseconds);
        char* argv[] = {path.data(), count.data(), limit.data(), cpu.data(), nullptr};
        // The driver's runs end thousands of times a second; the leak check
        // at each end would cost more than the run. (The judged runs keep it.)
        std::string asan_options = "ASAN_OPTIONS=";
        std::vector<char*> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (std::string_view(*variable).starts_with(asan_options))
                asan_options = std::string(*variable) + ":";
            else
                environment.push_back(*variable);
        }
        asan_options += "detect_leaks=0";
        environment.push_back(asan_options.data());
        environment.push_back(nullptr);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environment.data()) != 0)
            throw std::runtime_error("cannot start " + path);
        posix_spawn_file_actions_destroy(&actions);
        ::close(to_driver[0]);
        ::close(from_driver[1]);
        requests_ = to_driver[1];
        answers_ = from_driver[0];
    }
    ~Driver() {
        ::close(requests_);
        ::close(answers_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    Run run(int mutant, const Case& input) {
        std::string request;
        auto put = [&](const auto& value) { request.append(reinterpret_cast<const char*>(&value), sizeof value); };
        put(std::int32_t{mutant});
        put(std::uint8_t{input.no_data_file});
        put(std::uint8_t{data_file_});
        put(static_cast<std::uint32_t>(input.bytes.size()));
        request += input.bytes;
        write_all(request);

        std::int32_t exit_code = 0, signal = 0;
        std::uint8_t stop = 0;
        std::uint32_t size = 0;
        read_all(&exit_code, sizeof exit_code);
        read_all(&signal, sizeof signal);
        read_all(&stop, sizeof stop);
        read_all(&size, sizeof size);
        Run run;
        run.outcome.output.resize(size);
        read_all(run.outcome.output.data(), size);
        run.reached.resize(static_cast<std::size_t>(count_) + 1);
        read_all(run.reached.data(), run.reached.size());
        run.outcome.exit_code = exit_code;
        run.outcome.signal = signal;
        using check::Stop;
        const Stop stops[] = {Stop::exited, Stop::signalled, Stop::cpu_limit, Stop::output_limit};
        run.outcome.stop = stops[stop];
        return run;
    }

private:
    void write_all(const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            ssize_t put = ::write(requests_, bytes.data() + done, bytes.size() - done);
            if (put <= 0) throw std::runtime_error("the mutant driver stopped");
            done += static_cast<std::size_t>(put);
        }
    }
    void read_all(void* data, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            ssize_t got = ::read(answers_, static_cast<char*>(data) + done, size - done);
            if (got <= 0) throw std::runtime_error("the mutant driver stopped");
            done += static_cast<std::size_t>(got);
        }
    }

    bool data_file_;
    int count_;
    pid_t pid_ = -1;
    int requests_ = -1, answers_ = -1;
};

bool same_run(const Outcome& expected, const Outcome& actual) {
    return compare_runs(expected, actual, check::Prompt{}).verdict == check::Verdict::pass;
}

// Which of the default cases first fails a mutant: the example, another
// fixed case, a generated one, or none.
enum class Killer { example, fixed, generated, none };

struct Pair {
    const Mutant* mutant;
    std::string telling_input = {};  // a fuzzed input that tells it apart, as shown
    Killer killer = Killer::none;
    std::uint64_t surviving_seed = 0;
};

struct ProgramReport {
    std::string program;
    std::vector<std::string> unfaithful = {};  // default cases where the unmutated schema differs
    int reached = 0;                           // mutants whose point a run reached
    std::vector<Pair> told_apart = {};
};

class ProgramMutants {
public:
    ProgramMutants(const catalog::Program& program, const std::vector<Mutant>& mutants)
        : program_(program),
          mutants_(mutants),
          driver_(program, mutants.empty() ? 0 : mutants.back().id),
          reference_(program, check::resolve({std::string(PROGRAM_DIR) + "/" + std::string(program.name)}),
                     check::Limits{}) {}

    ProgramReport measure() {
        ProgramReport report{.program = std::string(program_.name)};
        // The default cases: the fixed ones, the same for every seed, then
        // each seed's generated ones.
        const std::size_t fixed_count = check::fixed_cases(program_).size();
        std::vector<std::size_t> fixed;
        std::vector<std::vector<std::size_t>> generated;
        for (std::uint64_t seed : default_seeds) {
            std::vector<Case> cases = check::all_cases(program_, seed, check::Settings{}.generated);
            if (fixed.empty())
                for (std::size_t i = 0; i < fixed_count; ++i) fixed.push_back(input(cases[i]));
            generated.emplace_back();
            for (std::size_t i = fixed_count; i < cases.size(); ++i) generated.back().push_back(input(cases[i]));
        }
        // The unmutated schema first: on the default cases of the first seed
        // it must be the suite's program (the runs themselves made here).
        std::vector<std::size_t> first_seed = fixed;
        if (schema_checked_on_generated_cases)
            first_seed.insert(first_seed.end(), generated[0].begin(), generated[0].end());
        for (std::size_t i : first_seed) {
            if (!same_run(reference_.run(inputs_[i]), originals_[i].outcome))
                report.unfaithful.push_back(inputs_[i].id + " " + shown(inputs_[i]));
        }
        if (!report.unfaithful.empty()) return report;

        std::vector<std::size_t> fuzz;
        for (int i = 1; i <= fuzzed_inputs; ++i) fuzz.push_back(input(check::generated_case(program_, fuzz_seed, i)));

        for (const Mutant& mutant : mutants_) {
            if (mutant.id % mutant_stride != 0) continue;
            const std::size_t id = static_cast<std::size_t>(mutant.id);
            if (std::none_of(originals_.begin(), originals_.end(), [&](const Run& run) { return run.reached[id]; }))
                continue;
            ++report.reached;
            // A run that does not reach the mutant's point is the original's.
            std::map<std::size_t, bool> differs, fails;
            std::set<std::size_t> looped;
            auto runs_differently = [&](std::size_t i) {
                if (!originals_[i].reached[id]) return false;
                auto [at, fresh] = differs.try_emplace(i, false);
                if (fresh) {
                    Outcome outcome = driver_.run(mutant.id, inputs_[i]).outcome;
                    at->second = !same_run(originals_[i].outcome, outcome);
                    if (outcome.stop == check::Stop::cpu_limit) looped.insert(i);
                }
                return at->second;
            };
            auto told = std::find_if(fuzz.begin(), fuzz.end(), runs_differently);
            if (told == fuzz.end()) continue;  // equivalent, as far as the fuzzing tells
            Pair pair{.mutant = &mutant, .telling_input = shown(inputs_[*told])};

            // A run that differs is judged as suite-check judges it, with the
            // mutant's program as the candidate; one the driver stopped at its
            // CPU limit fails at suite-check's too (such a mutant loops for
            // good), without waiting the seconds that limit takes.
            check::Judge judge(reference_,
                               check::resolve({mutant_program(program_), "--mutant=" + std::to_string(mutant.id)}),
                               check::Settings{});
            auto judged_failing = [&](std::size_t i) {
                if (!runs_differently(i)) return false;
                auto [at, fresh] = fails.try_emplace(i, false);
                if (fresh) at->second = looped.count(i) || !judge.run(inputs_[i]).passed();
                return at->second;
            };
            auto killer = std::find_if(fixed.begin(), fixed.end(), judged_failing);
            if (killer != fixed.end()) {
                pair.killer = killer == fixed.begin() ? Killer::example : Killer::fixed;
            } else {
                pair.killer = Killer::generated;
                for (std::size_t s = 0; s < generated.size() && pair.killer == Killer::generated; ++s) {
                    if (std::none_of(generated[s].begin(), generated[s].end(), judged_failing)) {
                        pair.killer = Killer::none;
                        pair.surviving_seed = default_seeds[s];
                    }
                }
            }
            report.told_apart.push_back(pair);
        }
        return report;
    }

private:
    // The index of `c` among the inputs run so far, its original run made when it is new.
    std::size_t input(const Case& c) {
        auto [at, fresh] = index_.try_emplace((c.no_data_file ? "-" : "+") + c.bytes, inputs_.size());
        if (fresh) {
            inputs_.push_back(c);
            originals_.push_back(driver_.run(0, c));
        }
        return at->second;
    }

    static std::string shown(const Case& c) {
        return c.no_data_file ? "no data file" : check::shown(c.bytes, check::ShownAs::marks);
    }

    const catalog::Program& program_;
    const std::vector<Mutant>& mutants_;
    Driver driver_;
    check::Reference reference_;
    std::map<std::string, std::size_t> index_;
    std::vector<Case> inputs_;
    std::vector<Run> originals_;
};

TEST(Mutants, EveryMutantTheFuzzingTellsApartFailsTheDefaultCases) {
    check::set_sandboxed(false);
    std::vector<std::pair<const catalog::Program*, std::vector<Mutant>>> work;
    int made = 0;
    for (const char* family : families) {
        std::vector<Mutant> mutants = mutants_of(family);
        ASSERT_FALSE(mutants.empty()) << family << ": no mutants";
        for (const Mutant& m : mutants) made += m.id % mutant_stride == 0;
        for (const catalog::Program& program : catalog::programs)
            if (family_of(program) == family) work.push_back({&program, mutants});
    }
    ASSERT_EQ(work.size(), std::size(catalog::programs) - 1) << "every program but the greeting";

    std::vector<ProgramReport> reports(work.size());
    std::atomic<std::size_t> next = 0;
    std::mutex errors_mutex;
    std::vector<std::string> errors;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < work.size();) {
            try {
                ProgramMutants measured(*work[i].first, work[i].second);
                reports[i] = measured.measure();
            } catch (const std::exception& error) {
                std::lock_guard lock(errors_mutex);
                errors.push_back(std::string(work[i].first->name) + ": " + error.what());
            }
        }
    };
    std::vector<std::thread> threads;
    // Two threads a core: each waits on its driver's runs half the time.
    for (unsigned t = 0; t < std::clamp(2 * std::thread::hardware_concurrency(), 2u, 4u); ++t)
        threads.emplace_back(worker);
    for (std::thread& thread : threads) thread.join();
    for (const std::string& error : errors) ADD_FAILURE() << error;

    int reached = 0, told_apart = 0, killed = 0, by_example = 0, by_fixed = 0;
    std::set<std::pair<std::string, int>> told_apart_anywhere;  // by family and id
    for (const ProgramReport& report : reports) {
        for (const std::string& input : report.unfaithful)
            ADD_FAILURE() << report.program << ": the unmutated schema differs from the program on " << input;
        reached += report.reached;
        for (const Pair& pair : report.told_apart) {
            ++told_apart;
            told_apart_anywhere.insert({pair.mutant->file, pair.mutant->id});
            killed += pair.killer != Killer::none;
            by_example += pair.killer == Killer::example;
            by_fixed += pair.killer == Killer::example || pair.killer == Killer::fixed;
            if (pair.killer == Killer::none)
                ADD_FAILURE() << report.program << ": mutant " << pair.mutant->id << " (" << pair.mutant->named()
                              << ") passes every default case of seed " << pair.surviving_seed
                              << "; an input that tells it apart: " << pair.telling_input;
        }
    }
    // Were the switches or the driver broken, no mutant would be told apart.
    for (const char* family : families)
        EXPECT_TRUE(std::any_of(told_apart_anywhere.begin(), told_apart_anywhere.end(),
                                [&](const auto& mutant) {
                                    return mutant.first.ends_with(std::string("/") + family + ".cpp") ||
                                           mutant.first.ends_with(std::string("/") + family + ".hpp");
                                }))
            << family << ": no mutant told apart";
    std::ostringstream figures;
    figures << made << " mutants made, " << told_apart_anywhere.size()
            << " told apart in some program; over their programs " << reached << " reached, " << told_apart
            << " told apart by " << fuzzed_inputs << " fuzzed inputs each; the default cases kill " << killed
            << ", the example with the fixed cases " << by_fixed << ", the example alone " << by_example;
    std::cout << figures.str() << "\n";
    RecordProperty("mutants_made", made);
    RecordProperty("mutants_told_apart", static_cast<int>(told_apart_anywhere.size()));
    RecordProperty("pairs_reached", reached);
    RecordProperty("pairs_told_apart", told_apart);
    RecordProperty("pairs_killed_by_default_cases", killed);
    RecordProperty("pairs_killed_by_fixed_cases", by_fixed);
    RecordProperty("pairs_killed_by_example", by_example);
}

}  // namespace
