/*
 * Runs each table case as a real process and compares its bytes and status, and builds such cases
 * from catalog rows. Both answered and rejected begin the expected output with the prompt line,
 * then add either the framed answer or the rejection marker, so an edit to a row changes the
 * expectations with it. The finished case reaches the test as its parameter.
 */
#include "program_table.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>

// Linked into tests that use only the row helpers below.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProgramTable);

TEST_P(ProgramTable, BytesAndStatus) {
    const ProgramCase& c = GetParam();
    testing_support::RunResult run = testing_support::run_program(c.program, c.input);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, c.output);
    // Such a row leaves the status open, but its output and standard error are still compared.
    if (c.status != catalog::not_significant) {
        EXPECT_EQ(run.status, c.status);
    }
    EXPECT_EQ(run.error, "");
}

std::string case_name(const testing::TestParamInfo<ProgramCase>& info) {
    std::string name = info.param.program;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative char values; GoogleTest does
        // not allow characters such as '-' in a test name.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name + "_" + std::to_string(info.index);
}

const catalog::Program& row_of(std::string_view program) {
    const catalog::Program* row = catalog::lookup(program);
    if (row == nullptr) {
        // A string_view need not end in a NUL byte, so its length is passed along.
        std::fprintf(stderr, "%.*s: no such program in catalog.hpp\n", static_cast<int>(program.size()),
                     program.data());
        std::abort();
    }
    return *row;
}

std::string_view marker(catalog::Rejection form) {
    // With no default label, a compiler's switch warning can point out a form added later.
    switch (form) {
        case catalog::Rejection::line:
            return "-1\n";
        case catalog::Rejection::bare:
            return "-1";
        case catalog::Rejection::spaced:
            return "-1 \n";
        case catalog::Rejection::none:
        case catalog::Rejection::status_only:
            break;
    }
    return "";
}

std::string prompt_line(std::string_view program) {
    const catalog::Program& row = row_of(program);
    return row.prompt.empty() ? "" : std::string(row.prompt) + "\n";
}

ProgramCase answered(const char* program, std::string input, std::string_view answer) {
    const catalog::Program& row = row_of(program);
    std::string output = prompt_line(program);
    output.append(row.answer.before).append(answer).append(row.answer.after);
    return {program, std::move(input), std::move(output), row.status};
}

ProgramCase rejected(const char* program, std::string input) {
    const catalog::Program& row = row_of(program);
    return {program, std::move(input), prompt_line(program) + std::string(marker(row.rejection)), row.rejection_status};
}
