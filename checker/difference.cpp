#include "difference.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "escape.hpp"
#include "visible.hpp"

namespace check {

namespace {

constexpr std::size_t context_lines = 3;  // shown before and after the differing line
constexpr std::size_t line_columns = 60;  // visible columns shown of a long line

// One line (its newline included, if it has one) in visible marks, a
// character at a time, so that a window of it is cut between characters.
struct VisibleLine {
    struct Piece {
        std::size_t offset;  // in text
        std::size_t column;  // on the screen
    };
    std::string text;
    std::vector<Piece> pieces;        // a character's marks each, then the end
    std::vector<std::size_t> column;  // per byte, its character's; plus one past the end
};

std::size_t display_width(std::string_view mark) {
    return static_cast<std::size_t>(
        std::count_if(mark.begin(), mark.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

VisibleLine render(std::string_view line, bool last) {
    VisibleLine result;
    std::size_t width = 0;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t offset = result.text.size();
        std::size_t length = append_shown(result.text, line, at, ShownAs::marks);
        result.pieces.push_back({offset, width});
        result.column.insert(result.column.end(), length, width);
        width += display_width(std::string_view(result.text).substr(offset));
        at += length;
    }
    result.column.push_back(width);
    if (last && (line.empty() || line.back() != '\n')) {
        result.pieces.push_back({result.text.size(), width++});
        result.text += visible::no_final_newline;
    }
    result.pieces.push_back({result.text.size(), width});
    return result;
}

// Lines of `text` with their newlines; an empty text is one empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.emplace_back(text.data() + start, end - start);
        start = end;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// Cuts a rendered line to a window around `column`, whole characters only;
// says what was left out.
std::string cut(const VisibleLine& line, std::size_t column, std::size_t& caret) {
    using Piece = VisibleLine::Piece;
    std::size_t total = line.pieces.back().column;
    caret = column;
    if (total <= line_columns) return line.text;
    // A line of the window that ends before the difference's column shows
    // its end.
    std::size_t from = std::min(column > line_columns / 3 ? column - line_columns / 3 : 0, total);
    std::size_t to = std::min(total, from + line_columns);
    auto first = std::lower_bound(line.pieces.begin(), line.pieces.end(), from,
                                  [](const Piece& piece, std::size_t c) { return piece.column < c; });
    auto end = std::upper_bound(first, line.pieces.end(), to,
                                [](std::size_t c, const Piece& piece) { return c < piece.column; });
    if (end != first) --end;  // the last boundary at or before `to`
    std::string result;
    if (first->column > 0) {
        std::string before = "[" + std::to_string(first->column) + " more] ";
        result += before;
        caret = caret - first->column + before.size();
    }
    result.append(line.text, first->offset, end->offset - first->offset);
    if (end->column < total) result += " [" + std::to_string(total - end->column) + " more]";
    return result;
}

void side(std::ostringstream& out, const char* label, const std::string& text, std::size_t offset) {
    std::vector<std::string_view> lines = split_lines(text);
    LineWindow window = line_window(text, offset);
    out << "  " << label << ":\n";
    if (window.first > 0) out << "        " << lines_before_text(window.first) << "\n";
    // Every line of the window is cut around the difference's column, so
    // that a picture's lines stay under one another.
    std::size_t spot = std::min(offset - window.line_start, lines[window.line].size());
    std::size_t column = render(lines[window.line], window.line + 1 == lines.size()).column[spot];
    for (std::size_t i = window.first; i <= window.last; ++i) {
        VisibleLine rendered = render(lines[i], i + 1 == lines.size());
        std::string number = std::to_string(i + 1);
        std::string prefix = "    " + std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + " | ";
        std::size_t caret = 0;
        out << prefix << cut(rendered, column, caret) << "\n";
        if (i == window.line) out << std::string(prefix.size() + caret, ' ') << "^\n";
    }
    if (window.after > 0) out << "        " << lines_after_text(window.after) << "\n";
}

}  // namespace

LineWindow line_window(std::string_view text, std::size_t offset) {
    std::vector<std::string_view> lines = split_lines(text);
    // The line holding the offset: the difference may be just past the end.
    LineWindow window;
    while (window.line + 1 < lines.size() && window.line_start + lines[window.line].size() <= offset)
        window.line_start += lines[window.line++].size();
    window.first = window.line > context_lines ? window.line - context_lines : 0;
    window.last = std::min(lines.size() - 1, window.line + context_lines);
    window.after = lines.size() - window.last - 1;
    window.from = window.line_start;
    for (std::size_t i = window.first; i < window.line; ++i) window.from -= lines[i].size();
    window.to = window.line_start;
    for (std::size_t i = window.line; i <= window.last; ++i) window.to += lines[i].size();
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
