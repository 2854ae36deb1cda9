#pragma once

// Running one program on one input: with standard input as a pipe, or at a
// pseudo-terminal to see what it shows before it first waits for input.
// Started without a shell, in a sandbox of its own (see process/start.hpp),
// so that a limit or its end stops everything it started.

#include <cstddef>
#include <string>
#include <vector>

#include "process/command.hpp"
#include "process/limits.hpp"
#include "process/outcome.hpp"

namespace check {

// Outputs are kept whole up to this size; past it a run takes one of a few
// slots, so that the large outputs in memory at once do not grow with the
// jobs: up to twice the output limit per case without them.
constexpr std::size_t kept_output_bytes = 64 << 10;
constexpr int large_output_slots = 4;
// Standard error kept of each run.
constexpr std::size_t kept_error_bytes = 64 << 10;

// The runs of one case (the reference's and the candidate's) share a slot:
// one taken by any of them is given back only when the outermost scope
// ends, so a thread that holds a slot never waits for another. Each run is
// a scope of its own too.
class LargeOutputScope {
public:
    LargeOutputScope();
    ~LargeOutputScope();
    LargeOutputScope(const LargeOutputScope&) = delete;
    LargeOutputScope& operator=(const LargeOutputScope&) = delete;
};

// `input` on standard input; for a data-file program the caller has put the
// file into `directory`, whose files the run's working directory holds.
// Throws if the command cannot be started at all.
Outcome run_piped(const Command& command, const std::string& input, const std::string& directory, const Limits& limits);
// The same, the working directory holding `files` only.
Outcome run_piped(const Command& command, const std::string& input, const std::vector<File>& files,
                  const Limits& limits);

// Whether the runs above are sandboxed (the default) or started as plain
// children of this process, as the user who runs it. One choice for all.
void set_sandboxed(bool sandboxed);
bool sandboxed();
// Why a sandbox cannot be made here, naming the setting that allows it;
// empty when it can.
std::string sandbox_unavailable();

// How a run at a terminal stopped: the limits meet it as they meet a piped
// run, the output limit on what the terminal sent.
struct TerminalStop {
    // exited, or the CPU-time, wall-clock or output limit; past the output
    // limit its screen is what came before
    Stop stop = Stop::exited;
    // Wall clock from its start to its end, the pauses of the typing
    // included, so a report can still say how long the run took.
    double seconds = 0;
    // When a limit stopped it, the CPU time of everything it ran; else 0.
    double cpu_seconds = 0;
};

struct Screen {
    // What was on the terminal (CR LF undone) when it first waited for
    // input, or when it ended without waiting, or a limit stopped it.
    std::string text;
    bool waited = false;
    TerminalStop stop = {};
};

Screen run_at_terminal(const Command& command, const std::string& directory, const Limits& limits,
                       const std::string& expected_prompt);

// What a program that waited for input after the last line did once given
// more: whether it then ended by itself, and its whole screen as it would be
// without what was typed after the last line.
struct FollowUp {
    bool ended = false;
    std::string screen;
};

struct Typing {
    std::string screen;  // all the terminal showed, echo included, CR LF undone
    int lines_typed = 0;
    bool started = true;                  // false: it could not be started, and shows nothing
    bool ended = false;                   // ended by itself
    bool waited_after_last_line = false;  // every line typed, then it waited for input again
    TerminalStop stop = {};
    // Where it waited after the last line and it was to be followed up:
    FollowUp after_one_more_line = {};  // given a further line, "0"
    FollowUp after_end_of_input = {};   // where that did not end it: in a run of its own, its input closed (Ctrl-D)
};

// A line that a read skipping white space stops at, and that a program
// which has what it asked for never reads.
inline const std::string further_line = "0";

// Types `lines` (each with its newline) as a person would: one at a time,
// each when the program waits for input. After the last line it returns
// when the program ends or waits for input again, or at a limit; where it
// waits and `follow_up_wait` says so, it is given more first (see Typing), each
// run within `limits` as the rest.
Typing type_at_terminal(const Command& command, const std::string& directory, const Limits& limits,
                        const std::vector<std::string>& lines, bool follow_up_wait = false);

// A run at a terminal as an outcome, for what reads one: its screen as the
// output, and the limit that stopped it.
Outcome outcome_at_terminal(const std::string& screen, const TerminalStop& stop);

// "SIGSEGV" for 11.
std::string signal_name(int signal);

}  // namespace check
