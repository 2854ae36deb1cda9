#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace console {

class Writer;

// Buffered input from one file descriptor, read the way scanf's conversions
// read it: white space skipped, the character that ends an item left unread.
// A read that finds no item stores nothing and returns false. Numbers beyond
// the 32-bit range saturate, so they never wrap into a small value.
class Reader {
public:
    static constexpr std::size_t capacity = 64 * 1024;

    // `buffer` is the caller's, as the writer's is. `before_waiting`, if
    // given, is flushed before every read from `fd`, so that a prompt is on
    // the screen before the program waits.
    constexpr Reader(int fd, char (&buffer)[capacity], Writer* before_waiting = nullptr)
        : fd_(fd), before_waiting_(before_waiting), buffer_(buffer) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // "%d": optional sign, decimal digits.
    bool decimal(std::int32_t& value);
    // "%i": optional sign, then 0x/0X for hexadecimal, 0 for octal, else decimal.
    bool prefixed(std::int32_t& value);
    // "%u": optional sign, decimal digits; a minus negates modulo 2^32.
    bool unsigned_decimal(std::uint32_t& value);
    // "%s": the characters up to the next white space, handed to
    // `append(std::string_view)` a piece at a time, since a word may be
    // longer than the buffer.
    template <typename Append>
    bool word(Append append);
    // A blank in a format: any run of white space, none included.
    void skip_space();

    // errno of a read that failed (the input then counts as ended), else 0.
    int error() const { return error_; }

    // Hands what was read ahead but not consumed back to the file, so that
    // the next reader of a shared, seekable input starts where this one
    // stopped, as the C library does at exit. A pipe or terminal cannot take
    // it back, and then nothing changes.
    void give_back();

private:
    struct Magnitude {
        bool found = false;
        bool negative = false;
        std::uint64_t value = 0;  // saturates at 2^32
    };
    Magnitude number(bool prefixed);
    bool signed_number(bool prefixed, std::int32_t& value);
    template <unsigned base>
    void digits(Magnitude& m);
    // Where the run of white space (or of anything else) from here ends.
    std::size_t skip(bool space);
    // The character `ahead` places past the next unread one, or -1 at the end.
    int peek(std::size_t ahead = 0) {
        if (begin_ + ahead < end_) return static_cast<unsigned char>(buffer_[begin_ + ahead]);
        return refill(ahead) ? static_cast<unsigned char>(buffer_[begin_ + ahead]) : -1;
    }
    bool refill(std::size_t ahead);

    int fd_;
    Writer* before_waiting_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    int error_ = 0;
    char* buffer_;
};

// The hot paths, inline so that a program's read loop makes no calls
// until the buffer runs out.

namespace reading {

inline constexpr std::uint64_t too_large = std::uint64_t{1} << 32;

// The C locale's white space: blank, and \t \n \v \f \r, which are 9 to 13.
constexpr bool is_space(int c) {
    return c == ' ' || static_cast<unsigned>(c - '\t') <= '\r' - '\t';
}

constexpr int digit_value(int c) {
    if (static_cast<unsigned>(c - '0') < 10) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

}  // namespace reading

// The loops below work straight on the buffer and refill only at its end.
inline std::size_t Reader::skip(bool space) {
    std::size_t at = begin_;
    while (at < end_ && reading::is_space(static_cast<unsigned char>(buffer_[at])) == space) ++at;
    return at;
}

inline void Reader::skip_space() {
    do {
        begin_ = skip(true);
    } while (begin_ == end_ && refill(0));
}

template <unsigned base>
inline void Reader::digits(Magnitude& m) {
    // In locals: a store through `m` could alias the buffer bounds and make
    // the compiler reload them for every digit.
    bool found = m.found;
    std::uint64_t value = m.value;
    do {
        std::size_t at = begin_;
        for (; at < end_; ++at) {
            int c = static_cast<unsigned char>(buffer_[at]);
            // Decimal and octal digits need one comparison, not the letter tests.
            auto d = static_cast<unsigned>(base == 16 ? reading::digit_value(c) : c - '0');
            if (d >= base) break;
            found = true;
            value = std::min(value * base + d, reading::too_large);
        }
        begin_ = at;
    } while (begin_ == end_ && refill(0));
    m.found = found;
    m.value = value;
}

inline Reader::Magnitude Reader::number(bool prefixed) {
    Magnitude m;
    skip_space();
    if (int c = peek(); c == '+' || c == '-') {
        m.negative = c == '-';
        ++begin_;
    }
    if (prefixed && peek() == '0') {
        int x = peek(1);
        if ((x == 'x' || x == 'X') && reading::digit_value(peek(2)) < 16) {
            begin_ += 2;
            digits<16>(m);
        } else {
            digits<8>(m);
        }
        return m;
    }
    digits<10>(m);
    return m;
}

inline bool Reader::decimal(std::int32_t& value) {
    return signed_number(false, value);
}

inline bool Reader::prefixed(std::int32_t& value) {
    return signed_number(true, value);
}

inline bool Reader::signed_number(bool prefixed, std::int32_t& value) {
    Magnitude m = number(prefixed);
    if (!m.found) return false;
    constexpr std::int64_t min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
    auto magnitude = static_cast<std::int64_t>(m.value);
    value = static_cast<std::int32_t>(std::clamp(m.negative ? -magnitude : magnitude, min, max));
    return true;
}

template <typename Append>
bool Reader::word(Append append) {
    skip_space();
    if (peek() < 0) return false;
    do {
        std::size_t end = skip(false);
        append(std::string_view(buffer_ + begin_, end - begin_));
        begin_ = end;
    } while (begin_ == end_ && refill(0));
    return true;
}

}  // namespace console
