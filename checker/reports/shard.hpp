#pragma once

// Splitting the (learner, program) pairs of a run into N parts for a batch
// engine: the K-th of N judges the pairs whose FNV-1a hash of
// "learner/program" leaves K - 1 modulo N. The split depends on the names
// alone, so every machine and build agrees on it.

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace check {

struct Shard {
    std::uint64_t index = 1;  // K, from 1
    std::uint64_t count = 1;  // N
};

struct ShardError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// "K/N" with 1 <= K <= N; anything else throws ShardError saying why.
Shard parse_shard(std::string_view text);

// The part, from 1 to `count`, that judges `program` of `learner`.
std::uint64_t shard_of(std::string_view learner, std::string_view program, std::uint64_t count);

inline bool in_shard(const Shard& shard, std::string_view learner, std::string_view program) {
    return shard_of(learner, program, shard.count) == shard.index;
}

}  // namespace check
