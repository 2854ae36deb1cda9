// Standard streams as scripts and harnesses hand them over: an input file
// shared by consecutive runs, non-blocking pipes whose other end is late,
// SIGPIPE ignored, closed streams.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "data_directory.hpp"
#include "run_program.hpp"

namespace {

using testing_support::InputFile;
using testing_support::run_program;
using testing_support::RunResult;

// Passes the file's own descriptor as standard input with no text of its own, so the read position
// lives in the shared InputFile: a later run on the same object continues where the earlier one
// stopped. Tests that want a fresh start need a new InputFile.
RunResult run_on(const std::string& program, const InputFile& input) {
    return run_program(program, "", {.input_fd = input.fd()});
}

// Two inputs of the shape a program reads, the first complete in itself.
struct TwoInputs {
    std::string first, second;
};

// The first input has to satisfy the program completely, or its run would read into the second.
// For table, "3 2" is followed by two lines of three numbers; for table_then_block, "2 3" is
// followed by two lines of three and then by the closing pair "2 2".
TwoInputs two_inputs(catalog::Input input) {
    switch (input) {
        case catalog::Input::one_number:
            return {"3\n", "12345\n"};
        case catalog::Input::picture_size:
            return {"3\n", "7\n"};
        case catalog::Input::two_numbers:
            return {"5 2\n", "3 2\n"};
        case catalog::Input::three_numbers:
            return {"1 2 3\n", "5 -3 1\n"};
        case catalog::Input::table_then_block:
            return {"2 3\n1 2 3\n4 5 6\n2 2\n", "2 1\n7\n8\n2 1\n"};
        case catalog::Input::table:
            return {"3 2\n1 2 3\n4 5 6\n", "1 2\n9\n8\n"};
        // These kinds get a pair of empty strings, which programs_reading_standard_input keeps out
        // of the parameterised test.
        case catalog::Input::nothing:
        case catalog::Input::data_file:
            break;
    }
    return {};
}

// The filter has to exclude the same kinds that two_inputs leaves empty; otherwise the test would
// compare runs on empty input and prove nothing about sharing.
std::vector<std::string> programs_reading_standard_input() {
    std::vector<std::string> programs;
    for (const catalog::Program& program : catalog::programs) {
        if (program.input != catalog::Input::nothing && program.input != catalog::Input::data_file)
            programs.emplace_back(program.name);
    }
    return programs;
}

// Parameterised instances run as Programs/SharedInputFile, so the plain tests below can use the
// bare suite name without clashing with this fixture.
class SharedInputFile : public testing::TestWithParam<std::string> {};

// The second run starts where the first stopped reading, so it answers as a
// run on the second input alone does.
TEST_P(SharedInputFile, SecondRunGetsTheRest) {
    const std::string& program = GetParam();
    const TwoInputs inputs = two_inputs(catalog::lookup(program)->input);
    InputFile both(inputs.first + inputs.second);
    // The order of these two runs matters, since both advance the same position.
    RunResult first = run_on(program, both);
    RunResult second = run_on(program, both);
    RunResult alone = run_program(program, inputs.second);
    EXPECT_EQ(first.output, run_program(program, inputs.first).output);
    EXPECT_EQ(second.output, alone.output);
    EXPECT_EQ(second.status, alone.status);
}

INSTANTIATE_TEST_SUITE_P(Programs, SharedInputFile, testing::ValuesIn(programs_reading_standard_input()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // even-digits-a becomes even_digits_a. The results must also stay
                             // unique.
                             std::string name = info.param;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

// The answers are the inputs with each odd digit lowered by one: 1234 gives 0224, printed as 224,
// and 5678 gives 4668.
TEST(SharedInputFile, EachRunAnswersItsOwnLine) {
    InputFile two("1234\n5678\n");
    EXPECT_EQ(run_on("even-digits-a", two).output, "224\n");
    RunResult second = run_on("even-digits-a", two);
    EXPECT_EQ(second.output, "4668\n");
    EXPECT_EQ(second.status, 0);
}

TEST(SharedInputFile, RejectedInputLeavesTheRest) {
    InputFile two("5 1234\n");
    RunResult rejected = run_on("even-digits-a", two);
    EXPECT_EQ(rejected.output, "-1\n");
    EXPECT_EQ(rejected.status, 1);
    EXPECT_EQ(run_on("even-digits-a", two).output, "224\n");
}

TEST(SharedInputFile, TrailingSkipConsumesTheBlanksItSkipped) {
    InputFile two("7 \n\t 42\n");
    EXPECT_EQ(run_on("digit-walk-c", two).output, "7\n");
    // Five bytes are gone: the 7, a space, the newline, the tab and a space. The position rests on
    // the 4 of 42.
    EXPECT_EQ(two.offset(), 5);
}

TEST(SharedInputFile, GreetingLeavesItUntouched) {
    InputFile input("1234\n");
    EXPECT_EQ(run_on("greeting", input).output, "cao cao");
    EXPECT_EQ(input.offset(), 0);
}

// A tree of 2000 rows takes 6001000 bytes, far beyond the default 64 KiB of a Linux pipe, so
// writes find the pipe full while the reader pauses.
TEST(NonBlockingOutput, LateReaderGetsEveryByte) {
    const std::string expected = run_program("star-tree-b", "2000\n").output;
    RunResult late = run_program("star-tree-b", "2000\n", {.nonblocking_output = true, .pause_seconds = 0.3});
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.error, "");
    EXPECT_EQ(late.output.size(), expected.size());
    // A plain comparison keeps a failure from printing both trees.
    EXPECT_TRUE(late.output == expected);
}

// An empty non-blocking pipe makes a read fail with EAGAIN, whereas the end of input returns zero
// bytes. Confusing them would give the answer for no number, -1 with status 1.
TEST(NonBlockingInput, LateDataIsReadNotTakenForTheEnd) {
    RunResult late = run_program("even-digits-a", "1234\n", {.nonblocking_input = true, .pause_seconds = 0.3});
    EXPECT_EQ(late.output, "224\n");
    EXPECT_EQ(late.status, 0);
}

TEST(ClosedPipe, EndsBySigpipeByDefault) {
    RunResult run = run_program("star-tree-b", "3000\n", {.output_limit = 1});
    EXPECT_TRUE(run.signaled);
    EXPECT_EQ(run.status, 128 + SIGPIPE);
    EXPECT_EQ(run.error, "");
}

// With the signal ignored, the write itself fails with EPIPE, so the program has to notice the
// error and report it through its own message and status.
TEST(ClosedPipe, WithSigpipeIgnoredIsAWriteError) {
    RunResult run = run_program("star-tree-b", "3000\n", {.output_limit = 1, .ignore_sigpipe = true});
    EXPECT_FALSE(run.signaled);
    EXPECT_EQ(run.status, 74);
    EXPECT_EQ(run.error, "star-tree-b: write error: Broken pipe\n");
}

TEST(ClosedStreams, ClosedOutputIsAWriteError) {
    RunResult run = run_program("even-digits-a", "1234\n", {.close_output = true});
    EXPECT_EQ(run.status, 74);
    EXPECT_EQ(run.error, "even-digits-a: write error: Bad file descriptor\n");
}

// Reading a closed descriptor fails instead of reporting the end, yet the answer is the ordinary
// rejection.
TEST(ClosedStreams, ClosedInputIsNoNumber) {
    RunResult run = run_program("even-digits-a", "", {.close_input = true});
    EXPECT_EQ(run.output, "-1\n");
    EXPECT_EQ(run.status, 1);
}

// The directory is left without data, so the run fails and has a diagnostic to write; losing that
// message must not replace status 66.
TEST(ClosedStreams, DiagnosticThatCannotBeWrittenKeepsTheStatus) {
    testing_support::DataDirectory empty;
    RunResult run = run_program("grade-report", "", {.working_directory = empty.path(), .close_error = true});
    EXPECT_EQ(run.status, 66);
    EXPECT_EQ(run.output, "");
}

TEST(GradeReportNames, NameIsWrittenUpToItsFirstNulByte) {
    testing_support::DataDirectory directory;
    // The explicit length carries the embedded NUL bytes into the file; built from the literal
    // alone, the string would stop after "ab".
    ASSERT_TRUE(directory.write_data(std::string("2\nab\0cd 1\nxy\0 1", 16)));
    RunResult run = run_program("grade-report", "", {.working_directory = directory.path()});
    EXPECT_EQ(run.output, "ab  nedovoljan \nxy  nedovoljan \n");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
