/*
 * Reads a K/N argument into a checked Shard and gives each learner and program pair one part by
 * hashing, so that separate runs need no shared list.
 */
#include "shard.hpp"

#include <charconv>
#include <string>

#include "fnv.hpp"

namespace check {

namespace {

// from_chars takes no sign or space and reports overflow; comparing `rest` with the end also
// refuses trailing text, as in "2x".
std::uint64_t whole_number(std::string_view text, std::string_view what, std::string_view given) {
    std::uint64_t value = 0;
    auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || rest != text.data() + text.size())
        throw ShardError("--shard " + std::string(given) + ": " + std::string(what) + " is not a whole number");
    return value;
}

}  // namespace

Shard parse_shard(std::string_view text) {
    // Splits at the first slash, so "1/2/3" fails with N read as "2/3".
    std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        throw ShardError("--shard " + std::string(text) + ": wants K/N, the K-th of N parts, e.g. 2/4");
    Shard shard{.index = whole_number(text.substr(0, slash), "K", text),
                .count = whole_number(text.substr(slash + 1), "N", text)};
    if (shard.count < 1) throw ShardError("--shard " + std::string(text) + ": N must be 1 or more");
    if (shard.index < 1) throw ShardError("--shard " + std::string(text) + ": K must be 1 or more");
    if (shard.index > shard.count) throw ShardError("--shard " + std::string(text) + ": K must not be more than N");
    return shard;
}

std::uint64_t shard_of(std::string_view learner, std::string_view program, std::uint64_t count) {
    std::string pair;
    pair.reserve(learner.size() + 1 + program.size());
    pair.append(learner).append("/").append(program);
    // `count` must not be 0, which parse_shard() ensures. A hash of 6 with 4 parts leaves 2, so
    // part 3.
    return fnv1a_64(pair) % count + 1;
}

}  // namespace check
