#pragma once

// A triangle on its tip: n stars with a dash between each two in the top row,
// one star fewer and one column further right in every row below.

#include <cstdint>

#include "road.hpp"

namespace striped_triangle {

// Row r of n without its line end: r - 1 spaces, then "*-*-…*" of n - r + 1 stars.
inline void row(console::Writer& out, std::int64_t n, std::int64_t r) {
    out.fill(' ', r - 1);
    out.repeat("*-", n - r);
    out.character('*');
}

inline void draw(console::Writer& out, std::int64_t n) {
    for (std::int64_t r = 1; r <= n; ++r) {
        row(out, n, r);
        out.character('\n');
    }
}

}  // namespace striped_triangle
