// grid-a and grid-b, end to end.

#include <string>
#include <vector>

#include "program_table.hpp"

namespace {

using testing_support::from_dots;

constexpr int failure = 255;  // the programs end with -1

// A rows × columns table of `value`, one row a line.
std::string table_of(int rows, int columns, const std::string& value) {
    std::string text;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) text += value + ' ';
        text += '\n';
    }
    return text;
}

std::vector<ProgramCase> grid_a_cases() {
    const std::string sample_table = "2 3\n1 2 3\n4 5 6\n";
    return {
        {"grid-a", sample_table + "2 2\n", "12 21 ", 0},
        // One row: the second pass adds nothing.
        {"grid-a", sample_table + "1 3\n", "6 6 ", 0},
        // The whole table: 21, then 21 + 4 + 5 + 6.
        {"grid-a", sample_table + "2 3\n", "21 36 ", 0},
        {"grid-a", sample_table + "0 2\n", "0 0 ", 0},
        {"grid-a", sample_table + "2 0\n", "0 0 ", 0},
        {"grid-a", sample_table + "-1 2\n", "0 0 ", 0},
        {"grid-a", sample_table + "2 -7\n", "0 0 ", 0},
        // "%d%d" needs no blank between the reads, only white space.
        {"grid-a", "2\n3 1\n2\n3 4\t5 6 2\n2", "12 21 ", 0},
        // The block must lie within the table read, tested after the whole table.
        {"grid-a", sample_table + "3 1\n", "", failure},
        {"grid-a", sample_table + "1 4\n", "", failure},
        // No value is read for negative counts; the block is then larger unless it is negative too.
        {"grid-a", "-1 3 0 0", "", failure},
        {"grid-a", "3 -1 1 0", "", failure},
        {"grid-a", "-1 3 -1 2", "0 0 ", 0},
        // A missing p or q is 0: the table ended early.
        {"grid-a", "2 2 1 2 3", "0 0 ", 0},
        // The fixed table holds 100 × 100; a larger one is refused before any value is read.
        {"grid-a", "100 100\n" + table_of(100, 100, "1") + "100 100", "10000 19900 ", 0},
        {"grid-a", "101 100\n" + table_of(101, 100, "1") + "1 1", "", failure},
        {"grid-a", "100 101\n" + table_of(100, 101, "1") + "1 1", "", failure},
        {"grid-a", "1000000 1 1 1", "", failure},
        // With no column no value is read, so any number of rows is fine.
        {"grid-a", "2147483647 0 5 0", "0 0 ", 0},
        // Sums beyond 32 bits are exact.
        {"grid-a", "2 2\n" + table_of(2, 2, "2147483647") + "2 2", "8589934588 12884901882 ", 0},
        {"grid-a", "2 2\n" + table_of(2, 2, "-2147483648") + "2 2", "-8589934592 -12884901888 ", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(GridA, ProgramTable, testing::ValuesIn(grid_a_cases()), case_name);

std::vector<ProgramCase> grid_b_cases() {
    return {
        // Three columns, two rows: a newline for each row read, then the table.
        {"grid-b", "3 2\n1 2 3\n4 5 6\n", from_dots("\n\n1·2·3·\n4·5·6·\n"), 0},
        {"grid-b", "1 1 -2147483648", from_dots("\n-2147483648·\n"), 0},
        {"grid-b", "0 2", "\n\n\n\n", 0},
        {"grid-b", "3 0 1 2 3", "", 0},
        {"grid-b", "0 0", "", 0},
        {"grid-b", "-1 2 1 2", "", failure},
        {"grid-b", "2 -1 1 2", "", failure},
        {"grid-b", "-2147483648 -2147483648", "", failure},
        // A value missing at the end of the input leaves its place 0.
        {"grid-b", "2 2 1 2 3", from_dots("\n\n1·2·\n3·0·\n"), 0},
        // Rows and columns 1 to 99 fit; 100 would write outside the table.
        {"grid-b", "99 99\n" + table_of(99, 99, "7"),
         std::string(99, '\n') + from_dots(table_of(99, 99, "7")), 0},
        {"grid-b", "100 1\n" + table_of(1, 100, "7"), "", failure},
        {"grid-b", "1 100\n" + table_of(100, 1, "7"), "", failure},
        // With no column, rows beyond the table read nothing and are written empty.
        {"grid-b", "0 150", std::string(300, '\n'), 0},
    };
}

INSTANTIATE_TEST_SUITE_P(GridB, ProgramTable, testing::ValuesIn(grid_b_cases()), case_name);

}  // namespace
