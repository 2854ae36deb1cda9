/*
 * Writes the three digits in ascending order as one number, so 312 gives 123; a rejection ends
 * with 0 as well.
 */
#include "smallest_arrangement.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .accepted = smallest_arrangement::three_digits,
            .rejection = console::Rejection::spaced,
            .answer = console::number_space_line,
            .answer_status = 0,
            .rejection_status = 0,
        },
        smallest_arrangement::smallest);
}
