#pragma once

// The programs that answer from the digits of a fixed-width number: the
// road of one run, with the answer written as one number.

#include <cstdint>
#include <string_view>

#include "console.hpp"
#include "road.hpp"

namespace digit_puzzle {

using Range = road::Range;

struct Member {
    std::string_view prompt = "";
    console::Read read = console::Read::decimal;
    Range accepted;
    console::Rejection rejection = console::Rejection::line;
    console::NumberFormat answer = console::number_line;
    int answer_status = 0;
    int rejection_status = 0;
};

// `answer(n)` computes the number that is written in the member's format.
template <typename Answer>
int run(const Member& member, Answer answer) {
    return road::run(member, [&](std::int32_t n) { console::write(member.answer, answer(n)); });
}

}  // namespace digit_puzzle
