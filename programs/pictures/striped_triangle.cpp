#include "striped_triangle.hpp"

namespace {

// Every row 2n - 1 wide: the spaces before the run stand again after it.
void draw_full_width(console::Writer& out, std::int64_t n) {
    for (std::int64_t r = 1; r <= n; ++r) {
        striped_triangle::row(out, n, r);
        out.fill(' ', r - 1);
        out.character('\n');
    }
}

// Every row ends with "* ", a space after its last star.
void draw_spaced_ends(console::Writer& out, std::int64_t n) {
    for (std::int64_t r = 1; r <= n; ++r) {
        striped_triangle::row(out, n, r);
        out.text(" \n");
    }
}

// One line of n pieces "*-" and no newline; nothing for n of 0 or less.
void draw_single_line(console::Writer& out, std::int64_t n) {
    out.repeat("*-", n);
}

}  // namespace

int program_main() {
    constexpr std::string_view way =
        road::way_among(road::self, {"", "padded to 2n - 1", "space after the last star", "one line"});
    if constexpr (way == "padded to 2n - 1") {
        return road::run(road::self, draw_full_width);
    } else if constexpr (way == "space after the last star") {
        return road::run(road::self, draw_spaced_ends);
    } else if constexpr (way == "one line") {
        return road::run(road::self, draw_single_line);
    } else {
        return road::run(road::self, striped_triangle::draw);
    }
}
