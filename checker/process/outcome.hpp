#pragma once

// How a run ended: what it wrote, its status or signal, the limit that
// stopped it and what it used. The pipe loop fills the outputs and the
// limits it stopped the run at; the reaped end adds the rest.

#include <cstddef>
#include <string>

namespace check {

struct Outcome {
    std::string output = {};
    std::string error_output = {};  // standard error, its first bytes only
    bool error_output_cut = false;  // it wrote more than was kept
    int exit_code = 0;
    int signal = 0;                  // set when a signal ended it; exit_code then means nothing
    bool timed_out = false;          // stopped at a time limit, CPU or wall clock
    bool cpu_time_limited = false;   // ... and that limit was CPU time
    bool waiting_for_input = false;  // at the moment it was stopped
    bool output_limited = false;     // went past the limit and was stopped there
    bool memory_limited = false;     // killed at the memory limit, or failed with its peak there
    bool file_size_limited = false;  // a write went past the file-size limit
    double seconds = 0;              // wall clock
    double cpu_seconds = 0;          // user and system time of everything it ran
    std::size_t peak_memory_bytes = 0;
};

}  // namespace check
