#pragma once

// FNV-1a, 64 bits: a hash fixed by its definition, so a value computed here
// is the same on every compiler, standard library and machine (std::hash is
// not).

#include <cstdint>
#include <string_view>

namespace check {

// The hash of no bytes. Hashing on from the hash of some bytes gives the
// hash of those followed by more: a file hashed piece by piece as it is read
// has the hash of its whole contents.
constexpr std::uint64_t fnv1a_64_of_nothing = 14695981039346656037ull;

constexpr std::uint64_t fnv1a_64(std::string_view bytes, std::uint64_t hash = fnv1a_64_of_nothing) {
    for (char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace check
