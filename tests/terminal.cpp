/*
 * Drives one session with a program: input is passed straight on, while output is read in short
 * waits until the wanted text turns up or time runs out.
 */
#include "terminal.hpp"

#include <chrono>

#include "process/terminal.hpp"

namespace testing_support {

Terminal::Terminal(const std::string& program)
    : session_(std::make_unique<check::process::TerminalSession>(check::Command{.path = program, .argv = {program}},
                                                                 check::process::Setup{})) {}

Terminal::~Terminal() = default;

std::string Terminal::screen_until(const std::string& wanted) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Checked before the first read, so text already received returns at once.
    auto holds = [&] { return session_->raw().find(wanted) != std::string::npos; };
    while (!holds() && std::chrono::steady_clock::now() < deadline) session_->read(50, holds);
    return session_->raw();
}

bool Terminal::type(const std::string& keys) {
    return session_->type(keys);
}

}  // namespace testing_support
