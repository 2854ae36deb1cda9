// star-column, end to end.

#include <string>

#include "program_table.hpp"

namespace {

using testing_support::from_dots;

// Every pass ends with the same nine lines after its first.
const std::string last_nine_lines = from_dots(
    "*\n"
    "*\n"
    "*\n"
    "*·\n"
    "*·\n"
    "*·\n"
    "*·\n"
    "*·\n"
    "*·\n");

std::vector<ProgramCase> star_column_cases() {
    return {
        answered("star-column", "1", "*\n" + last_nine_lines),
        answered("star-column", "2", from_dots("·*\n") + last_nine_lines),
        answered("star-column", "3", from_dots("··*\n") + last_nine_lines),
        answered("star-column", "5", from_dots("····*\n") + last_nine_lines),
        // One pass only, however large n is.
        answered("star-column", "6", from_dots("·····*\n") + last_nine_lines),
        answered("star-column", "8", from_dots("·······*\n") + last_nine_lines),
        answered("star-column", "0", ""),
        answered("star-column", "-1", ""),
        answered("star-column", "-2147483648", ""),
        answered("star-column", "", ""),
    };
}

INSTANTIATE_TEST_SUITE_P(StarColumn, ProgramTable, testing::ValuesIn(star_column_cases()), case_name);

}  // namespace
