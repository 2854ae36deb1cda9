// One case in text: the command that runs it again, quoted for the shell,
// and the whole report of a failing case, which every writer shows.

#include <algorithm>
#include <cctype>
#include <sstream>

#include "difference.hpp"
#include "report_writers.hpp"

namespace check {

namespace {

// Also bounds the tail that shown_bytes() prints of an output equal on both sides, and the
// candidate's screen in a late prompt's report.
constexpr std::size_t partial_output_shown = 400;  // bytes of a stopped run's output
constexpr std::size_t shrunk_from_lines = 5;       // lines of the input a shown case was shrunk from
constexpr std::size_t shrunk_from_shown = 300;     // and at most so many bytes of them
constexpr std::size_t error_lines_shown = 10;      // lines of standard error, when that is all
constexpr std::size_t error_line_width = 200;      // bytes of one line of standard error

// Keeps the end of a long output, where bytes_from() keeps what follows a given byte: of 1000
// ASCII bytes it shows the last 400 and notes that the first 600 are missing. The cut is moved to
// a character's start so that no character is split. The text ends without a newline; the caller
// adds it.
std::string shown_bytes(const std::string& bytes, const std::string& indent) {
    if (bytes.size() <= partial_output_shown) return visible_text(bytes, indent);
    std::size_t from = character_start(bytes, bytes.size() - partial_output_shown);
    return visible_text(bytes.substr(from), indent) + "\n" + indent + "(the first " + std::to_string(from) +
           " bytes not shown)";
}

// `bytes` from `from` (a character's first byte) on, as much as
// partial_output_shown, and what is left out.
std::string bytes_from(const std::string& bytes, std::size_t from, const std::string& indent) {
    // The caller picks `from` by the candidate's output, so the expected output may end before it;
    // substr() would throw for a position past the end. An empty output with `from` 0 goes on to
    // visible_text() instead.
    if (from > 0 && from >= bytes.size()) return "(nothing from there)";
    // Clamped to the size first, then moved to a character's start, so the end splits no character
    // either. For 1000 ASCII bytes from 0, `to` is 400 and the note counts 600 bytes after it.
    std::size_t to = character_start(bytes, std::min(bytes.size(), from + partial_output_shown));
    std::string text = visible_text(bytes.substr(from, to - from), indent);
    if (to < bytes.size()) text += "\n" + indent + "(" + std::to_string(bytes.size() - to) + " bytes after not shown)";
    return text;
}

std::string resources_text(const Outcome& outcome) {
    return seconds_text(outcome.seconds) + " s (CPU " + seconds_text(outcome.cpu_seconds) + " s), " +
           memory_text(outcome.peak_memory_bytes);
}

// How a run ended; one stopped by the checker has no status of its own.
std::string ended_text(const Outcome& outcome) {
    // The reason for the stop is asked first: only a run that ended by itself gets as far as
    // status_text().
    if (is_time_limit(outcome.stop)) return "stopped at the time limit";
    if (outcome.stop == Stop::output_limit) return "stopped at the output limit";
    return status_text(outcome);
}

// The first lines of the input a case was shrunk from, laid out as the
// input itself is.
std::string shrunk_from_text(const std::string& input, const std::string& indent) {
    // `input` must not be empty: size() - 1 and back() below rely on it, and case_report() calls
    // this only for a case that has a shrunk_from.
    std::size_t lines = 0, end = 0;
    while (end < input.size() && lines < shrunk_from_lines) {
        // `end` moves just past the next newline. A last line without one makes find() return
        // npos, which the min() turns into the last byte: for "a\nb", `end` goes 0, 2, 3 and the
        // loop stops.
        end = std::min(input.find('\n', end), input.size() - 1) + 1;
        ++lines;
    }
    // Two limits apply: `end` closes the first five lines, `shown` cuts them at 300 bytes when
    // they are long. Each has its own note below, and both notes can appear.
    std::size_t shown = character_start(input, std::min(end, shrunk_from_shown));
    std::string text = visible_text(input.substr(0, shown), indent);
    // Newlines after `end` count the finished lines left out; the second term adds a last line
    // that has no newline. With seven lines, the last unterminated, one newline remains after the
    // fifth line's end, and 1 + 1 gives 2. When all the input fits, `end` is its size and both
    // terms are 0.
    std::size_t more_lines =
        static_cast<std::size_t>(std::count(input.begin() + static_cast<long>(end), input.end(), '\n')) +
        (input.back() != '\n' && end < input.size());
    if (shown < end)
        text += "\n" + indent + "(" + std::to_string(end - shown) + " bytes more of these lines not shown)";
    if (more_lines > 0) text += "\n" + indent + lines_after_text(more_lines);
    return text;
}

}  // namespace

// The space belongs to the prefix, so a run without learners leaves no gap in the heading.
std::string learner_prefix(const std::string& learner) {
    return learner.empty() ? "" : shown_name(learner) + " ";
}

// A newline at the end adds no empty line, while empty lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b". An empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::string case_title(const CaseResult& result) {
    std::string text = verdict_name(result.judgement.verdict);
    if (!result.judgement.cause.empty()) text += ": " + result.judgement.cause;
    return text;
}

// A program the catalog does not find counts as reading standard input.
bool reads_data_file(const CaseResult& result) {
    const catalog::Program* program = catalog::lookup(result.program);
    return program && program->input == catalog::Input::data_file;
}

// The terminal is asked first, so a case typed there is labelled so whatever input the catalog
// names for its program.
std::string input_label(const CaseResult& result) {
    return result.at_terminal        ? "typed at a terminal, a line at a time"
           : reads_data_file(result) ? std::string(catalog::data_file_name)
                                     : "input";
}

// An empty string means that there is nothing to say, and case_report() then leaves the whole line
// out.
std::string status_line(const CaseResult& result) {
    // A run that was stopped has no status; the one at a terminal is judged by its screen.
    if (result.at_terminal || result.judgement.verdict == Verdict::time_limit) return "";
    // The two wordings are compared, not the outcomes, so two runs stopped at the output limit
    // read as "stopped at the output limit on both sides".
    std::string expected = ended_text(result.expected), actual = ended_text(result.actual);
    return expected == actual ? actual + " on both sides" : "expected " + expected + ", actual " + actual;
}

// Builds suite-check, the program, the options, the input, "--" and the candidate's words, in that
// order. Each element of rerun_options and argv is quoted as one word, so an option and its value
// must be separate elements to reach the command line as two words.
std::string rerun_command(const CaseResult& result, const Command& candidate, const ReportContext& context) {
    if (result.judgement.verdict == Verdict::not_handed_in) return "";  // there is nothing to run
    std::string command = shell_quote(context.suite_check) + " " + result.program;
    for (const std::string& option : context.rerun_options) command += " " + shell_quote(option);
    if (result.judgement.verdict == Verdict::compile_error || result.judgement.verdict == Verdict::suites_own) {
        // Not a case: the file again, which is taken (and compiled) again.
    } else if (result.input.no_data_file)
        command += " --no-data-file";
    else
        command += " --input " + shell_quote(result.input.bytes);
    // Separates the candidate's own words from suite-check's options, so that a candidate's
    // argument such as "--input" stays with the candidate.
    command += " --";
    for (const std::string& word : candidate.argv) command += " " + shell_quote(word);
    return command;
}

// Unlike shown_bytes(), the result ends each line with a newline, so callers add none. Empty input
// gives an empty string, unless the capture was cut.
std::string error_lines(const std::string& bytes, bool cut_at_capture, const std::string& indent) {
    std::vector<std::string> lines = lines_of(bytes);
    auto plain = [&](const std::string& line) {
        // A line of 250 ASCII bytes shows its first 200 and " [50 more bytes]". The cut falls on a
        // character's start, and the rest is counted from there.
        std::size_t kept = character_start(line, std::min(line.size(), error_line_width));
        std::string text = indent + shown(std::string_view(line).substr(0, kept), ShownAs::text);
        if (line.size() > kept) text += " [" + std::to_string(line.size() - kept) + " more bytes]";
        return text + "\n";
    };
    // A long message keeps its end too: a traceback names its error last.
    bool all = lines.size() <= error_lines_shown;
    // The note takes one of the ten lines, hence the - 1: three at the end leave 10 - 3 - 1 = 6 at
    // the start. Of 25 lines the first 6 and the last 3 are shown, and the note says 16. The
    // subtraction below cannot wrap, as this branch has at least 11 lines.
    std::size_t tail = all ? 0 : 3;
    std::size_t head = all ? lines.size() : error_lines_shown - tail - 1;
    std::string text;
    for (std::size_t i = 0; i < head; ++i) text += plain(lines[i]);
    if (!all) {
        text += indent + "(" + std::to_string(lines.size() - head - tail) + " lines not shown)\n";
        for (std::size_t i = lines.size() - tail; i < lines.size(); ++i) text += plain(lines[i]);
    }
    if (cut_at_capture) text += indent + "(it wrote more than was kept)\n";
    return text;
}

// The heading comes first, then the verdicts without a judged run return early, each as soon as
// its part is written. What follows the last of these returns may rely on both outcomes. A new
// verdict without a run needs its own return before that point.
std::string case_report(const CaseResult& result, const Command& candidate, const ReportContext& context,
                        const std::string& learner) {
    const std::string indent = "    ";
    std::ostringstream out;
    out << "FAIL " << learner_prefix(learner) << result.program << " " << result.input.id << ": " << case_title(result)
        << "\n";
    // A shrunk case's name is its original's, which the shrinking may have taken apart.
    if (!result.input.exercises.empty())
        out << (result.shrunk_from.empty() ? "  exercises: " : "  exercised before shrinking: ")
            << result.input.exercises << "\n";
    // Here the candidate's error_output holds the compiler's messages, and there is no input or
    // output of a case to show.
    if (result.judgement.verdict == Verdict::compile_error) {
        out << "  the compiler's first lines:\n"
            << error_lines(result.actual.error_output, false, indent)
            << "  rerun: " << rerun_command(result, candidate, context) << "\n";
        return out.str();
    }
    // Its title says it all.
    if (result.judgement.verdict == Verdict::not_handed_in) return out.str();
    if (result.judgement.verdict == Verdict::suites_own) {
        out << "  the file handed in is byte for byte one of the suite's own programs: none of its cases is run\n"
            << "  rerun: " << rerun_command(result, candidate, context) << "\n";
        return out.str();
    }
    std::string label = input_label(result);
    // A missing data file is told apart from an empty one, just as rerun_command() chooses between
    // --no-data-file and --input.
    if (result.input.no_data_file)
        out << "  " << label << ": (no such file)\n";
    else
        out << "  " << label << ":\n" << indent << visible_text(result.input.bytes, indent) << "\n";
    if (!result.shrunk_from.empty())
        out << "  shrunk from " << result.shrunk_from.size() << " bytes:\n"
            << indent << shrunk_from_text(result.shrunk_from, indent) << "\n";
    // The input is shown because the case exists, but it has no outcomes, so this returns before
    // status, output and times are written.
    if (result.judgement.verdict == Verdict::not_run) {
        out << "  not run: the candidate had run into the time limit " << time_limits_allowed << " times\n"
            << "  rerun: " << rerun_command(result, candidate, context) << "\n";
        return out.str();
    }
    const Outcome& expected = result.expected;
    const Outcome& actual = result.actual;
    Verdict verdict = result.judgement.verdict;
    if (std::string status = status_line(result); !status.empty()) out << "  status: " << status << "\n";
    switch (verdict) {
        case Verdict::output_differs:
            // Equal, where it wrote to standard error, shown below.
            if (expected.output == actual.output)
                out << "  output (the same on both sides):\n" << indent << shown_bytes(actual.output, indent) << "\n";
            else
                out << difference(expected.output, actual.output);
            if (expected.stop == Stop::output_limit)
                out << "  (both outputs went past the limit and are compared up to it)\n";
            break;
        case Verdict::time_limit: {
            out << "  stopped after " << seconds_text(actual.seconds) << " s (CPU " << seconds_text(actual.cpu_seconds)
                << " s) with its whole process group, "
                << (actual.waiting_for_input ? "waiting for input" : "still computing") << "\n";
            // Both sides from the same byte, so that equal output looks equal,
            // and a character's first byte on both.
            std::size_t from =
                actual.output.size() > partial_output_shown ? actual.output.size() - partial_output_shown : 0;
            // Steps forward, so the candidate's part stays within 400 bytes and is shown to its
            // end. With 1000 bytes `from` starts at 600; if byte 600 lies inside a two-byte
            // character on either side, it becomes 601. The bound on the size ends the loop if no
            // common start is found.
            while (from > 0 && from < actual.output.size() &&
                   (character_start(actual.output, from) != from || character_start(expected.output, from) != from))
                ++from;
            std::string at = from > 0 ? ", from byte " + std::to_string(from) : "";
            out << "  output so far (" << actual.output.size() << " bytes)" << at << ":\n"
                << indent << bytes_from(actual.output, from, indent) << "\n"
                << "  expected (" << expected.output.size() << " bytes in " << seconds_text(expected.seconds) << " s)"
                << at << ":\n"
                << indent << bytes_from(expected.output, from, indent) << "\n";
            // Tells a candidate that was right but unfinished from one already wrong: "1\n2\n" is
            // the start of "1\n2\n3\n" and gets the note, "1\n3\n" gets the difference. Empty
            // output is a start of anything, so it gets neither.
            if (!expected.output.starts_with(actual.output))
                out << difference(expected.output, actual.output);
            else if (!actual.output.empty())
                out << "  (the output so far is the start of the expected output)\n";
            break;
        }
        case Verdict::output_limit: {
            // The context may carry no settings, in which case the limit is printed as 0. A "+"
            // marks a side stopped at the limit, whose size is only what was kept.
            std::size_t limit = context.settings ? context.settings->limits.output_bytes : 0;
            out << "  output limit " << limit << " bytes; expected " << expected.output.size()
                << (expected.stop == Stop::output_limit ? "+" : "") << " bytes, actual " << actual.output.size()
                << (actual.stop == Stop::output_limit ? "+" : "") << " bytes\n";
            if (expected.output != actual.output) out << difference(expected.output, actual.output);
            break;
        }
        // The expected prompt is printed whole, the candidate's screen from its first byte up to
        // partial_output_shown.
        case Verdict::prompt_late:
            out << "  at a terminal, before it first waits for input, the screen must show:\n"
                << indent << visible_text(result.prompt.expected, indent) << "\n"
                << "  the candidate's screen at that moment:\n"
                << indent << bytes_from(result.prompt.screen.text, 0, indent) << "\n";
            break;
        // Both screens are printed whole, so that the missing answer can be seen at the end of the
        // candidate's.
        case Verdict::answer_late:
            out << "  the suite's program answered and ended; its screen:\n"
                << indent << visible_text(expected.output, indent) << "\n"
                << "  the candidate's screen after the last line, when it waited for more input:\n"
                << indent << visible_text(actual.output, indent) << "\n";
            break;
        // These verdicts come from how the run ended, so the output may well be right: it is
        // compared only if it differs, and otherwise its end is shown once.
        case Verdict::status_differs:
        case Verdict::runtime_error:
        case Verdict::memory_limit:
        case Verdict::compile_error:
            if (expected.output != actual.output)
                out << difference(expected.output, actual.output);
            else
                out << "  output (the same on both sides):\n" << indent << shown_bytes(actual.output, indent) << "\n";
            break;
        // Nothing to add for these. They are named instead of left to a default, so that a
        // compiler can warn when a new verdict has no branch here.
        case Verdict::pass:
        case Verdict::suites_own:
        case Verdict::not_handed_in:
        case Verdict::not_run:
            break;
    }
    // At a terminal only the wall clock is known, typing pauses and all.
    if (result.at_terminal) {
        out << "  time at the terminal, typing included: the suite's " << seconds_text(expected.seconds) << " s; yours "
            << seconds_text(actual.seconds) << " s\n";
    } else {
        // Silence is stated outright, so that a reader does not take a missing section for an
        // omission.
        if (actual.error_output.empty())
            out << "  standard error: (nothing)\n";
        else
            out << "  standard error:\n" << error_lines(actual.error_output, actual.error_output_cut, indent);
        // Each figure says whose it is: the suite's own program's, or the candidate's.
        out << "  time and memory: the suite's " << resources_text(expected) << "; yours " << resources_text(actual)
            << "\n";
    }
    out << "  rerun: " << rerun_command(result, candidate, context) << "\n";
    return out.str();
}

}  // namespace check
