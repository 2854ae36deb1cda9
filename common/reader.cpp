#include "reader.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "writer.hpp"

namespace console {

namespace {

constexpr std::uint64_t too_large = std::uint64_t{1} << 32;

// The C locale's white space: blank, and \t \n \v \f \r, which are 9 to 13.
bool is_space(int c) {
    return c == ' ' || static_cast<unsigned>(c - '\t') <= '\r' - '\t';
}

int digit_value(int c) {
    if (static_cast<unsigned>(c - '0') < 10) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

}  // namespace

bool Reader::refill(std::size_t ahead) {
    if (begin_ > 0) {
        std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (!ended_ && end_ <= ahead) {
        if (before_waiting_ != nullptr && before_waiting_->pending()) before_waiting_->flush();
        ssize_t n = ::read(fd_, buffer_ + end_, capacity - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0) error_ = errno;
            ended_ = true;
        }
    }
    return ahead < end_;
}

// The loops below work straight on the buffer and refill only at its end.
std::size_t Reader::skip(bool space) {
    std::size_t at = begin_;
    while (at < end_ && is_space(static_cast<unsigned char>(buffer_[at])) == space) ++at;
    return at;
}

void Reader::skip_space() {
    do {
        begin_ = skip(true);
    } while (begin_ == end_ && refill(0));
}

template <unsigned base>
void Reader::digits(Magnitude& m) {
    // In locals: a store through `m` could alias the buffer bounds and make
    // the compiler reload them for every digit.
    bool found = m.found;
    std::uint64_t value = m.value;
    do {
        std::size_t at = begin_;
        for (; at < end_; ++at) {
            int c = static_cast<unsigned char>(buffer_[at]);
            // Decimal and octal digits need one comparison, not the letter tests.
            auto d = static_cast<unsigned>(base == 16 ? digit_value(c) : c - '0');
            if (d >= base) break;
            found = true;
            value = std::min(value * base + d, too_large);
        }
        begin_ = at;
    } while (begin_ == end_ && refill(0));
    m.found = found;
    m.value = value;
}

Reader::Magnitude Reader::number(bool prefixed) {
    Magnitude m;
    skip_space();
    if (int c = peek(); c == '+' || c == '-') {
        m.negative = c == '-';
        ++begin_;
    }
    if (prefixed && peek() == '0') {
        int x = peek(1);
        if ((x == 'x' || x == 'X') && digit_value(peek(2)) < 16) {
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

bool Reader::decimal(std::int32_t& value) {
    return signed_number(false, value);
}

bool Reader::prefixed(std::int32_t& value) {
    return signed_number(true, value);
}

bool Reader::signed_number(bool prefixed, std::int32_t& value) {
    Magnitude m = number(prefixed);
    if (!m.found) return false;
    constexpr std::int64_t min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
    auto magnitude = static_cast<std::int64_t>(m.value);
    value = static_cast<std::int32_t>(std::clamp(m.negative ? -magnitude : magnitude, min, max));
    return true;
}

bool Reader::unsigned_decimal(std::uint32_t& value) {
    Magnitude m = number(false);
    if (!m.found) return false;
    if (m.value >= too_large) {
        value = std::numeric_limits<std::uint32_t>::max();
    } else {
        auto magnitude = static_cast<std::uint32_t>(m.value);
        value = m.negative ? 0u - magnitude : magnitude;
    }
    return true;
}

bool Reader::word(std::string& word) {
    skip_space();
    if (peek() < 0) return false;
    word.clear();
    do {
        std::size_t end = skip(false);
        word.append(buffer_ + begin_, end - begin_);
        begin_ = end;
    } while (begin_ == end_ && refill(0));
    return true;
}

}  // namespace console
