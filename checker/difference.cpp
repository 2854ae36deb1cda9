#include "difference.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "visible.hpp"

namespace check {

namespace {

constexpr std::size_t context_lines = 2;  // shown before and after the differing line
constexpr std::size_t line_window = 60;   // visible columns shown of a long line

// One line (its newline included, if it has one) as visible marks, and the
// visible column of each of its bytes.
struct VisibleLine {
    std::string text;
    std::vector<std::size_t> column;  // per byte, plus one past the end
};

std::size_t display_width(std::string_view mark) {
    return static_cast<std::size_t>(
        std::count_if(mark.begin(), mark.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

VisibleLine render(std::string_view line, bool last) {
    VisibleLine result;
    std::size_t width = 0;
    for (char c : line) {
        char hex[4];
        std::string_view mark = visible::mark(static_cast<unsigned char>(c), hex);
        result.column.push_back(width);
        result.text += mark;
        width += display_width(mark);
    }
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
    std::size_t to = std::min(total, from + line_window);
    std::string result, kept;
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.text.size();) {
        std::size_t length = 1;
        unsigned char c = static_cast<unsigned char>(line.text[i]);
        if (c >= 0xf0)
            length = 4;
        else if (c >= 0xe0)
            length = 3;
        else if (c >= 0xc0)
            length = 2;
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
    if (to < width) result += " [" + std::to_string(width - to) + " more]";
    return result;
}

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
        std::string prefix = "    " + std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + " | ";
        std::size_t spot = i == line ? std::min(offset - start, lines[i].size()) : 0;
        std::size_t caret = 0;
        out << prefix << cut(rendered, rendered.column[spot], caret) << "\n";
        if (i == line) out << std::string(prefix.size() + caret, ' ') << "^\n";
    }
    if (last + 1 < lines.size()) out << "        (" << lines.size() - last - 1 << " lines after not shown)\n";
}

}  // namespace

std::string visible_text(const std::string& bytes, const std::string& indent) {
    if (bytes.empty()) return "(empty)";
    std::string text;
    visible::write(
        bytes, [&](std::string_view piece) { text += piece; }, true, indent);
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
