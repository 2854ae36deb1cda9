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

}  // namespace

int program_main() {
    return road::run(
        picture::Member{
            .accepted = picture::no_test,
            .answer_status = 0,
        },
        draw_own_lower_half);
}
