#include "grid.hpp"

#include "road.hpp"

namespace {

constexpr grid::Numbering from_zero{.first = 0};
constexpr grid::Numbering from_one{.first = 1};

void add_block(std::int64_t& sum, std::int32_t first_row, std::int32_t p, std::int32_t q) {
    // A block without columns adds nothing, however many rows it claims: a
    // table without columns may claim 2147483647 rows and hold no value.
    // With a column the table, and so the block, has at most 100 rows.
    if (q <= 0) return;
    for (std::int32_t i = first_row; i < p; ++i) {
        for (std::int32_t j = 0; j < q; ++j) sum += grid::table[i][j];
    }
}

// The sum of the block of the first p rows and q columns, then the same
// running sum with rows 1 to p - 1 of the block added once more.
int block_sums() {
    std::int32_t rows = 0, columns = 0;
    console::read_decimals(rows, columns);
    if (!from_zero.fits(rows, columns)) return road::exit_status(road::self.rejection_status);
    // Without a column no value is read, however many rows there are.
    for (std::int32_t i = 0; columns > 0 && i < rows; ++i) grid::read_row(from_zero, i, columns);

    std::int32_t p = 0, q = 0;
    console::read_decimals(p, q);
    if (p > rows || q > columns) return road::exit_status(road::self.rejection_status);

    // The sum is never reset: the second pass adds to the first one's total.
    std::int64_t sum = 0;
    add_block(sum, 0, p, q);
    console::write(console::number_space, sum);
    add_block(sum, 1, p, q);
    console::write(console::number_space, sum);
    return road::exit_status(road::self.status);
}

// The table read back, one row a line; the first number is the column count.
int read_back() {
    std::int32_t columns = 0, rows = 0;
    console::read_decimals(columns, rows);
    if (columns < 0 || rows < 0 || !from_one.fits(rows, columns)) return road::exit_status(road::self.rejection_status);

    // 64-bit counters: with no column, rows may be as large as 2147483647.
    for (std::int64_t i = 1; i <= rows; ++i) {
        grid::read_row(from_one, static_cast<std::int32_t>(i), columns);
        console::out.character('\n');
    }
    for (std::int64_t i = 1; i <= rows; ++i) {
        for (std::int32_t j = 1; j <= columns; ++j) console::write(console::number_space, grid::table[i][j]);
        console::out.character('\n');
    }
    return road::exit_status(road::self.status);
}

}  // namespace

int program_main() {
    constexpr std::string_view way = road::way_among(road::self, {"block sums", "read back"});
    if constexpr (way == "block sums") {
        return block_sums();
    } else {
        return read_back();
    }
}
