#pragma once

// Buffered output to one file descriptor, written in large blocks. The
// writer only buffers and writes; what a failed write means is the
// `failed` handler's to decide, and it does not return. The buffer is the
// caller's: a static one, apart from the writer's non-zero members, is
// zero-initialised storage that takes no room in the program file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "copy.hpp"
#include "decimal.hpp"

namespace console {

class Writer {
public:
    using FailureHandler = void (*)(int error);

    static constexpr std::size_t capacity = 64 * 1024;

    constexpr Writer(int fd, FailureHandler failed, char (&buffer)[capacity])
        : fd_(fd), failed_(failed), buffer_(buffer) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void text(std::string_view text) {
        if (text.size() <= capacity - used_) {
            copy::bytes(buffer_ + used_, text.data(), text.size());
            used_ += text.size();
        } else {
            long_text(text);
        }
    }
    void line(std::string_view text) {
        this->text(text);
        character('\n');
    }
    void character(char c) {
        if (used_ == capacity) flush();
        buffer_[used_++] = c;
    }
    void integer(std::int64_t value) {
        if (capacity - used_ < decimal::max_length) flush();
        used_ = static_cast<std::size_t>(decimal::signed_digits(buffer_ + used_, value) - buffer_);
    }
    void integer(std::uint64_t value) {
        if (capacity - used_ < decimal::max_length) flush();
        used_ = static_cast<std::size_t>(decimal::digits(buffer_ + used_, value) - buffer_);
    }
    void integer(std::int32_t value) { integer(static_cast<std::int64_t>(value)); }
    void integer(std::uint32_t value) { integer(static_cast<std::uint64_t>(value)); }

    // `count` copies of one character, or of a short piece such as "*A";
    // a count of zero or less writes nothing.
    void fill(char c, std::int64_t count);
    void repeat(std::string_view piece, std::int64_t count);

    bool pending() const { return used_ != 0; }
    void flush();

private:
    void long_text(std::string_view text);
    // Lays `count` bytes of a run whose first `period` bytes are already in
    // place at `run`, each byte equal to the one `period` before it.
    static void extend_run(char* run, std::size_t period, std::size_t count);

    int fd_;
    FailureHandler failed_;
    bool grew_pipe_ = false;
    std::size_t used_ = 0;
    char* buffer_;
};

}  // namespace console
