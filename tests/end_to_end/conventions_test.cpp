// What every program shares: a prompt on screen before the program waits,
// and a failed write that is never taken for success.

#include <gtest/gtest.h>

#include <string>

#include "run_program.hpp"
#include "terminal.hpp"

namespace {

using testing_support::program_path;
using testing_support::run_program;
using testing_support::Terminal;

TEST(Terminal, PromptIsOnScreenBeforeAnyInput) {
    Terminal terminal(program_path("even-digits-c"));
    EXPECT_EQ(terminal.screen_until("broj\r\n"), "Unesi cetvorocifren broj\r\n");
    ASSERT_TRUE(terminal.type("1234\n"));
    EXPECT_NE(terminal.screen_until("224").find("Dobijeni broj je 224"), std::string::npos);
}

TEST(FullDisk, FailedWriteEndsWithStatus74AndOneLine) {
    for (const char* program : {"greeting", "even-digits-a", "even-digits-c"}) {
        auto run = run_program(program, "1234\n", {.output_file = "/dev/full"});
        EXPECT_EQ(run.status, 74) << program;
        EXPECT_EQ(run.error, std::string(program) + ": write error: No space left on device\n");
    }
}

}  // namespace
