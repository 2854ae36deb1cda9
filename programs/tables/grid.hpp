#pragma once

// The fixed table that the grid programs read their values into.

#include <cstdint>

#include "console.hpp"

namespace grid {

inline constexpr std::int32_t size = 100;

// Lives for the whole run; a place that is never read holds 0.
inline constinit std::int32_t table[size][size]{};

// How a member numbers its rows and columns: from 0, or from 1 with row 0
// and column 0 left unused, so that only `size - first` of each fit.
struct Numbering {
    std::int32_t first;

    // A table with no row or no column reads no value, whatever its other count.
    constexpr bool fits(std::int32_t rows, std::int32_t columns) const {
        if (rows < 1 || columns < 1) return true;
        return rows <= size - first && columns <= size - first;
    }
};

// The values of one row, each with a decimal read; a missing value leaves its place as it was.
inline void read_row(Numbering numbering, std::int32_t row, std::int32_t columns) {
    for (std::int32_t j = numbering.first; j < numbering.first + columns; ++j) console::read_decimal(table[row][j]);
}

}  // namespace grid
