/*
 * Answers by digit shape in the bare formats; both outcomes end with 0, so only the output tells
 * them apart.
 */
#include "run_zigzag.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .accepted = run_zigzag::five_digits,
            .rejection = console::Rejection::bare,
            .answer = console::number_bare,
            .answer_status = 0,
            .rejection_status = 0,
        },
        run_zigzag::answer);
}
