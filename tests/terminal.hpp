#pragma once

// A program on a pseudo-terminal, as a person at a keyboard runs it: what
// it shows before anything is typed is what the person sees. A thin layer
// over the process library's terminal session.

#include <memory>
#include <string>

namespace check::process {
class TerminalSession;
}

namespace testing_support {

class Terminal {
public:
    explicit Terminal(const std::string& program);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The screen so far, as the terminal sent it, once it holds `wanted`
    // or five seconds have passed.
    std::string screen_until(const std::string& wanted);
    // Returns whether all keys were taken.
    bool type(const std::string& keys);

private:
    std::unique_ptr<check::process::TerminalSession> session_;
};

}  // namespace testing_support
