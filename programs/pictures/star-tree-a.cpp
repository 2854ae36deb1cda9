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

}  // namespace

int program_main() {
    return road::run(
        picture::Member{
            .accepted = picture::positive,
            .rejection = console::Rejection::bare,
            .answer_status = 0,
            .rejection_status = -1,
        },
        draw_full_width);
}
