// What every program shares: a prompt on screen before the program waits,
// and a failed write that is never taken for success.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "run_program.hpp"

namespace {

using testing_support::program_path;
using testing_support::run_program;

// A program on a pseudo-terminal, as a person at a keyboard would run it.
class Terminal {
public:
    explicit Terminal(const std::string& program) {
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Terminal() {
        ::close(master_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The screen so far, once it holds `wanted` or a second has passed.
    std::string screen_until(const std::string& wanted) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (screen_.find(wanted) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0) continue;
            char buffer[256];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            screen_.append(buffer, n);
        }
        return screen_;
    }
    void type(const std::string& keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::string screen_;
};

TEST(Terminal, PromptIsOnScreenBeforeAnyInput) {
    Terminal terminal(program_path("even-digits-c"));
    EXPECT_EQ(terminal.screen_until("broj\r\n"), "Unesi cetvorocifren broj\r\n");
    terminal.type("1234\n");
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
