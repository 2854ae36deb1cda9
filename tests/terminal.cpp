#include "terminal.hpp"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace testing_support {

Terminal::Terminal(const std::string& program) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
}

Terminal::~Terminal() {
    if (master_ >= 0) ::close(master_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string Terminal::screen_until(const std::string& wanted) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (screen_.find(wanted) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) continue;
        char buffer[256];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        screen_.append(buffer, static_cast<std::size_t>(n));
    }
    return screen_;
}

bool Terminal::type(const std::string& keys) {
    return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

}  // namespace testing_support
