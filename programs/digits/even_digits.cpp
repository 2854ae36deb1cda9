/*
 * Lowers the odd digits in the only way listed, so way_among's result is not needed.
 */
#include "even_digits.hpp"

int program_main() {
    road::way_among(road::self, {""});
    return road::run(road::self, even_digits::lowered);
}
