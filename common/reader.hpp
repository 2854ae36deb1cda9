#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace console {

class Writer;

// Buffered input from one file descriptor, read the way scanf's conversions
// read it: white space skipped, the character that ends an item left unread.
// A read that finds no item stores nothing and returns false. Numbers beyond
// the 32-bit range saturate, so they never wrap into a small value.
class Reader {
public:
    // `before_waiting`, if given, is flushed before every read from `fd`,
    // so that a prompt is on the screen before the program waits.
    constexpr explicit Reader(int fd, Writer* before_waiting = nullptr)
        : fd_(fd), before_waiting_(before_waiting) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // "%d": optional sign, decimal digits.
    bool decimal(std::int32_t& value);
    // "%i": optional sign, then 0x/0X for hexadecimal, 0 for octal, else decimal.
    bool prefixed(std::int32_t& value);
    // "%u": optional sign, decimal digits; a minus negates modulo 2^32.
    bool unsigned_decimal(std::uint32_t& value);
    // "%s": the characters up to the next white space.
    bool word(std::string& word);
    // A blank in a format: any run of white space, none included.
    void skip_space();

    // errno of a read that failed (the input then counts as ended), else 0.
    int error() const { return error_; }

    static constexpr std::size_t capacity = 64 * 1024;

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
    char buffer_[capacity]{};
};

}  // namespace console
