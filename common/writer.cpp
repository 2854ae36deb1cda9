#include "writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace console {

namespace {

[[noreturn]] void fail_write(int error) {
    if (error == EPIPE) {
        // SIGPIPE was ignored by whoever started us; end as if it had not been.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    std::string_view name = program_invocation_short_name;
    std::string_view what = std::strerror(error);
    char message[256];
    std::size_t length = 0;
    for (std::string_view part :
         {name, std::string_view(": write error: "), what, std::string_view("\n")}) {
        std::size_t n = std::min(part.size(), sizeof message - length);
        std::memcpy(message + length, part.data(), n);
        length += n;
    }
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, message, length);
    std::_Exit(74);
}

// "00" to "99", for the digits below the leading ones two at a time.
struct DigitPairs {
    char digits[200];
};
constexpr DigitPairs digit_pairs = [] {
    DigitPairs pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.digits[2 * i] = static_cast<char>('0' + i / 10);
        pairs.digits[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Exactly eight digits, leading zeros included, for value < 10^8.
char* eight_digits(char* out, std::uint32_t value) {
    std::uint32_t high = value / 10000, low = value % 10000;
    std::memcpy(out, digit_pairs.digits + 2 * (high / 100), 2);
    std::memcpy(out + 2, digit_pairs.digits + 2 * (high % 100), 2);
    std::memcpy(out + 4, digit_pairs.digits + 2 * (low / 100), 2);
    std::memcpy(out + 6, digit_pairs.digits + 2 * (low % 100), 2);
    return out + 8;
}

// std::to_chars on 32 bits for the leading digits, then whole groups of
// eight: the two halves of a group do not wait on each other, which makes
// a long number about a third faster than one 64-bit std::to_chars.
char* decimal(char* out, std::uint64_t value) {
    constexpr std::uint64_t group = 100'000'000;
    char* end = out + 20;
    if (value < group) return std::to_chars(out, end, static_cast<std::uint32_t>(value)).ptr;
    if (value < group * group) {
        out = std::to_chars(out, end, static_cast<std::uint32_t>(value / group)).ptr;
        return eight_digits(out, static_cast<std::uint32_t>(value % group));
    }
    out = std::to_chars(out, end, static_cast<std::uint32_t>(value / (group * group))).ptr;
    std::uint64_t rest = value % (group * group);
    out = eight_digits(out, static_cast<std::uint32_t>(rest / group));
    return eight_digits(out, static_cast<std::uint32_t>(rest % group));
}

}  // namespace

void Writer::flush() {
    if (used_ == capacity && !grew_pipe_) {
        // A large output into a pipe: a pipe that holds 16 blocks lets the
        // reader drain while we write (4x faster into `| cat` than the
        // default, which holds one block). Anything but a pipe refuses.
        grew_pipe_ = true;
        ::fcntl(fd_, F_SETPIPE_SZ, 16 * capacity);
    }
    std::size_t done = 0;
    while (done < used_) {
        ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail_write(errno);
        }
        if (n == 0) fail_write(EIO);
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

void Writer::long_text(std::string_view text) {
    while (!text.empty()) {
        if (used_ == capacity) flush();
        std::size_t n = std::min(text.size(), capacity - used_);
        std::memcpy(buffer_ + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void Writer::integer(std::int64_t value) {
    if (capacity - used_ < 20) flush();
    auto magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        buffer_[used_++] = '-';
        magnitude = 0 - magnitude;
    }
    used_ = decimal(buffer_ + used_, magnitude) - buffer_;
}

void Writer::integer(std::uint64_t value) {
    if (capacity - used_ < 20) flush();
    used_ = decimal(buffer_ + used_, value) - buffer_;
}

void Writer::fill(char c, std::uint64_t count) {
    while (count > 0) {
        if (used_ == capacity) flush();
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, capacity - used_));
        std::memset(buffer_ + used_, c, n);
        used_ += n;
        count -= n;
    }
}

void Writer::repeat(std::string_view piece, std::uint64_t count) {
    if (piece.size() == 1) return fill(piece[0], count);
    if (piece.empty()) return;
    while (count > 0) {
        if (capacity - used_ < piece.size()) flush();
        std::uint64_t fits = (capacity - used_) / piece.size();
        std::size_t copies = static_cast<std::size_t>(std::min(count, fits));
        std::size_t total = copies * piece.size();
        // Lay the piece down once, then double what is there until the run is complete.
        char* run = buffer_ + used_;
        std::memcpy(run, piece.data(), piece.size());
        for (std::size_t laid = piece.size(); laid < total;) {
            std::size_t n = std::min(laid, total - laid);
            std::memcpy(run + laid, run, n);
            laid += n;
        }
        used_ += total;
        count -= copies;
    }
}

}  // namespace console
