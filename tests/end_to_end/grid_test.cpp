// grid-a and grid-b, end to end; the statuses come from their rows.

#include <string>
#include <vector>

#include "program_table.hpp"

namespace {

using testing_support::from_dots;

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
        answered("grid-a", sample_table + "2 2\n", "12 21 "),
        // One row: the second pass adds nothing.
        answered("grid-a", sample_table + "1 3\n", "6 6 "),
        // The whole table: 21, then 21 + 4 + 5 + 6.
        answered("grid-a", sample_table + "2 3\n", "21 36 "),
        answered("grid-a", sample_table + "0 2\n", "0 0 "),
        answered("grid-a", sample_table + "2 0\n", "0 0 "),
        answered("grid-a", sample_table + "-1 2\n", "0 0 "),
        answered("grid-a", sample_table + "2 -7\n", "0 0 "),
        // "%d%d" needs no blank between the reads, only white space.
        answered("grid-a", "2\n3 1\n2\n3 4\t5 6 2\n2", "12 21 "),
        // The block must lie within the table read, tested after the whole table.
        rejected("grid-a", sample_table + "3 1\n"),
        rejected("grid-a", sample_table + "1 4\n"),
        // No value is read for negative counts; the block is then larger unless it is negative too.
        rejected("grid-a", "-1 3 0 0"),
        rejected("grid-a", "3 -1 1 0"),
        answered("grid-a", "-1 3 -1 2", "0 0 "),
        // A missing p or q is 0: the table ended early.
        answered("grid-a", "2 2 1 2 3", "0 0 "),
        // The fixed table holds 100 × 100; a larger one is refused before any value is read.
        answered("grid-a", "100 100\n" + table_of(100, 100, "1") + "100 100", "10000 19900 "),
        rejected("grid-a", "101 100\n" + table_of(101, 100, "1") + "1 1"),
        rejected("grid-a", "100 101\n" + table_of(100, 101, "1") + "1 1"),
        rejected("grid-a", "1000000 1 1 1"),
        // With no column no value is read, so any number of rows is fine.
        answered("grid-a", "2147483647 0 5 0", "0 0 "),
        // Sums beyond 32 bits are exact.
        answered("grid-a", "2 2\n" + table_of(2, 2, "2147483647") + "2 2", "8589934588 12884901882 "),
        answered("grid-a", "2 2\n" + table_of(2, 2, "-2147483648") + "2 2", "-8589934592 -12884901888 "),
    };
}

INSTANTIATE_TEST_SUITE_P(GridA, ProgramTable, testing::ValuesIn(grid_a_cases()), case_name);

std::vector<ProgramCase> grid_b_cases() {
    return {
        // Three columns, two rows: a newline for each row read, then the table.
        answered("grid-b", "3 2\n1 2 3\n4 5 6\n", from_dots("\n\n1·2·3·\n4·5·6·\n")),
        answered("grid-b", "1 1 -2147483648", from_dots("\n-2147483648·\n")),
        answered("grid-b", "0 2", "\n\n\n\n"),
        answered("grid-b", "3 0 1 2 3", ""),
        answered("grid-b", "0 0", ""),
        rejected("grid-b", "-1 2 1 2"),
        rejected("grid-b", "2 -1 1 2"),
        rejected("grid-b", "-2147483648 -2147483648"),
        // A value missing at the end of the input leaves its place 0.
        answered("grid-b", "2 2 1 2 3", from_dots("\n\n1·2·\n3·0·\n")),
        // Rows and columns 1 to 99 fit; 100 would write outside the table.
        answered("grid-b", "99 99\n" + table_of(99, 99, "7"), std::string(99, '\n') + from_dots(table_of(99, 99, "7"))),
        rejected("grid-b", "100 1\n" + table_of(1, 100, "7")),
        rejected("grid-b", "1 100\n" + table_of(100, 1, "7")),
        // With no column, rows beyond the table read nothing and are written empty.
        answered("grid-b", "0 150", std::string(300, '\n')),
    };
}

INSTANTIATE_TEST_SUITE_P(GridB, ProgramTable, testing::ValuesIn(grid_b_cases()), case_name);

}  // namespace
