#pragma once

// The picture programs: the road of one run, then a picture drawn straight
// into the output buffer while it is computed.

#include <cstdint>
#include <string_view>

#include "console.hpp"
#include "road.hpp"

namespace picture {

// The accepted range: every n from `lowest` up.
inline constexpr road::Range positive{.lowest = 1};
inline constexpr road::Range non_negative{.lowest = 0};
inline constexpr road::Range no_test{};

// For a member whose figure takes no settings of its own.
struct Own {};

template <typename Figure = Own>
struct Member {
    std::string_view prompt = "";
    console::Read read = console::Read::decimal;
    road::Range accepted = positive;
    console::Rejection rejection = console::Rejection::line;
    bool goes_on = false;  // after the rejection marker, draws with n as read
    Figure figure = {};
    int answer_status = 0;
    int rejection_status = 0;
};

// `draw(out, n)` writes the picture for n. It gets n widened to 64 bits, so
// that its row and column arithmetic holds for every n a read can give; a
// count of characters that comes out negative writes none.
template <typename Figure, typename Draw>
int run_drawing(const Member<Figure>& member, Draw draw) {
    return road::run(member, [&](std::int32_t n) { draw(console::out, std::int64_t{n}); });
}

template <typename Draw>
int run(const Member<>& member, Draw draw) {
    return run_drawing(member, draw);
}

}  // namespace picture
