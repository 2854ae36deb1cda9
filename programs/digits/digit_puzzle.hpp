#pragma once

// The road shared by the programs that answer from the digits of a
// fixed-width number: prompt, one read, the range test, the answer.

#include <cstdint>
#include <string_view>

#include "console.hpp"

namespace digit_puzzle {

struct Range {
    std::int32_t lowest;
    std::int32_t highest;
    constexpr bool holds(std::int32_t n) const { return lowest <= n && n <= highest; }
};

struct Member {
    std::string_view prompt = "";
    console::Read read = console::Read::decimal;
    Range accepted;
    console::Rejection rejection = console::Rejection::line;
    console::NumberFormat answer = console::number_line;
    int answer_status = 0;
    int rejection_status = 0;
};

// `write_answer(n)` writes the answer for an accepted n.
template <typename WriteAnswer>
int run_writing(const Member& member, WriteAnswer write_answer) {
    console::prompt(member.prompt);
    std::int32_t n = 0;
    console::read(member.read, n);
    if (!member.accepted.holds(n)) {
        console::reject(member.rejection);
        return console::finish(member.rejection_status);
    }
    write_answer(n);
    return console::finish(member.answer_status);
}

// `answer(n)` computes the number that is written in the member's format.
template <typename Answer>
int run(const Member& member, Answer answer) {
    return run_writing(member, [&](std::int32_t n) { console::write(member.answer, answer(n)); });
}

}  // namespace digit_puzzle
