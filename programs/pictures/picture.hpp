#pragma once

// What the picture programs share: the ranges they accept, and the member
// row of a picture that takes no settings. Each picture is drawn straight
// into the output buffer while it is computed.

#include "road.hpp"

namespace picture {

// The accepted range: every n from `lowest` up.
inline constexpr road::Range positive{.lowest = 1};
inline constexpr road::Range non_negative{.lowest = 0};
inline constexpr road::Range no_test{};

// For a member whose figure takes no settings of its own.
struct Own {};
using Member = road::Member<Own>;

}  // namespace picture
