#include "striped_triangle.hpp"

namespace {

// One line of n pieces "*-" and no newline; nothing for n of 0 or less.
void draw_single_line(console::Writer& out, std::int64_t n) {
    out.repeat("*-", n);
}

}  // namespace

int program_main() {
    return road::run(
        picture::Member{
            .accepted = picture::no_test,
            .answer_status = 0,
        },
        draw_single_line);
}
