#pragma once

// Outputs made readable: bytes in visible marks, and the first difference
// between two outputs shown line by line.

#include <cstddef>
#include <string>
#include <string_view>

namespace check {

// Bytes in the visible form, ∅ after a last line without a newline.
std::string visible_text(const std::string& bytes, const std::string& indent = "");

// The lines of an output shown around the byte at `offset`: a few either
// side of the line that holds it, the rest counted.
struct LineWindow {
    std::size_t first = 0;       // the first line shown, counted from 0
    std::size_t line = 0;        // the line that holds the offset
    std::size_t last = 0;        // the last line shown
    std::size_t after = 0;       // lines after the last one shown
    std::size_t from = 0;        // the first byte of the first line shown
    std::size_t line_start = 0;  // the first byte of `line`
    std::size_t to = 0;          // past the last byte of the last line shown
};
LineWindow line_window(std::string_view text, std::size_t offset);

// "1,180"
std::string count_text(std::size_t count);
// The lines left out of a window: before the first difference they are the
// same on both sides ("… 1,180 lines the same …"), after it only counted.
std::string lines_before_text(std::size_t count);
std::string lines_after_text(std::size_t count);

// What each visible mark stands for, on one line, for a report to give once.
std::string marks_legend();

// The first difference: where it is, both sides' lines around it with a
// caret under the spot, long lines and outputs cut around it.
std::string difference(const std::string& expected, const std::string& actual);

}  // namespace check
