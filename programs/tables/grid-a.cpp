#include "grid.hpp"

// The sum of the block of the first p rows and q columns, then the same
// running sum with rows 1 to p - 1 of the block added once more.

namespace {

constexpr grid::Numbering from_zero{.first = 0};

void add_block(std::int64_t& sum, std::int32_t first_row, std::int32_t p, std::int32_t q) {
    // A block without columns adds nothing, however many rows it claims: a
    // table without columns may claim 2147483647 rows and hold no value.
    // With a column the table, and so the block, has at most 100 rows.
    if (q <= 0) return;
    for (std::int32_t i = first_row; i < p; ++i) {
        for (std::int32_t j = 0; j < q; ++j) sum += grid::table[i][j];
    }
}

}  // namespace

int program_main() {
    std::int32_t rows = 0, columns = 0;
    console::read_decimals(rows, columns);
    if (!from_zero.fits(rows, columns)) return -1;
    // Without a column no value is read, however many rows there are.
    for (std::int32_t i = 0; columns > 0 && i < rows; ++i) grid::read_row(from_zero, i, columns);

    std::int32_t p = 0, q = 0;
    console::read_decimals(p, q);
    if (p > rows || q > columns) return -1;

    // The sum is never reset: the second pass adds to the first one's total.
    std::int64_t sum = 0;
    add_block(sum, 0, p, q);
    console::write(console::number_space, sum);
    add_block(sum, 1, p, q);
    console::write(console::number_space, sum);
    return 0;
}
