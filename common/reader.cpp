#include "reader.hpp"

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

bool Reader::unsigned_decimal(std::uint32_t& value) {
    Magnitude m = number(false);
    if (!m.found) return false;
    if (m.value >= reading::too_large) {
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
