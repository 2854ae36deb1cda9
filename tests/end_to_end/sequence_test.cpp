// sequence-a, sequence-b and sequence-c, end to end.

#include <csignal>
#include <string>
#include <vector>

#include "program_table.hpp"

namespace {

std::vector<ProgramCase> sequence_a_cases() {
    return {
        answered("sequence-a", "5 2", "3 5 7 9 "),
        answered("sequence-a", "4 4", "10 "),
        answered("sequence-a", "4 1", "1 2 3 4 "),
        answered("sequence-a", "1\n1\n", "1 "),
        // Rejected, and the loop then runs on the input as read.
        answered("sequence-a", "5 0", "-1\n0 0 0 0 0 0 "),
        answered("sequence-a", "3 5", "-1\n"),
        answered("sequence-a", "0 0", "-1\n0 "),
        answered("sequence-a", "-1 -5", "-1\n10 5 0 -5 -10 "),
        answered("sequence-a", "-3 2", "-1\n"),
        answered("sequence-a", "", "-1\n0 "),
        // Sums beyond 32 bits are exact.
        answered("sequence-a", "2147483647 2147483647", "2305843008139952128 "),
        answered("sequence-a", "2147483647 2147483646", "2305843005992468481 2305843008139952127 "),
        {"sequence-a", "-2147483647 -2147483648", "-1\n2305843008139952128 2305843005992468480 ", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(SequenceA, ProgramTable, testing::ValuesIn(sequence_a_cases()), case_name);

std::vector<ProgramCase> sequence_b_cases() {
    return {
        // The partial sum carries over from one round to the next.
        answered("sequence-b", "3 2", "3 6 11 16 22 28 36 44 "),
        answered("sequence-b", "2 2", "3 8 "),
        answered("sequence-b", "1 1", "2 "),
        answered("sequence-b", "3 1", "2 4 6 9 12 15 19 23 27 "),
        // Nothing to count: no output at all.
        answered("sequence-b", "2 0", ""),
        answered("sequence-b", "5 -3", ""),
        answered("sequence-b", "1 2", ""),
        answered("sequence-b", "-2147483648 2147483647", ""),
        answered("sequence-b", "", ""),
    };
}

INSTANTIATE_TEST_SUITE_P(SequenceB, ProgramTable, testing::ValuesIn(sequence_b_cases()), case_name);

// With a = b = 2147483647 the j-th value is j(j+1)(j+2)/6 + 2147483647j: it
// passes 2^63 at the 3809651st value, 2^64 at the 4800384th, and the
// 4931553rd, 20000007456781061776, ends the first 96410690 bytes.
TEST(SequenceB, TotalsStayExactBeyond64Bits) {
    constexpr std::size_t through_4931553_values = 96410690;
    auto run =
        testing_support::run_program("sequence-b", "2147483647 2147483647", {.output_limit = through_4931553_values});
    ASSERT_EQ(run.output.size(), through_4931553_values);
    EXPECT_NE(run.output.find(" 9223371833648978850 9223379092518738223 "), std::string::npos);
    EXPECT_NE(run.output.find(" 18446732777894873921 18446744301888031488 "), std::string::npos);
    EXPECT_TRUE(run.output.ends_with(" 20000007456781061776 "));
    EXPECT_EQ(run.status, 128 + SIGPIPE);  // it goes on until its reader stops
    EXPECT_EQ(run.error, "");
}

std::vector<ProgramCase> sequence_c_cases() {
    return {
        answered("sequence-c", "1 2 3", "9"),
        answered("sequence-c", "0 0 0", "2"),
        answered("sequence-c", "", "2"),
        // a = -1 takes no step in the first count.
        answered("sequence-c", "-1 0 0", "0"),
        answered("sequence-c", "-1 7 -2", "5"),
        // A negative bound is reached by wrapping, which is the same as adding it.
        answered("sequence-c", "5 -3 1", "10"),
        answered("sequence-c", "-5 -1 -1", "-10"),
        // Wrapped modulo 2^32.
        answered("sequence-c", "2147483647 0 0", "0"),
        answered("sequence-c", "2147483647 2147483647 2147483647", "-2"),
        answered("sequence-c", "-2147483648 -2147483648 0", "-2147483646"),
        answered("sequence-c", "-2147483648 -2147483648 -2147483648", "2"),
    };
}

INSTANTIATE_TEST_SUITE_P(SequenceC, ProgramTable, testing::ValuesIn(sequence_c_cases()), case_name);

}  // namespace
