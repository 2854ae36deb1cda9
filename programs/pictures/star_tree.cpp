#include "star_tree.hpp"

namespace {

// Every row 2n wide: the wide indent, the body, then spaces to the width.
void draw_full_width(console::Writer& out, std::int64_t n) {
    for (std::int64_t r = 1; r <= n; ++r) {
        out.fill(' ', n - r + 1);
        star_tree::body(out, r);
        out.fill(' ', n - r);
        out.character('\n');
    }
}

// n - 1 rows, each the bottom row of an n-row tree set n - 2 spaces in.
// A negative n, which went on past its rejection, draws no row.
void draw_alike_rows(console::Writer& out, std::int64_t n) {
    for (std::int64_t i = 1; i < n; ++i) {
        out.fill(' ', n - 2);
        star_tree::body(out, n);
        out.character('\n');
    }
}

// Row r: the plain indent, then r pairs "*A", so every row ends with an A.
void draw_pairs(console::Writer& out, std::int64_t n) {
    for (std::int64_t r = 1; r <= n; ++r) {
        out.fill(' ', n - r);
        out.repeat("*A", r);
        out.character('\n');
    }
}

}  // namespace

int program_main() {
    constexpr std::string_view way =
        road::way_among(road::self, {"", "wide indent", "padded to 2n", "bottom row again", "pairs"});
    if constexpr (way == "wide indent") {
        return road::run(road::self, [](console::Writer& out, std::int64_t n) {
            star_tree::draw(out, n, {.indent = star_tree::Indent::wide});
        });
    } else if constexpr (way == "padded to 2n") {
        return road::run(road::self, draw_full_width);
    } else if constexpr (way == "bottom row again") {
        return road::run(road::self, draw_alike_rows);
    } else if constexpr (way == "pairs") {
        return road::run(road::self, draw_pairs);
    } else {
        return road::run(road::self, [](console::Writer& out, std::int64_t n) {
            star_tree::draw(out, n, {.indent = star_tree::Indent::plain});
        });
    }
}
