#pragma once

// Comparing a candidate's run with the reference's: the verdict, its named
// cause, and the difference made readable.

#include <string>

#include "run.hpp"

namespace check {

enum class Verdict {
    pass,
    compile_error,   // the candidate's source did not compile
    time_limit,
    memory_limit,
    output_limit,
    runtime_error,   // a crash (a signal) or a process or file-size limit
    output_differs,
    status_differs,
    prompt_late,     // the prompt was not on the screen when it waited for input
    answer_late,     // at a terminal it waited for more input where the suite answers
};

std::string verdict_name(Verdict verdict);  // "output differs"

struct Judgement {
    Verdict verdict = Verdict::pass;
    std::string cause;  // "missing final newline"; empty when none fits
};

struct Prompt {
    bool checked = false;  // only for the programs that prompt
    std::string expected;
    Screen screen;
};

// What a case holds the candidate to.
struct Rules {
    bool open = false;                // the case is one of the suite's choices
    bool status_fixed = false;        // ... whose exit status is fixed all the same
    bool status_significant = true;   // the exit status of the reference's path is fixed
};

// By `rules`: in an open case only a run that does not end where the
// reference does fails (and a wrong status where that is fixed); a status
// that is not significant is not compared, though a crash still fails.
Judgement judge(const Outcome& expected, const Outcome& actual, const Prompt& prompt, const Rules& rules = {});

// The name of an output difference where one fits, else "".
std::string output_cause(const std::string& expected, const std::string& actual);

// "exit status 1", "signal SIGSEGV", "exit status 139 (an exit, not a signal)".
std::string status_text(const Outcome& outcome);

// Bytes in the visible form, ∅ after a last line without a newline.
std::string visible_text(const std::string& bytes, const std::string& indent = "");

// The first difference: where it is, both sides' lines around it with a
// caret under the spot, long lines and outputs cut around it.
std::string difference(const std::string& expected, const std::string& actual);

}  // namespace check
