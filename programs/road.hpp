#pragma once

// The road of one run of a program that reads one number: the prompt, the
// read, the range test with its rejection, then the answer. The shared
// entry writes what is pending whichever way the run ends.

#include <cstdint>
#include <limits>

#include "console.hpp"

namespace road {

// The accepted range, both ends included.
struct Range {
    std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    constexpr bool holds(std::int32_t n) const { return lowest <= n && n <= highest; }
};

// `member` names its prompt, read, accepted range, rejection and statuses;
// one with `goes_on` set carries on after the rejection marker with n as
// read. `answer(n)` writes the answer.
template <typename Member, typename Answer>
int run(const Member& member, Answer answer) {
    console::prompt(member.prompt);
    std::int32_t n = 0;
    console::read(member.read, n);
    int status = member.answer_status;
    if (!member.accepted.holds(n)) {
        console::reject(member.rejection);
        bool goes_on = false;
        if constexpr (requires { member.goes_on; }) goes_on = member.goes_on;
        if (!goes_on) return member.rejection_status;
        status = member.rejection_status;
    }
    answer(n);
    return status;
}

}  // namespace road
