#pragma once

// The outline of a diamond whose upper half has n rows, with stars on its
// edges and on its middle column, 2n - 1 rows in all.

#include <cstdint>

#include "road.hpp"

namespace diamond {

// A trimmed row ends with its right edge; a padded one is 2n - 1 wide.
enum class Rows { trimmed, padded };
// Where each row's newline stands: after it, or ahead of it.
enum class Newline { after_each_row, before_each_row };

struct Figure {
    Rows rows = Rows::trimmed;
    Newline newline = Newline::after_each_row;
};

// The row of size k (1 at the tips, n at the widest), without its line end:
// stars in columns n - k + 1, n and n + k - 1, which are one star for k = 1.
inline void row(console::Writer& out, std::int64_t n, std::int64_t k, Rows rows) {
    out.fill(' ', n - k);
    out.character('*');
    if (k > 1) {
        out.fill(' ', k - 2);
        out.character('*');
        out.fill(' ', k - 2);
        out.character('*');
    }
    if (rows == Rows::padded) out.fill(' ', n - k);
}

inline void draw(console::Writer& out, std::int64_t n, Figure figure) {
    auto line = [&](std::int64_t k) {
        if (figure.newline == Newline::before_each_row) out.character('\n');
        row(out, n, k, figure.rows);
        if (figure.newline == Newline::after_each_row) out.character('\n');
    };
    for (std::int64_t k = 1; k <= n; ++k) line(k);
    for (std::int64_t k = n - 1; k >= 1; --k) line(k);
}

}  // namespace diamond
