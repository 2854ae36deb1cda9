#include <cstdint>

#include "console.hpp"

// For every run of k consecutive integers within 1 to n, the sum of the run.
// Out-of-range input is rejected, and the same loop then runs on it as read.

int program_main() {
    std::int32_t n = 0, k = 0;
    console::read_decimals(n, k);
    if (n <= 0 || k <= 0 || n < k) console::reject(console::Rejection::line);

    // In 64 bits both the count (up to 2^32) and every sum are exact.
    const std::int64_t runs = std::int64_t{n} - k + 1;
    const std::int64_t first_sum = std::int64_t{k} * (std::int64_t{k} + 1) / 2;
    for (std::int64_t i = 0; i < runs; ++i)
        console::write(console::number_space, first_sum + i * k);
    return 0;
}
