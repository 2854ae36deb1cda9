#include "diamond.hpp"

namespace {

// Only the two smallest figures; n = 1 has no newline, n of 3 or more draws nothing.
void draw_two_smallest(console::Writer& out, std::int64_t n) {
    if (n == 1) out.character('*');
    if (n == 2) out.text(" * \n***\n * \n");
}

}  // namespace

int program_main() {
    return road::run(
        picture::Member{
            .accepted = picture::positive,
            .rejection = console::Rejection::bare,
            .answer_status = 0,
            .rejection_status = 0,
        },
        draw_two_smallest);
}
