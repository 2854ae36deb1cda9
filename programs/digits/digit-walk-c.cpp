/*
 * Writes leading_digit's answer, after a read that skips trailing space.
 */
#include "digit_walk.hpp"

int program_main() {
    return digit_walk::run(
        {.read = digit_walk::Read::decimal_skipping_trailing, .answer = console::number_line},
        digit_walk::leading_digit);
}
