#include "program_table.hpp"

#include <cctype>

TEST_P(ProgramTable, BytesAndStatus) {
    const ProgramCase& c = GetParam();
    testing_support::RunResult run = testing_support::run_program(c.program, c.input);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.error, "");
}

std::string case_name(const testing::TestParamInfo<ProgramCase>& info) {
    std::string name = info.param.program;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name + "_" + std::to_string(info.index);
}
