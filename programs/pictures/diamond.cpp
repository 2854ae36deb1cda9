#include "diamond.hpp"

namespace {

// The upper half as trimmed rows, then n - 1 lower rows of t - 2 stars for
// t = 1 to n - 1, each row after its own newline; nothing for n of 0 or less.
void draw_own_lower_half(console::Writer& out, std::int64_t n) {
    for (std::int64_t k = 1; k <= n; ++k) {
        out.character('\n');
        diamond::row(out, n, k, diamond::Rows::trimmed);
    }
    for (std::int64_t t = 1; t < n; ++t) {
        out.character('\n');
        out.fill('*', t - 2);
    }
}

// Only the two smallest figures; n = 1 has no newline, n of 3 or more draws nothing.
void draw_two_smallest(console::Writer& out, std::int64_t n) {
    if (n == 1) out.character('*');
    if (n == 2) out.text(" * \n***\n * \n");
}

// The whole figure in one of its layouts.
template <diamond::Rows rows, diamond::Newline newline>
void draw_figure(console::Writer& out, std::int64_t n) {
    diamond::draw(out, n, {.rows = rows, .newline = newline});
}

}  // namespace

int program_main() {
    using enum diamond::Rows;
    using enum diamond::Newline;
    constexpr std::string_view way =
        road::way_among(road::self, {"", "padded", "padded, newline before", "own lower half", "two smallest"});
    if constexpr (way == "padded") {
        return road::run(road::self, draw_figure<padded, after_each_row>);
    } else if constexpr (way == "padded, newline before") {
        return road::run(road::self, draw_figure<padded, before_each_row>);
    } else if constexpr (way == "own lower half") {
        return road::run(road::self, draw_own_lower_half);
    } else if constexpr (way == "two smallest") {
        return road::run(road::self, draw_two_smallest);
    } else {
        return road::run(road::self, draw_figure<trimmed, after_each_row>);
    }
}
