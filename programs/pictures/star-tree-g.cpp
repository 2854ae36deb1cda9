#include "star_tree.hpp"

namespace {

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
    return road::run(
        picture::Member{
            .accepted = picture::positive,
            .rejection = console::Rejection::line,
            .answer_status = 0,
            .rejection_status = -1,
        },
        draw_pairs);
}
