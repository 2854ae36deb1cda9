#include <cstdint>

#include "console.hpp"

// Counts one more than the divisions by 10 it takes to bring a down to 1 or
// less, dividing at least once; so it is not the number of digits: 9 and 19
// give 2, 20 gives 3.
std::int32_t brojCifara(std::int32_t a) {
    std::int32_t count = 1;
    do {
        ++count;
        a /= 10;
    } while (a > 1);
    return count;
}

std::int32_t noviBroj(std::int32_t n) {
    return brojCifara(n);
}

int program_main() {
    std::int32_t n = 0;
    console::read_decimal(n);
    console::write(console::number_bare, noviBroj(n));
    return console::not_significant;
}
