#pragma once

// Every limit a run is held to, each with its default, written here once:
// the options and --help take their defaults from here, the sandbox its
// limits, and the docs name them as the options do.

#include <sys/resource.h>

#include <cstddef>

namespace check {

inline constexpr std::size_t mebibyte = std::size_t{1} << 20;

// A reaped process's CPU time as the time limit counts it: user and system.
inline double cpu_seconds_of(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Limits {
    // User and system time of everything the run starts: "time limit".
    double cpu_seconds = 3;
    // The clock, which catches a run that waits rather than computes; by
    // default `wall_per_cpu` times the CPU limit.
    double wall_seconds = 12;
    // Bytes of output compared; both runs are stopped past it.
    std::size_t output_bytes = 4 * mebibyte;
    // A sandboxed run's resident memory, all its processes together, and
    // each process's address space; 0: none.
    std::size_t memory_bytes = 1024 * mebibyte;
    int processes = 64;                           // processes and threads at once
    std::size_t file_size_bytes = 64 * mebibyte;  // each file written, and the working directory
    int open_files = 256;
    std::size_t stack_bytes = 64 * mebibyte;
};

// A run started without limits of its own (the tests' runs of the suite's
// programs) still ends after this long on the clock.
inline constexpr double unlimited_run_wall_seconds = 20;

// The wall limit's default, in seconds per second of the CPU limit.
inline constexpr double wall_per_cpu = 4;

// The kernel's own CPU limit (RLIMIT_CPU) of each process lies this far
// past the run's, so that the look at the whole tree ends the run first
// and names it; the hard limit a second further still.
inline constexpr double kernel_cpu_slack_seconds = 2;

// A file a learner hands in is read whole before it is judged, and no file
// larger than this is read at all: room for a source or an executable.
inline constexpr std::size_t candidate_size_limit_bytes = 64 * mebibyte;

// A compiler's run: more than a candidate's, the rest as the runs have it.
inline constexpr double compiler_cpu_seconds = 60;
inline constexpr double compiler_wall_seconds = 240;
inline constexpr std::size_t compiler_memory_bytes = 2048 * mebibyte;
inline constexpr std::size_t compiler_output_bytes = 64 * mebibyte;  // the executable it writes
inline constexpr std::size_t compiler_file_size_bytes = 256 * mebibyte;

}  // namespace check
