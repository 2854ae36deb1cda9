#include <charconv>
#include <cstdint>
#include <limits>

#include "road.hpp"

namespace {

// For every run of k consecutive integers within 1 to n, the sum of the run.
// Out-of-range input is rejected, and the same loop then runs on it as read.
int sums_of_runs() {
    std::int32_t n = 0, k = 0;
    console::read_decimals(n, k);
    if (n <= 0 || k <= 0 || n < k) console::reject(road::self.rejection);

    // In 64 bits both the count (up to 2^32) and every sum are exact.
    const std::int64_t runs = std::int64_t{n} - k + 1;
    const std::int64_t first_sum = std::int64_t{k} * (std::int64_t{k} + 1) / 2;
    for (std::int64_t i = 0; i < runs; ++i) console::write(console::number_space, first_sum + i * k);
    return road::exit_status(road::self.status);
}

// A chain of running totals from three nested counts: N = a - b + 1 times,
// for j = 1 to b, add j to T, then N times add T + b to S and write S.
// Neither total is ever reset.

// S passes 2^63 after about four million values when b is near 2^31, so
// such totals are 128 bits wide: S stays below 2^127 for the first 2^48
// values, far more than could ever be written.
__extension__ using UInt128 = unsigned __int128;

void write_total(std::uint64_t total) {
    console::out.integer(total);
}

void write_total(UInt128 total) {
    constexpr std::uint64_t widest = std::numeric_limits<std::uint64_t>::max();
    if (total <= widest) return console::out.integer(static_cast<std::uint64_t>(total));
    // The digits above the last 19, then those 19 with their leading zeros.
    constexpr std::uint64_t low_digits = 19;
    constexpr std::uint64_t ten_to_low_digits = 10'000'000'000'000'000'000u;
    write_total(total / ten_to_low_digits);
    char low[low_digits];
    char* end = std::to_chars(low, low + low_digits, static_cast<std::uint64_t>(total % ten_to_low_digits)).ptr;
    console::out.fill('0', low_digits - static_cast<std::uint64_t>(end - low));
    console::out.text({low, end});
}

// The three nested counts, with totals of type Total.
template <typename Total>
void write_chain(std::int64_t repeats, std::int64_t b) {
    Total running = 0;  // S
    Total partial = 0;  // T
    for (std::int64_t round = 0; round < repeats; ++round) {
        for (std::int64_t j = 1; j <= b; ++j) {
            partial += static_cast<std::uint64_t>(j);
            for (std::int64_t k = 0; k < repeats; ++k) {
                running += partial + static_cast<std::uint64_t>(b);
                write_total(running);
                console::out.character(' ');
            }
        }
    }
}

// S ends below (values written) x (largest T + b), the largest T being
// repeats x b(b + 1) / 2; where that fits in 64 bits, so does every total.
bool fits_64_bits(std::int64_t repeats, std::int64_t b) {
    constexpr UInt128 widest = std::numeric_limits<std::uint64_t>::max();
    UInt128 values = UInt128(repeats) * repeats * b;                // below 2^96
    UInt128 largest_step = UInt128(repeats) * b * (b + 1) / 2 + b;  // below 2^95
    return values <= widest && largest_step <= widest && values * largest_step <= widest;
}

int nested_counts() {
    std::int32_t a = 0, b = 0;
    console::read_decimals(a, b);
    const std::int64_t repeats = std::int64_t{a} - b + 1;
    if (repeats <= 0 || b <= 0) return road::exit_status(road::self.status);
    // 64-bit totals write faster; 128 bits only where they are needed.
    if (fits_64_bits(repeats, b)) {
        write_chain<std::uint64_t>(repeats, b);
    } else {
        write_chain<UInt128>(repeats, b);
    }
    return road::exit_status(road::self.status);
}

// a + 1 counted onto a, then b and c: a counted step to a bound adds the bound
// modulo 2^32, so the whole is 2 * (a + 1) + b + c, wrapped to 32 bits.
// Computed at once: counting to a negative bound would take about 2^32 steps.
int counted_sum() {
    std::int32_t a = 0, b = 0, c = 0;
    console::read_decimals(a, b, c);
    std::uint32_t counted =
        2 * (static_cast<std::uint32_t>(a) + 1) + static_cast<std::uint32_t>(b) + static_cast<std::uint32_t>(c);
    console::write(console::number_bare, static_cast<std::int32_t>(counted));
    return road::exit_status(road::self.status);
}

}  // namespace

int program_main() {
    constexpr std::string_view way = road::way_among(road::self, {"runs", "nested counts", "counted sum"});
    if constexpr (way == "runs") {
        return sums_of_runs();
    } else if constexpr (way == "nested counts") {
        return nested_counts();
    } else {
        return counted_sum();
    }
}
