#pragma once

// Comparing a candidate's run with the reference's: the verdict and its named
// cause.

#include <optional>
#include <string>
#include <string_view>

#include "run.hpp"

namespace check {

enum class Verdict {
    pass,
    compile_error,  // the candidate's source did not compile
    suites_own,     // the file handed in is byte for byte one of the suite's own programs
    not_handed_in,  // the assignment names the program and no file for it was handed in
    time_limit,
    memory_limit,
    output_limit,
    runtime_error,  // a crash (a signal) or a process or file-size limit
    output_differs,
    status_differs,
    prompt_late,  // the prompt was not on the screen when it waited for input
    answer_late,  // at a terminal it waited for more input where the suite answers
    not_run,      // left out after the candidate's time limits; failed
};

std::string verdict_name(Verdict verdict);  // "output differs"
// "pass", or a verdict's short name ("output", "crash", "compile"), as a
// class table's cell shows it.
std::string verdict_short_name(Verdict verdict);
// The verdict verdict_name() calls `name`; nullopt for none.
std::optional<Verdict> verdict_named(std::string_view name);

struct Judgement {
    Verdict verdict = Verdict::pass;
    std::string cause;  // "missing final newline"; empty when none fits
};

// A failure in a few words, as a class table's cell and the list of failed
// programs show it: "output: trailing space", "status 1, expected 255",
// "crash: SIGSEGV"; "pass" for a pass.
std::string verdict_brief(const Judgement& judgement, const Outcome& expected, const Outcome& actual);

struct Prompt {
    bool checked = false;  // only for the programs that prompt
    std::string expected;
    Screen screen = {};
    // The input typed a line at a time, and a further line where the
    // reference waits for one: the candidate's terminal.
    bool answer_checked = false;
    Typing typing = {};
    std::string answer = {};  // the suite's program's screen, typed the same lines
    int answer_lines = 0;     // the lines it took before it ended
};

// What a case holds the candidate to.
struct Rules {
    bool open = false;               // the case is one of the suite's choices
    bool status_fixed = false;       // ... whose exit status is fixed all the same
    bool status_significant = true;  // the exit status of the reference's path is fixed
};

// By `rules`: in an open case only a run that does not end where the
// reference does fails (and a wrong status where that is fixed); a status
// that is not significant is not compared, though a crash still fails.
Judgement compare_runs(const Outcome& expected, const Outcome& actual, const Prompt& prompt, const Rules& rules = {});
// What a run at a terminal shows: the prompt and the answer in time.
Judgement judge_at_terminal(const Prompt& prompt);
// A run typed at a terminal against the reference's, `expected` and
// `actual` their screens: the prompt and the answer in time, then the
// screens by `rules`, as compare_runs() compares a pipe's outputs.
Judgement compare_at_terminal(const Outcome& expected, const Outcome& actual, const Prompt& prompt,
                              const Rules& rules = {});

// The name of an output difference where one fits, else "".
std::string output_cause(const std::string& expected, const std::string& actual);

// "1.2 MiB", "300 KiB"; "-" for 0, a figure never measured.
std::string memory_text(std::size_t bytes);
// Seconds to the millisecond: "1.250".
std::string seconds_text(double seconds);

// "exit status 1", "signal SIGSEGV", "exit status 139 (an exit, not a signal)".
std::string status_text(const Outcome& outcome);

}  // namespace check
