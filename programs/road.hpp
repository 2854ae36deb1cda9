#pragma once

// The road of one run of a program that reads one number: the prompt, the
// read, the range test with its rejection, then the answer. A family's
// members differ only in their `Member` rows and, for some, in an answer of
// their own; each program hands its row and its answer straight to `run`.
// The shared entry writes what is pending whichever way the run ends.

#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "console.hpp"

namespace road {

// The accepted range, both ends included.
struct Range {
    std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    constexpr bool holds(std::int32_t n) const { return lowest <= n && n <= highest; }
};

// A member's prompt, read, accepted range, rejection and statuses. `Answer`
// is how its answer is written: the format of one number, or the settings
// of a figure. One with `goes_on` set carries on after the rejection marker
// with n as read.
template <typename Answer>
struct Member {
    std::string_view prompt = "";
    console::Read read = console::Read::decimal;
    Range accepted;
    console::Rejection rejection = console::Rejection::line;
    bool goes_on = false;
    Answer answer = {};
    int answer_status = 0;
    int rejection_status = 0;
};

// The members whose answer is one number.
using NumberMember = Member<console::NumberFormat>;

// `answering` is one of:
// - `draw(out, n, settings)`, a figure drawn with the member's settings, or
//   `draw(out, n)`, one of the program's own. It gets n widened to 64 bits,
//   so that its row and column arithmetic holds for every n a read can give;
// - `compute(n)`, whose number is written in the member's format;
// - `write(n)`, which writes the answer itself.
template <typename Answer, typename Answering>
int run(const Member<Answer>& member, Answering answering) {
    console::prompt(member.prompt);
    std::int32_t n = 0;
    console::read(member.read, n);
    int status = member.answer_status;
    if (!member.accepted.holds(n)) {
        console::reject(member.rejection);
        if (!member.goes_on) return member.rejection_status;
        status = member.rejection_status;
    }
    if constexpr (std::is_invocable_v<Answering, console::Writer&, std::int64_t, const Answer&>) {
        answering(console::out, std::int64_t{n}, member.answer);
    } else if constexpr (std::is_invocable_v<Answering, console::Writer&, std::int64_t>) {
        answering(console::out, std::int64_t{n});
    } else if constexpr (std::is_void_v<std::invoke_result_t<Answering, std::int32_t>>) {
        answering(n);
    } else {
        console::write(member.answer, answering(n));
    }
    return status;
}

}  // namespace road
