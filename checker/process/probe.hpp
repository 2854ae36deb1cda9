#pragma once

// What /proc tells of a running program and everything it started.

#include <cstddef>
#include <string>
#include <vector>

#include "start.hpp"

namespace check::process {

// The processes `pid` started that are still its children.
std::vector<int> children(int pid);

// Whether the started program or one of its descendants is blocked
// reading the standard input the run was given.
bool waiting_for_input(const Started& started);

// The CPU time of a started run's tree so far: user and system time of
// `started.pid` and every descendant, the ended ones they reaped included,
// but what /proc counted for `started.pid` before the run.
double cpu_seconds_of_run(const Started& started);

// How long the run's processes that are still there have been ready to
// run but kept from a CPU by others: the machine's load.
Clock::duration cpu_wait_of_run(const Started& started);

// The largest resident set any process of the tree has had, in bytes.
std::size_t peak_memory_of_tree(int pid);

// The limit a run was stopped at.
enum class Limit { none, wall_clock, cpu_time, output };

// The time limits of a started run: the wall clock from `started.at`, which
// the caller may move on to leave a pause out, and the CPU time of its whole
// tree. The clock leaves out the time the run's processes waited for a CPU
// (up to `most_held_back_per_wall` times the wall limit), looked at when
// the clock passes the limit: it is there to catch a run that waits rather
// than computes, and a correct program on a loaded machine waits for the
// others, not for itself; CPU time decides. Each look at the CPU time walks /proc, so it is looked at once the
// run is `cpu_look_ms` old and then every `cpu_look_ms` at most: a run that
// ends sooner is never looked at.
class TimeLimits {
public:
    static constexpr int cpu_look_ms = 20;
    static constexpr int most_held_back_per_wall = 3;
    // `cpu_seconds` 0: none.
    TimeLimits(const Started& started, double wall_seconds, double cpu_seconds);
    // Limit::wall_clock, Limit::cpu_time or Limit::none.
    Limit passed();
    // How long a wait may last before passed() is asked again.
    int wait_ms() const;

private:
    const Started& started_;
    Clock::duration wall_;
    Clock::duration held_back_{0};  // the waits for a CPU, as last looked at
    double cpu_seconds_;
    Clock::duration next_cpu_look_ = std::chrono::milliseconds(cpu_look_ms);  // into the run
};

}  // namespace check::process
