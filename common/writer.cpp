#include "writer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace console {

namespace {

// The bulk of a run is laid with the processor's string instructions, which
// is what a fast C library does for long fills and copies; the rest in
// blocks whose size is known while compiling, which the compiler inlines as
// a few vector moves. Either way no call goes to the C library, whose bulk
// copies are slow in some libcs.
constexpr std::size_t block = 64;
// Runs at least this long go to the string instructions, whose start-up
// costs more than a short run takes.
constexpr std::size_t long_run = 2048;

inline void copy_block(char* to, const char* from) {
    __builtin_memcpy(to, from, block);
}

// `count` copies of `c` at `to`.
inline void fill_long(char* to, char c, std::size_t count) {
#if defined(__x86_64__)
    asm volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(c) : "memory");
#else
    for (; count > 0; --count) *to++ = c;
#endif
}

// `count` bytes from `from` to `to`, which do not overlap.
inline void copy_long(char* to, const char* from, std::size_t count) {
#if defined(__x86_64__)
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
#else
    for (; count >= block; count -= block, to += block, from += block) copy_block(to, from);
    for (; count > 0; --count) *to++ = *from++;
#endif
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
    std::size_t laid = period;
    if (count < 2 * block || period > block) {
        // Short runs, and pieces long enough that a byte's source was
        // stored long before it.
        for (; laid < count; ++laid) run[laid] = run[laid - period];
        return;
    }
    // A pattern of whole periods, at least a block long with a block to
    // spare, from which the blocks of the run's head are copied; the copies
    // read the pattern, never what was just stored, so none waits on another.
    const std::size_t near = (block + period - 1) / period * period;
    char pattern[3 * block];  // near is at most two blocks
    // Each byte from the piece itself, not from the byte a period before
    // it, which would make every store wait for the one before.
    for (std::size_t i = 0, j = 0; i < near; ++i) {
        pattern[i] = run[j];
        if (++j == period) j = 0;
    }
    copy_block(pattern + near, pattern);
    const std::size_t head = std::min(count, long_run / period * period);
    std::size_t phase = 0;
    for (laid = 0; laid + block <= head; laid += block) {
        copy_block(run + laid, pattern + phase);
        phase += block;
        if (phase >= near) phase -= near;
    }
    for (; laid < head; ++laid) run[laid] = pattern[phase++];
    // The rest doubles what is laid, a whole number of periods at a time.
    while (laid < count) {
        std::size_t n = std::min(laid, count - laid);
        copy_long(run + laid, run, n);
        laid += n;
    }
}

void Writer::fill(char c, std::int64_t count) {
    while (count > 0) {
        if (used_ == capacity) flush();
        auto n = static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(capacity - used_)));
        if (n >= long_run) {
            fill_long(buffer_ + used_, c, n);
        } else {
            buffer_[used_] = c;
            extend_run(buffer_ + used_, 1, n);
        }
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
