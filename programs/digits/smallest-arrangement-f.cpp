/*
 * Writes the smallest arrangement as a number in the bare format, so 201 gives 12; a rejection
 * ends with -1.
 */
#include "smallest_arrangement.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .accepted = smallest_arrangement::three_digits,
            .rejection = console::Rejection::bare,
            .answer = console::number_bare,
            .answer_status = 0,
            .rejection_status = -1,
        },
        smallest_arrangement::smallest);
}
