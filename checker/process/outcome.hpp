#pragma once

// How a run ended: what it wrote, its status or signal, the limit that
// stopped it and what it used. The pipe loop fills the outputs and the
// limits it stopped the run at; the reaped end adds the rest.

#include <cstddef>
#include <string>

namespace check {

// What ended a run: itself, a signal, or the limit it was stopped at.
enum class Stop { exited, signalled, cpu_limit, wall_limit, memory_limit, output_limit, file_size_limit };

inline bool is_time_limit(Stop stop) {
    return stop == Stop::cpu_limit || stop == Stop::wall_limit;
}

struct Outcome {
    std::string output = {};
    std::string error_output = {};  // standard error, its first bytes only
    bool error_output_cut = false;  // it wrote more than was kept
    int exit_code = 0;
    int signal = 0;  // set when a signal ended it; exit_code then means nothing
    // A memory limit is also a failure with its peak near the limit, its
    // status or signal kept; a file-size limit keeps its SIGXFSZ.
    Stop stop = Stop::exited;
    bool waiting_for_input = false;  // at the moment it was stopped
    double seconds = 0;              // wall clock
    double cpu_seconds = 0;          // user and system time of everything it ran
    std::size_t peak_memory_bytes = 0;
};

}  // namespace check
