#include "star_tree.hpp"

namespace {

// n - 1 rows, each the bottom row of an n-row tree set n - 2 spaces in.
// A negative n, which went on past its rejection, draws no row.
void draw_alike_rows(console::Writer& out, std::int64_t n) {
    for (std::int64_t i = 1; i < n; ++i) {
        out.fill(' ', n - 2);
        star_tree::body(out, n);
        out.character('\n');
    }
}

}  // namespace

int program_main() {
    return road::run(
        picture::Member{
            .accepted = picture::non_negative,
            .rejection = console::Rejection::spaced,
            .goes_on = true,
            .answer_status = console::not_significant,
            .rejection_status = console::not_significant,
        },
        draw_alike_rows);
}
