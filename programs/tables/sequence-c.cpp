#include <cstdint>

#include "console.hpp"

// a + 1 counted onto a, then b and c: a counted step to a bound adds the bound
// modulo 2^32, so the whole is 2 * (a + 1) + b + c, wrapped to 32 bits.
// Computed at once: counting to a negative bound would take about 2^32 steps.

int program_main() {
    std::int32_t a = 0, b = 0, c = 0;
    console::read_decimals(a, b, c);
    std::uint32_t counted = 2 * (static_cast<std::uint32_t>(a) + 1) +
                            static_cast<std::uint32_t>(b) + static_cast<std::uint32_t>(c);
    console::write(console::number_bare, static_cast<std::int32_t>(counted));
    return 0;
}
