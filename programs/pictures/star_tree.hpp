#pragma once

// A fir tree of n rows of stars and letters A, centred one under another.

#include <cstdint>

#include "road.hpp"

namespace star_tree {

// The spaces before row r of n: n - r (plain), or one more (wide).
enum class Indent { plain, wide };

struct Figure {
    Indent indent = Indent::plain;
};

// "*A*A…*": r stars with an A between each two.
inline void body(console::Writer& out, std::int64_t r) {
    out.character('*');
    out.repeat("A*", r - 1);
}

inline void draw(console::Writer& out, std::int64_t n, Figure figure) {
    std::int64_t extra = figure.indent == Indent::wide ? 1 : 0;
    for (std::int64_t r = 1; r <= n; ++r) {
        out.fill(' ', n - r + extra);
        body(out, r);
        out.character('\n');
    }
}

}  // namespace star_tree
