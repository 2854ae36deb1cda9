#include "writer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace console {

namespace {

// Blocks of this size are copied with a size known while compiling, so the
// compiler inlines them as a few vector moves instead of calling the C
// library, whose bulk copies are slow in some libcs.
constexpr std::size_t block = 64;

inline void copy_block(char* to, const char* from) {
    __builtin_memcpy(to, from, block);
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
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking descriptor whose reader is slow: wait for room.
            pollfd writable{fd_, POLLOUT, 0};
            ::poll(&writable, 1, -1);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            failed_(n < 0 ? errno : EIO);
        }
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

void Writer::extend_run(char* run, std::size_t period, std::size_t count) {
    // Widen the laid part to a whole number of periods of at least a block,
    // one byte at a time; then every block repeats the one `span` before it.
    const std::size_t span = (block + period - 1) / period * period;
    std::size_t laid = period;
    for (; laid < std::min(span, count); ++laid) run[laid] = run[laid - period];
    for (; laid + block <= count; laid += block) copy_block(run + laid, run + laid - span);
    for (; laid < count; ++laid) run[laid] = run[laid - period];
}

void Writer::fill(char c, std::int64_t count) {
    while (count > 0) {
        if (used_ == capacity) flush();
        auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(capacity - used_)));
        buffer_[used_] = c;
        extend_run(buffer_ + used_, 1, n);
        used_ += n;
        count -= static_cast<std::int64_t>(n);
    }
}

void Writer::repeat(std::string_view piece, std::int64_t count) {
    if (piece.empty()) return;
    if (piece.size() == 1) return fill(piece[0], count);
    if (piece.size() > capacity) {
        for (; count > 0; --count) long_text(piece);
        return;
    }
    while (count > 0) {
        if (capacity - used_ < piece.size()) flush();
        auto fits = static_cast<std::int64_t>((capacity - used_) / piece.size());
        auto copies = static_cast<std::size_t>(std::min(count, fits));
        char* run = buffer_ + used_;
        for (std::size_t i = 0; i < piece.size(); ++i) run[i] = piece[i];
        extend_run(run, piece.size(), copies * piece.size());
        used_ += copies * piece.size();
        count -= static_cast<std::int64_t>(copies);
    }
}

}  // namespace console
