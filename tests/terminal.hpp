#pragma once

// A program on a pseudo-terminal, as a person at a keyboard runs it: what
// it shows before anything is typed is what the person sees.

#include <sys/types.h>

#include <string>

namespace testing_support {

class Terminal {
public:
    explicit Terminal(const std::string& program);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The screen so far, once it holds `wanted` or five seconds have passed.
    std::string screen_until(const std::string& wanted);
    // Returns whether all keys were taken.
    bool type(const std::string& keys);

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::string screen_;
};

}  // namespace testing_support
