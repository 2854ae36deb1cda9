#include "striped_triangle.hpp"

int program_main() {
    return striped_triangle::run({
        .read = console::Read::prefixed,
        .accepted = picture::positive,
        .rejection = console::Rejection::line,
        .answer_status = 0,
        .rejection_status = -1,
    });
}
