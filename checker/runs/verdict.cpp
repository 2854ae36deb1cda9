#include "verdict.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <vector>

#include "replace_all.hpp"

namespace check {

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) found.push_back(word);
    return found;
}

std::string without_trailing_spaces(const std::string& text) {
    std::string result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        result += line;
        if (end < text.size()) result += '\n';
        start = end + 1;
    }
    return result;
}

}  // namespace

namespace {

// An output difference no name fits, where a status difference follows it.
constexpr std::string_view unnamed_output_difference = "other text";
// A screen at a terminal that differs where no name fits.
constexpr std::string_view other_screen = "another screen";
// Standard output the same, and text on standard error where the suite writes none.
constexpr std::string_view wrote_to_standard_error = "wrote to standard error";

// An exit status or a signal in one word: "255", "SIGABRT".
std::string status_word(const Outcome& outcome) {
    return outcome.signal != 0 ? signal_name(outcome.signal) : std::to_string(outcome.exit_code);
}

// What follows a verdict's short name in its brief: ": SIGSEGV", " 1,
// expected 255".
using BriefCause = std::string (*)(const Judgement& judgement, const Outcome& expected, const Outcome& actual);

constexpr BriefCause time_brief = [](const Judgement&, const Outcome& expected, const Outcome& actual) {
    if (is_time_limit(expected.stop)) return std::string(": yours ended, the suite's ran on");
    return std::string(actual.waiting_for_input ? ": waiting for input" : ": still computing");
};
constexpr BriefCause memory_brief = [](const Judgement&, const Outcome&, const Outcome& actual) {
    return ": peak " + memory_text(actual.peak_memory_bytes);
};
constexpr BriefCause output_limit_brief = [](const Judgement&, const Outcome&, const Outcome& actual) {
    return std::string(actual.stop == Stop::output_limit ? ": yours went past it" : ": only the suite's went past it");
};
constexpr BriefCause crash_brief = [](const Judgement&, const Outcome&, const Outcome& actual) {
    if (actual.stop == Stop::file_size_limit) return std::string(": file-size limit");
    return actual.signal != 0 ? ": " + signal_name(actual.signal) : std::string();
};
constexpr BriefCause status_brief = [](const Judgement&, const Outcome& expected, const Outcome& actual) {
    return " " + status_word(actual) + ", expected " + status_word(expected);
};
// The output's named difference, "other text" where none fits, so that a
// cell says what differs; and the statuses where a status difference
// follows it in the cause.
constexpr BriefCause output_brief = [](const Judgement& judgement, const Outcome& expected, const Outcome& actual) {
    std::size_t status_at = judgement.cause.find(';');
    std::string named = judgement.cause.substr(0, status_at);
    std::string brief = ": " + (named.empty() ? std::string(unnamed_output_difference) : named);
    if (status_at != std::string::npos) brief += "; status" + status_brief(judgement, expected, actual);
    return brief;
};
// A prompt on the screen when the candidate waited, but not the suite's: it
// came in time, so it is not late.
constexpr std::string_view other_prompt = "other text on the screen when it waited for input";
constexpr BriefCause prompt_brief = [](const Judgement& judgement, const Outcome&, const Outcome&) {
    return std::string(judgement.cause.starts_with(other_prompt) ? ": other text" : ": not shown in time");
};
// What a late answer's follow-up showed, in its cause.
constexpr std::string_view trailing_skip_hint =
    "likely a read that skips trailing white space, such as scanf(\"%d\\n\")";
constexpr std::string_view end_of_input_hint = "it reads until the end of the input (Ctrl-D) before answering";
constexpr BriefCause answer_brief = [](const Judgement& judgement, const Outcome&, const Outcome&) {
    if (judgement.cause.find(end_of_input_hint) != std::string::npos)
        return std::string(": answers only at end of input");
    if (judgement.cause.find(trailing_skip_hint) != std::string::npos) return std::string(": waits for one more line");
    return std::string(": waits for more input");
};

struct VerdictNames {
    Verdict verdict;
    const char* name;        // in reports
    const char* short_name;  // in a class table's cell
    BriefCause brief_cause;  // none: the short name says it all
};

constexpr VerdictNames verdict_names[] = {
    {Verdict::pass, "pass", "pass", nullptr},
    {Verdict::compile_error, "compile error", "compile", nullptr},
    {Verdict::suites_own, "the suite's own program", "suite's own", nullptr},
    {Verdict::not_handed_in, "not handed in", "missing", nullptr},
    {Verdict::time_limit, "time limit", "time", time_brief},
    {Verdict::memory_limit, "memory limit", "memory", memory_brief},
    {Verdict::output_limit, "output limit", "outlimit", output_limit_brief},
    {Verdict::runtime_error, "runtime error", "crash", crash_brief},
    {Verdict::output_differs, "output differs", "output", output_brief},
    {Verdict::status_differs, "status differs", "status", status_brief},
    {Verdict::prompt_late, "prompt late", "prompt", prompt_brief},
    {Verdict::answer_late, "answer late", "late", answer_brief},
    {Verdict::not_run, "not run", "not run", nullptr},
};

// A row for each verdict, in the enum's order, so a new verdict cannot go
// unnamed.
constexpr bool in_order() {
    for (std::size_t i = 0; i < std::size(verdict_names); ++i)
        if (static_cast<std::size_t>(verdict_names[i].verdict) != i) return false;
    return std::size(verdict_names) == static_cast<std::size_t>(Verdict::not_run) + 1;
}
static_assert(in_order());

const VerdictNames* names_of(Verdict verdict) {
    auto at = static_cast<std::size_t>(verdict);
    return at < std::size(verdict_names) ? &verdict_names[at] : nullptr;
}

}  // namespace

std::string verdict_name(Verdict verdict) {
    const VerdictNames* names = names_of(verdict);
    return names ? names->name : "";
}

std::string verdict_short_name(Verdict verdict) {
    const VerdictNames* names = names_of(verdict);
    return names ? names->short_name : "?";
}

std::string verdict_brief(const Judgement& judgement, const Outcome& expected, const Outcome& actual) {
    const VerdictNames* names = names_of(judgement.verdict);
    if (!names) return "?";
    return names->short_name + (names->brief_cause ? names->brief_cause(judgement, expected, actual) : "");
}

std::optional<Verdict> verdict_named(std::string_view name) {
    for (const VerdictNames& names : verdict_names)
        if (names.name == name) return names.verdict;
    return std::nullopt;
}

std::string output_cause(const std::string& expected, const std::string& actual) {
    if (expected == actual + "\n") return "missing final newline";
    if (actual == expected + "\n") return "extra final newline";
    if (actual.find("\r\n") != std::string::npos && replace_all(actual, "\r\n", "\n") == expected)
        return "CR LF line ends";
    if (without_trailing_spaces(expected) == without_trailing_spaces(actual)) return "trailing space";
    if (words(expected) == words(actual)) return "same words with other spacing";
    if (actual.size() > expected.size() && actual.starts_with(expected)) return "extra lines";
    if (actual.size() < expected.size() && expected.starts_with(actual)) return "output ends early";
    return "";
}

std::string memory_text(std::size_t bytes) {
    if (bytes == 0) return "-";
    char text[32];
    if (bytes < (1u << 20))
        std::snprintf(text, sizeof text, "%zu KiB", (bytes + 1023) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string status_text(const Outcome& outcome) {
    if (outcome.signal != 0) return "signal " + signal_name(outcome.signal);
    std::string text = "exit status " + std::to_string(outcome.exit_code);
    if (outcome.exit_code > 128 && outcome.exit_code < 128 + 65)
        text += " (an exit, not " + signal_name(outcome.exit_code - 128) + ")";
    return text;
}

namespace {

std::string status_difference(const Outcome& expected, const Outcome& actual) {
    return "exit status " + status_word(actual) + ", expected " + status_word(expected);
}

Judgement time_limit(const Outcome& actual) {
    std::string limit = actual.stop == Stop::cpu_limit ? "CPU time, " : "wall clock, ";
    return {Verdict::time_limit, limit + (actual.waiting_for_input ? "waiting for input" : "still computing")};
}

// What the candidate's answer once given more says of its late one: given
// a further line, a read that skips white space stops and has its number;
// a program that reads its whole input answers only at its end.
std::string late_answer_cause(const Prompt& prompt) {
    auto answered = [&](const FollowUp& follow_up) { return follow_up.ended && follow_up.screen == prompt.answer; };
    std::string cause = "it waited for more input";
    if (answered(prompt.typing.after_one_more_line)) return cause + "; " + std::string(trailing_skip_hint);
    if (answered(prompt.typing.after_end_of_input)) return cause + "; " + std::string(end_of_input_hint);
    return cause;
}

}  // namespace

Judgement compare_runs(const Outcome& expected, const Outcome& actual, const Prompt& prompt, const Rules& rules) {
    // Two runs stopped at the time limit have nothing settled to compare,
    // and where the choice is open, ending is as sound as running on.
    if (is_time_limit(expected.stop))
        return is_time_limit(actual.stop) || rules.open
                   ? Judgement{}
                   : Judgement{Verdict::time_limit, "the reference ran into it, the candidate did not"};
    // Whatever the choice, it must end where the reference ends.
    if (is_time_limit(actual.stop)) return time_limit(actual);
    bool ended = actual.stop == Stop::exited;
    if (rules.open) {
        if (rules.status_fixed && ended && actual.exit_code != expected.exit_code)
            return {Verdict::status_differs, status_difference(expected, actual)};
        return {};
    }
    if (actual.stop == Stop::memory_limit)
        return {Verdict::memory_limit, "peak " + memory_text(actual.peak_memory_bytes)};
    if (actual.stop == Stop::file_size_limit) return {Verdict::runtime_error, "past the file-size limit"};
    // A crash explains a short or missing output better than the output does,
    // also where the reference went on past the output limit.
    if (actual.stop == Stop::signalled && actual.signal != expected.signal)
        return {Verdict::runtime_error, "killed by " + signal_name(actual.signal)};
    bool actual_limited = actual.stop == Stop::output_limit;
    if (actual_limited != (expected.stop == Stop::output_limit))
        return {Verdict::output_limit, actual_limited ? "the candidate went past the limit"
                                                      : "the reference went past the limit, the candidate did not"};
    bool both_limited = actual_limited;
    bool status_differs = !both_limited && rules.status_significant &&
                          (actual.exit_code != expected.exit_code || actual.signal != expected.signal);
    if (actual.output != expected.output) {
        std::string cause = output_cause(expected.output, actual.output);
        // Where no name fits the output's difference, the status's is the
        // cause on its own.
        if (status_differs)
            cause = cause.empty() ? std::string(unnamed_output_difference) + "; " + status_difference(expected, actual)
                                  : cause + "; and " + status_difference(expected, actual);
        return {Verdict::output_differs, cause};
    }
    if (status_differs) return {Verdict::status_differs, status_difference(expected, actual)};
    // The suite writes to standard error only where that is its own choice,
    // and there the candidate may write anything.
    if (expected.error_output.empty() && !actual.error_output.empty())
        return {Verdict::output_differs, std::string(wrote_to_standard_error)};
    return judge_at_terminal(prompt);
}

Judgement judge_at_terminal(const Prompt& prompt) {
    if (prompt.checked && !prompt.screen.text.starts_with(prompt.expected)) {
        const Screen& screen = prompt.screen;
        if (screen.waited && !screen.text.empty()) {
            std::string named = output_cause(prompt.expected, screen.text);
            return {Verdict::prompt_late, std::string(other_prompt) + (named.empty() ? "" : ": " + named)};
        }
        // Where it waited, a limit met while the screen settled came after.
        return {Verdict::prompt_late, screen.waited ? "not on the screen when it waited for input"
                                      : screen.stop.stop == Stop::output_limit ? "no prompt before the output limit"
                                      : screen.stop.stop == Stop::cpu_limit    ? "no prompt within the CPU-time limit"
                                      : screen.stop.stop == Stop::wall_limit   ? "no prompt within the time limit"
                                                                               : "not on the screen before it ended"};
    }
    if (!prompt.answer_checked) return {};
    // The suite's program answered and ended: a run stopped at a limit
    // instead has no answer to show.
    const Typing& typing = prompt.typing;
    if (is_time_limit(typing.stop.stop)) return time_limit(outcome_at_terminal(typing.screen, typing.stop));
    if (typing.stop.stop == Stop::output_limit) return {Verdict::output_limit, "the candidate went past the limit"};
    if (!typing.ended && typing.waited_after_last_line) return {Verdict::answer_late, late_answer_cause(prompt)};
    return {};
}

Judgement compare_at_terminal(const Outcome& expected, const Outcome& actual, const Prompt& prompt,
                              const Rules& rules) {
    Judgement in_time = judge_at_terminal(prompt);
    if (in_time.verdict == Verdict::prompt_late || in_time.verdict == Verdict::answer_late) return in_time;
    // The limits too, as the piped runs meet them: the suite's own program
    // may run into one with a large input.
    Judgement judgement = compare_runs(expected, actual, {}, rules);
    if (judgement.verdict != Verdict::output_differs) return judgement;
    const Typing& typing = prompt.typing;
    if (typing.ended && typing.lines_typed < prompt.answer_lines)
        return {Verdict::output_differs, "it ended at a terminal after " + std::to_string(typing.lines_typed) +
                                             " of the " + std::to_string(prompt.answer_lines) +
                                             " lines the suite's program took to answer"};
    return {Verdict::output_differs,
            (judgement.cause.empty() ? std::string(other_screen) : judgement.cause) + " at a terminal"};
}

}  // namespace check
