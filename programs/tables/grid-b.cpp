#include "grid.hpp"

// The table read back, one row a line; the first number is the column count.

namespace {

constexpr grid::Numbering from_one{.first = 1};

}  // namespace

int program_main() {
    std::int32_t columns = 0, rows = 0;
    console::read_decimals(columns, rows);
    if (columns < 0 || rows < 0 || !from_one.fits(rows, columns)) return -1;

    // 64-bit counters: with no column, rows may be as large as 2147483647.
    for (std::int64_t i = 1; i <= rows; ++i) {
        grid::read_row(from_one, static_cast<std::int32_t>(i), columns);
        console::out.character('\n');
    }
    for (std::int64_t i = 1; i <= rows; ++i) {
        for (std::int32_t j = 1; j <= columns; ++j)
            console::write(console::number_space, grid::table[i][j]);
        console::out.character('\n');
    }
    return 0;
}
