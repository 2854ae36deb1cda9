#pragma once

// Which way a class table lies, for every report that draws one: a row per
// learner and a column per program, or a row per program and a column per
// learner. Widths are counted in characters of the table's text.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace check {

// A cell's width where no cell is wider: the longest short verdict.
inline constexpr std::size_t class_table_cell = 8;
// Between two columns.
inline constexpr std::size_t class_table_gap = 2;
// The first column's heading, "learner" or "program".
inline constexpr std::size_t class_table_heading = 7;

// The longest of `names`, or `least` when all are shorter.
inline std::size_t longest_name(const std::vector<std::string>& names, std::size_t least) {
    std::size_t width = least;
    for (const std::string& name : names) width = std::max(width, name.size());
    return width;
}

inline std::size_t class_column_width(const std::string& name, std::size_t cell = class_table_cell) {
    return std::max(cell, name.size());
}

// The first column holds the row names; each other column is as wide as its
// name or its widest cell, `cell`, whichever is wider.
inline std::size_t class_table_width(const std::vector<std::string>& rows, const std::vector<std::string>& columns,
                                     std::size_t cell = class_table_cell) {
    std::size_t width = longest_name(rows, class_table_heading);
    for (const std::string& column : columns) width += class_table_gap + class_column_width(column, cell);
    return width;
}

// A row per learner while that fits in `limit`; past it, whichever way is
// narrower, so that the longer side goes down and the table scrolls, if at
// all, the way a page does.
inline bool class_rows_are_learners(const std::vector<std::string>& learners, const std::vector<std::string>& programs,
                                    std::size_t limit, std::size_t cell = class_table_cell) {
    std::size_t by_learner = class_table_width(learners, programs, cell);
    return by_learner <= limit || by_learner <= class_table_width(programs, learners, cell);
}

// "3 learners, 4 programs: 6 of 10 handed in pass; 2 not handed in": the
// passes count over what was handed in, since a program nobody handed in
// is no failure.
inline std::string class_summary(std::size_t learners, std::size_t programs, std::size_t passed,
                                 std::size_t handed_in) {
    return std::to_string(learners) + " learners, " + std::to_string(programs) +
           " programs: " + std::to_string(passed) + " of " + std::to_string(handed_in) + " handed in pass; " +
           std::to_string(learners * programs - handed_in) + " not handed in";
}

}  // namespace check
