/*
 * Judges a candidate's run against the reference's and turns what differs into text. judge goes
 * through its checks in a fixed order and returns at the first that settles the case; when the
 * outputs differ it asks output_cause, which tries its explanations in turn, for a name.
 * difference finds the first byte where two texts part and has side print each text around that
 * offset, by way of split_lines, render and cut. Nothing is kept between calls, and the views
 * split_lines returns point into the text given to it, which must outlive them.
 */
#include "verdict.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

#include "visible.hpp"

namespace check {

namespace {

constexpr std::size_t context_lines = 2;  // shown before and after the differing line
constexpr std::size_t line_window = 60;   // visible columns shown of a long line

// Splits at white space as operator>> sees it, so blank lines, tabs and carriage returns all
// vanish: two texts with equal lists differ in spacing alone.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) found.push_back(word);
    return found;
}

// Strips blanks and tabs at each line's end but keeps the newlines and any carriage return, so
// texts with a different number of lines stay different.
std::string without_trailing_spaces(const std::string& text) {
    std::string result;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further newline find gives npos, which min turns into the text's size. The
        // last start is then size + 1, which ends the loop.
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        result += line;
        // Only a newline that was there is put back, so a text without a final one does not gain
        // it.
        if (end < text.size()) result += '\n';
        start = end + 1;
    }
    return result;
}

// `from` must not be empty, or the search would match forever. Stepping on by the size of `to`
// keeps replaced text from being searched again.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// One line (its newline included, if it has one) as visible marks, and the
// visible column of each of its bytes.
struct VisibleLine {
    std::string text;
    // Indexed by the byte's offset in the raw line, not in `text`: "a\tb" gives 0, 1, 2, 3,
    // although its rendered text is five bytes long. A byte shown as \x07 takes four columns.
    std::vector<std::size_t> column;  // per byte, plus one past the end
};

// Counts code points by leaving out UTF-8 continuation bytes (10xxxxxx), so a two- or three-byte
// mark is one column wide.
std::size_t display_width(std::string_view mark) {
    return static_cast<std::size_t>(std::count_if(mark.begin(), mark.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

VisibleLine render(std::string_view line, bool last) {
    VisibleLine result;
    std::size_t width = 0;
    for (char c : line) {
        // The mark may be a view into this buffer, so it is appended before the next byte reuses
        // it.
        char hex[4];
        std::string_view mark = visible::mark(static_cast<unsigned char>(c), hex);
        result.column.push_back(width);
        result.text += mark;
        width += display_width(mark);
    }
    // The extra entry lets a caret stand just past the last byte. The mark for a missing newline,
    // added next, is not counted in it.
    result.column.push_back(width);
    if (last && (line.empty() || line.back() != '\n')) result.text += visible::no_final_newline;
    return result;
}

// Lines of `text` with their newlines; an empty text is one empty line.
std::vector<std::string_view> split_lines(const std::string& text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.emplace_back(text.data() + start, end - start);
        start = end;
    }
    // Callers take size() - 1 as the last index, which would wrap around for an empty list.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// Cuts a rendered line to a window around `column`; says what was left out.
std::string cut(const VisibleLine& line, std::size_t column, std::size_t& caret) {
    std::size_t total = line.column.back();
    caret = column;
    if (total <= line_window) return line.text;
    // Find byte offsets of the window in the rendered text by walking code points.
    std::size_t from = column > line_window / 3 ? column - line_window / 3 : 0;
    // A third of the window lies before the spot: column 100 of 200 shows columns 80 to 139. The
    // text "[80 more] " in front is 10 wide, so the caret moves to 100 - 80 + 10 = 30.
    std::size_t to = std::min(total, from + line_window);
    std::string result, kept;
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.text.size();) {
        std::size_t length = 1;
        unsigned char c = static_cast<unsigned char>(line.text[i]);
        // The lead byte tells how long the code point is, so a mark is kept or dropped whole.
        if (c >= 0xf0) length = 4;
        else if (c >= 0xe0) length = 3;
        else if (c >= 0xc0) length = 2;
        if (width >= from && width < to) kept.append(line.text, i, length);
        ++width;
        i += length;
    }
    if (from > 0) {
        std::string before = "[" + std::to_string(from) + " more] ";
        result += before;
        caret = caret - from + before.size();
    }
    result += kept;
    // By now `width` counts the whole rendered text, the mark for a missing newline included, so
    // it can be one more than `total`.
    if (to < width) result += " [" + std::to_string(width - to) + " more]";
    return result;
}

// `offset` may be at most text.size(); at that value the caret stands after the last byte.
void side(std::ostringstream& out, const char* label, const std::string& text, std::size_t offset) {
    std::vector<std::string_view> lines = split_lines(text);
    // The line holding the offset: the difference may be just past the end.
    std::size_t line = 0, start = 0;
    while (line + 1 < lines.size() && start + lines[line].size() <= offset) start += lines[line++].size();
    std::size_t first = line > context_lines ? line - context_lines : 0;
    std::size_t last = std::min(lines.size() - 1, line + context_lines);
    out << "  " << label << ":\n";
    if (first > 0) out << "        (" << first << " lines before not shown)\n";
    for (std::size_t i = first; i <= last; ++i) {
        VisibleLine rendered = render(lines[i], i + 1 == lines.size());
        std::string number = std::to_string(i + 1);
        std::string prefix = "    " + std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') +
                             number + " | ";
        // Context lines use spot 0, so a long one is cut from its start.
        std::size_t spot = i == line ? std::min(offset - start, lines[i].size()) : 0;
        std::size_t caret = 0;
        out << prefix << cut(rendered, rendered.column[spot], caret) << "\n";
        // The prefix is plain ASCII, so its size in bytes is also its width, and the caret lands
        // under the marked column.
        if (i == line) out << std::string(prefix.size() + caret, ' ') << "^\n";
    }
    if (last + 1 < lines.size())
        out << "        (" << lines.size() - last - 1 << " lines after not shown)\n";
}

}  // namespace

std::string verdict_name(Verdict verdict) {
    // There is no default, so that a compiler can warn when a new enumerator has no name here.
    switch (verdict) {
        case Verdict::pass: return "pass";
        case Verdict::compile_error: return "compile error";
        case Verdict::time_limit: return "time limit";
        case Verdict::memory_limit: return "memory limit";
        case Verdict::output_limit: return "output limit";
        case Verdict::runtime_error: return "runtime error";
        case Verdict::output_differs: return "output differs";
        case Verdict::status_differs: return "status differs";
        case Verdict::prompt_late: return "prompt late";
        case Verdict::answer_late: return "answer late";
    }
    return "";
}

// Call it only for texts that differ; equal ones would be named "trailing space". The order
// matters, since several tests can fit the same pair.
std::string output_cause(const std::string& expected, const std::string& actual) {
    if (expected == actual + "\n") return "missing final newline";
    if (actual == expected + "\n") return "extra final newline";
    if (actual.find("\r\n") != std::string::npos && replace_all(actual, "\r\n", "\n") == expected)
        return "CR LF line ends";
    // Must come before the comparison of words, which would also match and give the vaguer name.
    // The same holds for the CR LF test above.
    if (without_trailing_spaces(expected) == without_trailing_spaces(actual)) return "trailing space";
    if (words(expected) == words(actual)) return "same words with other spacing";
    if (actual.size() > expected.size() && actual.starts_with(expected)) return "extra lines";
    if (actual.size() < expected.size() && expected.starts_with(actual)) return "output ends early";
    return "";
}

std::string status_text(const Outcome& outcome) {
    if (outcome.signal != 0) return "signal " + signal_name(outcome.signal);
    std::string text = "exit status " + std::to_string(outcome.exit_code);
    // Shells report a death by signal n as 128 + n. A program that itself exits with 139 gets the
    // name of signal 139 - 128 = 11 beside it, so the two are not confused.
    if (outcome.exit_code > 128 && outcome.exit_code < 128 + 65)
        text += " (an exit, not " + signal_name(outcome.exit_code - 128) + ")";
    return text;
}

namespace {

std::string status_difference(const Outcome& expected, const Outcome& actual) {
    return "exit status " + std::to_string(actual.exit_code) + ", expected " + std::to_string(expected.exit_code);
}

// Names which clock ran out and what the run was doing then, as in "CPU time, still computing".
Judgement time_limit(const Outcome& actual) {
    std::string limit = actual.cpu_time_limited ? "CPU time, " : "wall clock, ";
    return {Verdict::time_limit, limit + (actual.waiting_for_input ? "waiting for input" : "still computing")};
}

}  // namespace

Judgement judge(const Outcome& expected, const Outcome& actual, const Prompt& prompt, const Rules& rules) {
    // Two runs stopped at the time limit have nothing settled to compare,
    // and where the choice is open, ending is as sound as running on.
    if (expected.timed_out)
        return actual.timed_out || rules.open
                   ? Judgement{}
                   : Judgement{Verdict::time_limit, "the reference ran into it, the candidate did not"};
    // Whatever the choice, it must end where the reference ends.
    if (actual.timed_out) return time_limit(actual);
    // True when the run came to its own exit, with no signal or limit; only then is its exit code
    // compared in an open case.
    bool ended = actual.signal == 0 && !actual.memory_limited && !actual.output_limited &&
                 !actual.file_size_limited && !actual.process_limited;
    // An open case is settled here: neither the output nor the prompt is compared.
    if (rules.open) {
        if (rules.status_fixed && ended && actual.exit_code != expected.exit_code)
            return {Verdict::status_differs, status_difference(expected, actual)};
        return {};
    }
    // These three count whatever the reference did. They stand before the signal test, so a run
    // that has both a limit and a signal is named by the limit.
    if (actual.memory_limited) return {Verdict::memory_limit, ""};
    if (actual.file_size_limited) return {Verdict::runtime_error, "past the file-size limit"};
    if (actual.process_limited) return {Verdict::runtime_error, "past the process limit"};
    // A crash explains a short or missing output better than the output does,
    // also where the reference went on past the output limit.
    if (actual.signal != 0 && !actual.output_limited && actual.signal != expected.signal)
        return {Verdict::runtime_error, "killed by " + signal_name(actual.signal)};
    if (actual.output_limited != expected.output_limited)
        return {Verdict::output_limit,
                actual.output_limited ? "the candidate went past the limit"
                                      : "the reference went past the limit, the candidate did not"};
    // When both runs were cut off at the output limit, how they ended says nothing, so only what
    // they wrote is compared.
    bool both_limited = actual.output_limited && expected.output_limited;
    bool status_differs = !both_limited && rules.status_significant &&
                          (actual.exit_code != expected.exit_code || actual.signal != expected.signal);
    if (actual.output != expected.output) {
        std::string cause = output_cause(expected.output, actual.output);
        // The output verdict wins over the status, which joins its cause: "extra final newline;
        // and exit status 1, expected 0". With no named cause the text starts at "and".
        if (status_differs)
            cause += (cause.empty() ? "and " : "; and ") + status_difference(expected, actual);
        return {Verdict::output_differs, cause};
    }
    if (status_differs) return {Verdict::status_differs, ""};
    // Reached only when output and status agree. The screen may hold more than the prompt, but
    // must begin with it.
    if (prompt.checked && !prompt.screen.text.starts_with(prompt.expected))
        return {Verdict::prompt_late, prompt.screen.timed_out
                                          ? "no prompt within the time limit"
                                          : prompt.screen.waited ? "not on the screen when it waited for input"
                                                                 : "not on the screen before it ended"};
    return {};
}

std::string visible_text(const std::string& bytes, const std::string& indent) {
    // Returning here also keeps back() below from being called on an empty string.
    if (bytes.empty()) return "(empty)";
    std::string text;
    // Each piece is copied at once, since it may point into a buffer that lasts for one byte only.
    visible::write(bytes, [&](std::string_view piece) { text += piece; }, true, indent);
    if (bytes.back() != '\n') text += visible::no_final_newline;
    return text;
}

std::string difference(const std::string& expected, const std::string& actual) {
    std::size_t offset = 0;
    while (offset < expected.size() && offset < actual.size() && expected[offset] == actual[offset])
        ++offset;
    // Counting in `expected` serves both sides, as their bytes before the offset are the same.
    std::size_t line = 1 + static_cast<std::size_t>(std::count(expected.begin(),
                                                                 expected.begin() + static_cast<long>(offset), '\n'));
    // The search starts one byte before the offset, so a newline that is itself the difference
    // still belongs to the line it ends. At offset 0 the subtraction would wrap.
    std::size_t begin = offset == 0 ? std::string::npos : expected.rfind('\n', offset - 1);
    // Counted in bytes from 1, unlike the caret below, which follows visible columns.
    std::size_t column = offset + 1 - (begin == std::string::npos ? 0 : begin + 1);
    std::ostringstream out;
    out << "  first difference at byte " << offset << " (line " << line << ", column " << column
        << "); expected " << expected.size() << " bytes, actual " << actual.size() << "\n";
    side(out, "expected", expected, offset);
    side(out, "actual", actual, offset);
    return out.str();
}

}  // namespace check
