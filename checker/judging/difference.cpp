#include "difference.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "escape.hpp"
#include "visible.hpp"

namespace check {

namespace {

constexpr std::size_t context_lines = 3;  // shown before and after the differing line
constexpr std::size_t line_columns = 60;  // visible columns shown of a long line

std::size_t display_width(std::string_view mark) {
    return static_cast<std::size_t>(
        std::count_if(mark.begin(), mark.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// One line (its newline included, if it has one) in visible marks, a
// character at a time, so that a window of it is cut between characters.
// Only the window is kept: a line of a whole output at the limit costs
// no more memory than a short one.
class VisibleLine {
public:
    VisibleLine(std::string_view line, bool last) : line_(line), last_(last) {
        each_character([&](std::size_t, std::size_t, std::string_view marks) { width_ += display_width(marks); });
    }
    // The column where the character that holds byte `at` starts; the
    // whole width of the bytes (no final ∅) for `at` at the end.
    std::size_t column_of(std::size_t at) const {
        std::size_t column = 0;
        each_character([&](std::size_t start, std::size_t end, std::string_view marks) {
            if (end <= at && start < line_.size()) column += display_width(marks);
        });
        return column;
    }
    // The line cut to a window around `column`, whole characters only, and
    // what was left out; `caret` is where `column` is in what it returns.
    std::string cut(std::size_t column, std::size_t& caret) const {
        caret = column;
        bool whole = width_ <= line_columns;
        // A line of the window that ends before the difference's column
        // shows its end.
        std::size_t from = whole ? 0 : std::min(column > line_columns / 3 ? column - line_columns / 3 : 0, width_);
        std::size_t to = whole ? width_ : std::min(width_, from + line_columns);
        // The first character boundary at or past `from`, the last at or
        // before `to`, and the characters between them.
        std::size_t first = width_, last = 0, at = 0;
        std::string text;
        each_character([&](std::size_t, std::size_t, std::string_view marks) {
            std::size_t next = at + display_width(marks);
            if (at >= from) first = std::min(first, at);
            if (at >= from && next <= to) text += marks;
            if (next <= to) last = next;
            at = next;
        });
        last = std::max(last, first);
        std::string result;
        if (first > 0) {
            std::string before = "[" + std::to_string(first) + " more] ";
            result += before;
            caret = caret - first + before.size();
        }
        result += text;
        if (last < width_) result += " [" + std::to_string(width_ - last) + " more]";
        return result;
    }

private:
    // visit(start, end, marks) for each character's bytes, then for the ∅
    // of a last line without a newline, whose bytes are none past the end.
    template <typename Visit>
    void each_character(Visit visit) const {
        std::string marks;
        for (std::size_t at = 0; at < line_.size();) {
            marks.clear();
            std::size_t length = append_shown(marks, line_, at, ShownAs::marks);
            visit(at, at + length, std::string_view(marks));
            at += length;
        }
        if (last_ && (line_.empty() || line_.back() != '\n'))
            visit(line_.size(), line_.size(), visible::no_final_newline);
    }

    std::string_view line_;
    bool last_;
    std::size_t width_ = 0;  // ∅ included
};

// The line of `text` that starts at `start`, its newline included.
std::string_view line_at(std::string_view text, std::size_t start) {
    std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

void side(std::ostringstream& out, const char* label, const std::string& text, std::size_t offset) {
    LineWindow window = line_window(text, offset);
    out << "  " << label << ":\n";
    if (window.first > 0) out << "        " << lines_before_text(window.first) << "\n";
    // Every line of the window is cut around the difference's column, so
    // that a picture's lines stay under one another.
    std::string_view differing = line_at(text, window.line_start);
    std::size_t spot = std::min(offset - window.line_start, differing.size());
    std::size_t column = VisibleLine(differing, window.line_start + differing.size() == text.size()).column_of(spot);
    std::size_t start = window.from;
    for (std::size_t i = window.first; i <= window.last; ++i) {
        std::string_view line = line_at(text, start);
        start += line.size();
        std::string number = std::to_string(i + 1);
        std::string prefix = "    " + std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + " | ";
        std::size_t caret = 0;
        out << prefix << VisibleLine(line, start == text.size()).cut(column, caret) << "\n";
        if (i == window.line) out << std::string(prefix.size() + caret, ' ') << "^\n";
    }
    if (window.after > 0) out << "        " << lines_after_text(window.after) << "\n";
}

}  // namespace

LineWindow line_window(std::string_view text, std::size_t offset) {
    // Found by looking for newlines, not by a list of lines: an output of
    // empty lines at the limit would make a list of millions.
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                        (text.empty() || text.back() != '\n' ? 1 : 0);
    // The line holding the offset: the difference may be just past the end.
    std::size_t holding = text.empty() ? 0 : std::min(offset, text.size() - 1);
    LineWindow window;
    window.line_start = holding == 0 ? 0 : text.rfind('\n', holding - 1) + 1;  // npos + 1: the first line
    window.line =
        static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(window.line_start), '\n'));
    window.first = window.line > context_lines ? window.line - context_lines : 0;
    window.last = std::min(lines - 1, window.line + context_lines);
    window.after = lines - window.last - 1;
    window.from = window.line_start;
    for (std::size_t i = window.first; i < window.line; ++i)
        window.from = window.from < 2 ? 0 : text.rfind('\n', window.from - 2) + 1;
    window.to = window.line_start;
    for (std::size_t i = window.line; i <= window.last; ++i) window.to += line_at(text, window.to).size();
    return window;
}

std::string count_text(std::size_t count) {
    std::string digits = std::to_string(count), text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string lines_before_text(std::size_t count) {
    return "\u2026 " + count_text(count) + (count == 1 ? " line" : " lines") + " the same \u2026";
}

std::string lines_after_text(std::size_t count) {
    return "\u2026 " + count_text(count) + (count == 1 ? " more line" : " more lines") + " \u2026";
}

std::string marks_legend() {
    using namespace visible;
    return std::string("Marks: ") + std::string(space) + " a space, " + std::string(tab) + " a tab, " +
           std::string(carriage_return) + " a carriage return (CR), " + std::string(newline) + " a newline, " +
           std::string(no_final_newline) + " no newline at the end, \\xNN a byte shown by its value.";
}

std::string visible_text(const std::string& bytes, const std::string& indent) {
    if (bytes.empty()) return "(empty)";
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        at += append_shown(text, bytes, at, ShownAs::marks);
        if (bytes[at - 1] == '\n' && at < bytes.size()) text += "\n" + indent;
    }
    if (bytes.back() != '\n') text += visible::no_final_newline;
    return text;
}

std::string difference(const std::string& expected, const std::string& actual) {
    std::size_t offset = 0;
    while (offset < expected.size() && offset < actual.size() && expected[offset] == actual[offset]) ++offset;
    std::size_t line =
        1 + static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + static_cast<long>(offset), '\n'));
    std::size_t begin = offset == 0 ? std::string::npos : expected.rfind('\n', offset - 1);
    std::size_t column = offset + 1 - (begin == std::string::npos ? 0 : begin + 1);
    std::ostringstream out;
    out << "  first difference at byte " << offset << " (line " << line << ", column " << column << "); expected "
        << expected.size() << " bytes, actual " << actual.size() << "\n";
    side(out, "expected", expected, offset);
    side(out, "actual", actual, offset);
    return out.str();
}

}  // namespace check
