#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace console {

// Buffered output to one file descriptor, written in large blocks.
// A failed write is not survivable: the writer reports it on standard error
// and ends the process with status 74. A reader that closed the pipe ends
// the process as the default SIGPIPE does.
class Writer {
public:
    constexpr explicit Writer(int fd) : fd_(fd) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void text(std::string_view text) {
        if (text.size() <= capacity - used_) {
            std::memcpy(buffer_ + used_, text.data(), text.size());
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
    void integer(std::int64_t value);
    void integer(std::uint64_t value);
    void integer(std::int32_t value) { integer(static_cast<std::int64_t>(value)); }
    void integer(std::uint32_t value) { integer(static_cast<std::uint64_t>(value)); }

    // `count` copies of one character, or of a short piece such as "*A".
    void fill(char c, std::uint64_t count);
    void repeat(std::string_view piece, std::uint64_t count);

    bool pending() const { return used_ != 0; }
    void flush();

    static constexpr std::size_t capacity = 64 * 1024;

private:
    void long_text(std::string_view text);

    int fd_;
    bool grew_pipe_ = false;
    std::size_t used_ = 0;
    char buffer_[capacity]{};
};

}  // namespace console
