/*
 * Sorts the three digits and writes them one at a time from the lambda, which returns no number,
 * so the member sets no answer format; 300 comes out as 003.
 */
#include "smallest_arrangement.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .accepted = smallest_arrangement::three_digits,
            .rejection = console::Rejection::bare,
            .answer_status = 0,
            .rejection_status = -1,
        },
        // Digit by digit, so a low 0 stays: 102 gives 012.
        [](std::int32_t n) {
            const auto [low, middle, high] = smallest_arrangement::ascending(n);
            console::out.integer(low);
            console::out.integer(middle);
            console::out.integer(high);
        });
}
