/*
 * Slow paths behind the inline parsers: when they run out of bytes, refill slides the unread ones
 * to the front and reads until the requested lookahead exists or input ends. Unread bytes lie from
 * begin_ up to end_.
 */
#include "reader.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "writer.hpp"

namespace console {

bool Reader::refill(std::size_t ahead) {
    if (begin_ > 0) {
        std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Looking 2 ahead needs three bytes, so short reads repeat until end_ is at least 3.
    while (!ended_ && end_ <= ahead) {
        if (before_waiting_ != nullptr && before_waiting_->pending()) before_waiting_->flush();
        ssize_t n = ::read(fd_, buffer_ + end_, capacity - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking input with nothing yet: wait, it is not the end.
            pollfd readable{fd_, POLLIN, 0};
            ::poll(&readable, 1, -1);
        } else {
            if (n < 0) error_ = errno;
            ended_ = true;
        }
    }
    return ahead < end_;
}

bool Reader::unsigned_decimal(std::uint32_t& value) {
    Magnitude m = number(false);
    if (!m.found) return false;
    // Saturation ignores the sign: -4294967296 gives 4294967295, the value -1 reaches below by
    // wrapping.
    if (m.value >= reading::too_large) {
        value = std::numeric_limits<std::uint32_t>::max();
    } else {
        auto magnitude = static_cast<std::uint32_t>(m.value);
        value = m.negative ? 0u - magnitude : magnitude;
    }
    return true;
}

void Reader::give_back() {
    if (begin_ == end_) return;
    ::lseek(fd_, -static_cast<off_t>(end_ - begin_), SEEK_CUR);
    // Emptying the buffer keeps a second call from seeking back again.
    begin_ = end_;
}

}  // namespace console
