/*
 * Reads in the prefixed mode and answers by digit shape, so 54321 gives 15; a rejection ends with
 * 0 just as an answer does.
 */
#include "run_zigzag.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .read = console::Read::prefixed,
            .accepted = run_zigzag::five_digits,
            .rejection = console::Rejection::spaced,
            .answer = console::number_space_line,
            .answer_status = 0,
            .rejection_status = 0,
        },
        run_zigzag::answer);
}
