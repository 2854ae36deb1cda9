#pragma once

// Feeding a started program its standard input and collecting what it
// writes, until it ends or a limit stops it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "outcome.hpp"
#include "start.hpp"

namespace check::process {

// A pipe whose two ends are closed on exec; the caller closes them.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe();  // throws when no pipe can be made
};

struct PipeLimits {
    std::size_t output_bytes = std::string::npos;
    bool stop_at_output_limit = true;  // else standard output is closed there, as `head -c` does
    std::size_t error_bytes = std::string::npos;
    double wall_seconds = unlimited_run_wall_seconds;
    double cpu_seconds = 0;    // 0: none
    double pause_seconds = 0;  // before the first byte is written or read
    // Called once, before the output grows past `large_output_bytes`; it may
    // block, and the time it takes counts toward no limit and no duration.
    std::size_t large_output_bytes = std::string::npos;
    std::function<void()> before_large_output = {};
};

// Room in `kept`, an output kept up to `most` bytes, for `size`: grown by
// doubling while small, but never past `most`, as a run at the limit would
// otherwise hold twice that; with `all_at_once`, room for `most` at once.
void make_room(std::string& kept, std::size_t size, std::size_t most, bool all_at_once = false);

// `to_child` (non-blocking from here on; -1 when there is no input pipe)
// gets `input` and is then closed; `from_child` and `errors_from_child` are
// read until they end. Returns when the program has ended and its outputs
// are closed, or it has been stopped at a limit. The outcome holds the
// outputs and, where it stopped the run (timed out, or past the output
// limit), what the run had used then.
Outcome pump(Started& started, std::string_view input, int to_child, int from_child, int errors_from_child,
             const PipeLimits& limits);

}  // namespace check::process
