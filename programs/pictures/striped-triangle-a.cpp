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

}  // namespace

int program_main() {
    // n is 0 before the read, so input without a number is rejected.
    return road::run(
        picture::Member{
            .accepted = picture::positive,
            .rejection = console::Rejection::bare,
            .answer_status = 0,
            .rejection_status = 0,
        },
        draw_full_width);
}
