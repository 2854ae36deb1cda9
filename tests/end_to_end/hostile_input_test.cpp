// Every program against input it was never meant to get, output it cannot
// write and readers that stop listening. None may hang, crash, write to
// standard error or report a failed write as success.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "data_directory.hpp"
#include "run_program.hpp"

namespace {

using testing_support::all_programs;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::RunResult;

constexpr std::size_t output_limit = 1 << 16;
// Room for grade-report's long names, which are written whole.
constexpr std::size_t file_output_limit = 1 << 20;
constexpr int sigpipe_status = 128 + SIGPIPE;

std::vector<std::string> hostile_inputs() {
    std::string binary;
    for (int c = 0; c < 256; ++c) binary += static_cast<char>(c);
    std::vector<std::string> inputs = {
        "",
        " \t\n\v\f\r \n",
        "\r\n",
        "12\r\n34\r\n",
        "abc",
        "-",
        "+",
        "--5",
        "+-1",
        "0x",
        "0x\n",
        "08",
        "0x7fffffff",
        "-0x80000000",
        "123456789012345678901234567890",
        "-123456789012345678901234567890",
        std::string(1 << 20, '7'),
        std::string(1 << 20, ' '),
        std::string("\0\0\0", 3),
        std::string("5\0 3", 4),
        binary,
        "5 3 1 x 7",
        "2 3\n1 2 3\n4 5 6\n2 2\n",
        "100 100",
        "101 1",
        "1 101",
        "99 99 7",
        "1000000 1",
        "3 -5",
        "-1 -5",
        "-2147483648 2147483647 1",
        "2147483647 1",
        "2147483647 2147483647 2147483647",
        "-2147483648 -2147483648 -2147483648",
        // Blocks and tables that claim huge counts but hold no value.
        "2147483647 0 2147483647 0",
        "0 2147483647 0 2147483647",
        "2147483647 0 -2147483648 -2147483648",
    };
    for (const char* boundary : {"-2147483648", "2147483647", "-1",     "0",          "1",          "2",         "3",
                                 "5",           "6",          "99",     "100",        "999",        "1000",      "9999",
                                 "10000",       "99999",      "100000", "1073741824", "4294967295", "4294967296"})
        inputs.push_back(std::string(boundary) + "\n");
    return inputs;
}

std::string shown(const std::string& input) {
    return input.size() > 60
               ? testing::PrintToString(input.substr(0, 60)) + "... (" + std::to_string(input.size()) + " bytes)"
               : testing::PrintToString(input);
}

// Ended by itself, by exit, silently; or by SIGPIPE once the reader stopped.
void expect_survived(const RunResult& run, const std::string& what, std::size_t limit = output_limit) {
    EXPECT_FALSE(run.timed_out) << what;
    if (run.signaled) {
        EXPECT_EQ(run.status, sigpipe_status) << what;
        EXPECT_EQ(run.output.size(), limit) << what << ": killed before its reader stopped";
    }
    EXPECT_EQ(run.error, "") << what;
}

std::vector<std::string> programs_reading_standard_input() {
    std::vector<std::string> programs;
    for (const std::string& program : all_programs()) {
        if (program != "grade-report") programs.push_back(program);
    }
    return programs;
}

class HostileInput : public testing::TestWithParam<std::string> {};

TEST_P(HostileInput, EndsCleanlyOnEveryInput) {
    for (const std::string& input : hostile_inputs()) {
        RunResult run = run_program(GetParam(), input, {.output_limit = output_limit, .timeout_seconds = 10});
        expect_survived(run, GetParam() + " <<< " + shown(input));
    }
}

// From a regular file, the run leaves the file's offset just past what it
// consumed: within the file, and far enough that the consumed part alone
// gets the same answer.
TEST_P(HostileInput, LeavesAFileWhereItStoppedReading) {
    for (const std::string& input : hostile_inputs()) {
        const std::string what = GetParam() + " < " + shown(input);
        testing_support::InputFile file(input);
        RunResult run =
            run_program(GetParam(), "", {.output_limit = output_limit, .timeout_seconds = 10, .input_fd = file.fd()});
        const off_t offset = file.offset();
        expect_survived(run, what);
        // A run whose reader stopped ended by the signal or, having written
        // all into the pipe first, by itself: only the file offset is sure.
        const bool cut = run.signaled || run.output.size() >= output_limit;
        ASSERT_GE(offset, 0) << what;
        ASSERT_LE(static_cast<std::size_t>(offset), input.size()) << what;
        if (cut) continue;
        RunResult consumed =
            run_program(GetParam(), input.substr(0, offset), {.output_limit = output_limit, .timeout_seconds = 10});
        EXPECT_EQ(consumed.output, run.output) << what << ", offset " << offset;
        EXPECT_EQ(consumed.status, run.status) << what << ", offset " << offset;
    }
}

// A reader that stops after 100 bytes (`| head -c 100`) ends even the
// largest picture at once: by SIGPIPE, or, had it written everything before
// the reader stopped, by itself with the status and output of a whole run.
TEST_P(HostileInput, EndsWhenTheReaderStops) {
    const std::string input = "2147483647\n";
    constexpr std::size_t read = 100;
    RunResult run = run_program(GetParam(), input, {.output_limit = read, .timeout_seconds = 5});
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.error, "");
    if (run.signaled) {
        EXPECT_EQ(run.status, sigpipe_status);
        return;
    }
    // More than a pipe holds (the writer grows it to 1 MiB) cannot have
    // been written before the reader stopped: this run must end by itself.
    RunResult whole = run_program(GetParam(), input, {.output_limit = 2 << 20, .timeout_seconds = 5});
    ASSERT_FALSE(whole.signaled) << "ended by itself, though it writes more than a pipe holds";
    EXPECT_EQ(run.status, whole.status);
    EXPECT_EQ(run.output, whole.output.substr(0, read));
}

TEST_P(HostileInput, FullDiskIsReportedNotClaimedWritten) {
    // An input for which the program writes something; diamond-g draws only
    // for 1 and 2.
    std::string input = GetParam() == "diamond-g" ? "2\n" : "5 3 1\n";
    RunResult run = run_program(GetParam(), input, {.output_file = "/dev/full"});
    EXPECT_EQ(run.status, 74);
    EXPECT_EQ(run.error, GetParam() + ": write error: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileInput, testing::ValuesIn(programs_reading_standard_input()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

// grade-report reads "ucenici.txt" from its working directory.
class HostileFile : public testing::Test {
protected:
    void write_file(const std::string& contents) { ASSERT_TRUE(directory_.write_data(contents)); }
    RunResult run(RunOptions options = {}) {
        options.working_directory = directory_.path();
        if (options.output_file.empty()) options.output_limit = file_output_limit;
        options.timeout_seconds = 10;
        return run_program("grade-report", "", options);
    }
    // Nothing on standard output, status 66, one line naming the file.
    void expect_cannot_read(const RunResult& result) {
        EXPECT_EQ(result.status, 66);
        EXPECT_EQ(result.output, "");
        EXPECT_NE(result.error.find("ucenici.txt"), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), result.error.size() - 1) << result.error;
    }
    testing_support::DataDirectory directory_;
};

TEST_F(HostileFile, EndsCleanlyOnEveryFile) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
    const std::vector<std::string> files = {
        "",
        "   \n",
        binary,
        "2147483647\nana 5 5\n",
        "-2147483648\nana 5\n",
        "99999999999999999999 ana 5 5 5 5 5 5 5 5 5",
        "2\n" + std::string(100000, 'n') + " 5 5 5 5 5 5 5 5 5\n" + std::string(100000, 'm') + " 1\n",
        "1\nana 5 5 5 5 5 5 5 5 5",
        "2\r\nana 5 5 5 5 5 5 5 5 5\r\nbob 1\r\n",
        "3\nana 5 5 5\nbob",
        "3\nana x y z\nbob 1 ana 2 2 2 2 2 2 2 2 2",
        "5\n1 1 1 1 1 1 1 1 1 1 1 1\n",
        std::string("2\n\0ana 5 5\0 5 5 5 5 5 5 5", 26),
    };
    for (const std::string& contents : files) {
        write_file(contents);
        RunResult result = run();
        expect_survived(result, "ucenici.txt = " + shown(contents), file_output_limit);
        EXPECT_EQ(result.status, 0) << shown(contents);
    }
}

TEST_F(HostileFile, MissingFileIsStatus66AndOneLine) {
    expect_cannot_read(run());
}

TEST_F(HostileFile, DirectoryInPlaceOfTheFileIsStatus66AndOneLine) {
    ASSERT_EQ(::mkdir(directory_.data_file().c_str(), 0700), 0);
    expect_cannot_read(run());
}

TEST_F(HostileFile, UnreadableFileIsStatus66AndOneLine) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
    write_file("1\nana 5 5 5 5 5 5 5 5 5\n");
    ::chmod(directory_.data_file().c_str(), 0);
    RunResult result = run();
    EXPECT_EQ(result.status, 66);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.error.find("ucenici.txt"), std::string::npos) << result.error;
}

TEST_F(HostileFile, FullDiskIsReportedNotClaimedWritten) {
    write_file("1\nana 5 5 5 5 5 5 5 5 5\n");
    RunResult result = run({.output_file = "/dev/full"});
    EXPECT_EQ(result.status, 74);
    EXPECT_EQ(result.error, "grade-report: write error: No space left on device\n");
}

}  // namespace
