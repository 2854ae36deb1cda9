#pragma once

// The road shared by the picture programs: prompt, one read, the range test,
// then a picture drawn straight into the output buffer while it is computed.

#include <cstdint>
#include <limits>
#include <string_view>

#include "console.hpp"

namespace picture {

// The accepted range: every n from `lowest` up.
struct Range {
    std::int32_t lowest;
    constexpr bool holds(std::int32_t n) const { return lowest <= n; }
};
inline constexpr Range positive{1};
inline constexpr Range non_negative{0};
inline constexpr Range no_test{std::numeric_limits<std::int32_t>::min()};

// For a member whose figure takes no settings of its own.
struct Own {};

template <typename Figure = Own>
struct Member {
    std::string_view prompt = "";
    console::Read read = console::Read::decimal;
    Range accepted = positive;
    console::Rejection rejection = console::Rejection::line;
    bool goes_on = false;  // after the rejection marker, draws with n as read
    Figure figure = {};
    int answer_status = 0;
    int rejection_status = 0;
};

// `draw(out, n)` writes the picture for n. It gets n widened to 64 bits, so
// that its row and column arithmetic holds for every n a read can give.
template <typename Figure, typename Draw>
int run_drawing(const Member<Figure>& member, Draw draw) {
    console::prompt(member.prompt);
    std::int32_t n = 0;
    console::read(member.read, n);
    int status = member.answer_status;
    if (!member.accepted.holds(n)) {
        console::reject(member.rejection);
        if (!member.goes_on) return console::finish(member.rejection_status);
        status = member.rejection_status;
    }
    draw(console::out, std::int64_t{n});
    return console::finish(status);
}

template <typename Draw>
int run(const Member<>& member, Draw draw) {
    return run_drawing(member, draw);
}

// A count of characters that comes out negative stands for none.
constexpr std::uint64_t count(std::int64_t n) {
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

}  // namespace picture
