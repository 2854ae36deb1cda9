/*
 * Walks an unsigned number's digits and writes their neighbour_pair_sum.
 */
#include "digit_walk.hpp"

int program_main() {
    return digit_walk::run(
        {.read = digit_walk::Read::unsigned_decimal, .answer = console::number_space_line},
        digit_walk::neighbour_pair_sum);
}
