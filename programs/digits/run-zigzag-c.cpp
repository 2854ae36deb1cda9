/*
 * Answers a number by the shape of its digits, with status 0 for answers and rejections alike.
 */
#include "run_zigzag.hpp"

int program_main() {
    return run_zigzag::run({
        .accepted = run_zigzag::five_digits,
        .rejection = console::Rejection::line,
        .answer = console::number_line,
        .answer_status = 0,
        .rejection_status = 0,
    });
}
