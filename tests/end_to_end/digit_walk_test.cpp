// The digit walks, end to end.

#include "program_table.hpp"

namespace {

std::vector<ProgramCase> digit_walk_cases() {
    return {
        // The ones digit plus each digit paired with its left neighbour.
        answered("digit-walk-a", "0", "0"),
        answered("digit-walk-a", "5", "10"),
        answered("digit-walk-a", "10", "11"),
        answered("digit-walk-a", "11", "3"),
        answered("digit-walk-a", "22", "6"),
        answered("digit-walk-a", "123\n", "39"),
        answered("digit-walk-a", "1000000000", "11"),  // equal zeros add nothing
        answered("digit-walk-a", "-1", "582"),         // walked as 4294967295
        answered("digit-walk-a", "4294967296", "582"),

        // Equal neighbours merged from the ones side.
        answered("digit-walk-b", "0", "0"),
        answered("digit-walk-b", "11", "1"),
        answered("digit-walk-b", "111", "11"),
        answered("digit-walk-b", "1111", "11"),
        answered("digit-walk-b", "2111", "211"),
        answered("digit-walk-b", "11222", "122"),
        answered("digit-walk-b", "1223", "123"),
        answered("digit-walk-b", "11223", "123"),
        answered("digit-walk-b", "100", "10"),
        answered("digit-walk-b", "1001", "101"),
        answered("digit-walk-b", "2147483647", "2147483647"),
        answered("digit-walk-b", "3322114455", "32145"),
        // Above 2147483647 the number is written unsigned.
        answered("digit-walk-b", "4294967295", "4294967295"),
        answered("digit-walk-b", "-1", "4294967295"),
        answered("digit-walk-b", "2147483648", "2147483648"),

        // The leading digit, of the 32 bits read as unsigned.
        answered("digit-walk-c", "7", "7"),
        answered("digit-walk-c", "123 \n\n  ", "1"),
        answered("digit-walk-c", "2147483647", "2"),
        answered("digit-walk-c", "-1", "4"),
        answered("digit-walk-c", "-2147483648", "2"),
        answered("digit-walk-c", "0", "0"),

        // brojCifara: one more than the divisions by 10 down to 1 or less.
        answered("digit-walk-d", "5", "2"),
        answered("digit-walk-d", "0", "2"),
        answered("digit-walk-d", "-7", "2"),
        answered("digit-walk-d", "-2147483648", "2"),
        answered("digit-walk-d", "9", "2"),
        answered("digit-walk-d", "10", "2"),
        answered("digit-walk-d", "15", "2"),
        answered("digit-walk-d", "19", "2"),
        answered("digit-walk-d", "20", "3"),
        answered("digit-walk-d", "25", "3"),
        answered("digit-walk-d", "99", "3"),
        answered("digit-walk-d", "100", "3"),
        answered("digit-walk-d", "150", "3"),
        answered("digit-walk-d", "199", "3"),
        answered("digit-walk-d", "200", "4"),
        answered("digit-walk-d", "250", "4"),
        answered("digit-walk-d", "999", "4"),
        answered("digit-walk-d", "1999", "4"),
        answered("digit-walk-d", "2000", "5"),
        answered("digit-walk-d", "1000000000", "10"),
        answered("digit-walk-d", "2147483647", "11"),
    };
}

INSTANTIATE_TEST_SUITE_P(DigitWalk, ProgramTable, testing::ValuesIn(digit_walk_cases()), case_name);

}  // namespace
