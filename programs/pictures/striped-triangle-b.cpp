#include "striped_triangle.hpp"

namespace {

// Every row ends with "* ", a space after its last star.
void draw_spaced_ends(console::Writer& out, std::int64_t n) {
    for (std::int64_t r = 1; r <= n; ++r) {
        striped_triangle::row(out, n, r);
        out.text(" \n");
    }
}

}  // namespace

int program_main() {
    return road::run(
        picture::Member{
            .accepted = picture::positive,
            .rejection = console::Rejection::line,
            .answer_status = 0,
            .rejection_status = 1,
        },
        draw_spaced_ends);
}
