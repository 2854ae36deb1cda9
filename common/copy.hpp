#pragma once

// Copies of a few bytes, inline. The C library's memcpy is a call whatever
// the size, and in some libcs a slow one for a handful of bytes; names,
// markers and answer texts are that short.

#include <cstddef>

namespace copy {

// `count` bytes from `from` to `to`, which do not overlap.
inline void bytes(char* to, const char* from, std::size_t count) {
    for (; count >= 16; count -= 16, to += 16, from += 16) __builtin_memcpy(to, from, 16);
    // The rest as two copies of a fixed size that may overlap each other.
    if (count >= 8) {
        __builtin_memcpy(to, from, 8);
        __builtin_memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        __builtin_memcpy(to, from, 4);
        __builtin_memcpy(to + count - 4, from + count - 4, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
    }
}

}  // namespace copy
