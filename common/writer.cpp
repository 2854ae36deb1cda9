#include "writer.hpp"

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

}  // namespace

void Writer::flush() {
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

void Writer::text(std::string_view text) {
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
    used_ = std::to_chars(buffer_ + used_, buffer_ + capacity, value).ptr - buffer_;
}

void Writer::integer(std::uint64_t value) {
    if (capacity - used_ < 20) flush();
    used_ = std::to_chars(buffer_ + used_, buffer_ + capacity, value).ptr - buffer_;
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
