// Shards: the hash, the K/N option, and every pair in exactly one part.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "fnv.hpp"
#include "shard.hpp"

namespace {

using namespace check;

TEST(Shard, HashesByFnv1a64) {
    EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a_64("foobar"), 0x85944171f73967e8ull);
    // The same parts on every build: these come from the hash's definition.
    EXPECT_EQ(shard_of("ana", "even-digits-a", 4), 2u);
    EXPECT_EQ(shard_of("bora", "star-tree-b", 4), 1u);
    // Only N differs from the first "ana" line, and the pair moves from part 2 of 4 to part 5 of
    // 7. The parts of one run must therefore share the same N, or a pair could be judged twice or
    // not at all.
    EXPECT_EQ(shard_of("ana", "even-digits-a", 7), 5u);
}

TEST(Shard, ParsesKOfNAndRejectsTheRest) {
    Shard shard = parse_shard("2/4");
    EXPECT_EQ(shard.index, 2u);
    EXPECT_EQ(shard.count, 4u);
    EXPECT_EQ(parse_shard("1/1").count, 1u);
    // Each text is paired with a fragment its error must contain. N is checked for zero before K,
    // so "0/0" complains of N. The text splits at its first slash, which leaves "4/2" as the N of
    // "1/4/2". Twenty nines overflow 64 bits and are refused, not wrapped.
    const std::pair<const char*, const char*> wrong[] = {
        {"0/4", "K must be 1 or more"},
        {"5/4", "K must not be more than N"},
        {"1/0", "N must be 1 or more"},
        {"0/0", "N must be 1 or more"},
        {"4", "wants K/N"},
        {"a/4", "K is not a whole number"},
        {"2/", "N is not a whole number"},
        {"-1/4", "K is not"},
        {"+1/4", "K is not"},
        {" 1/4", "K is not"},
        {"1/4/2", "N is not"},
        {"1/99999999999999999999", "N is not"},
    };
    for (auto [text, message] : wrong) {
        try {
            parse_shard(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ShardError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << text << ": " << error.what();
        }
    }
}

TEST(Shard, EveryPairFallsInExactlyOnePart) {
    const std::uint64_t parts = 4;
    // Parts count from 1, so slot 0 stays unused and shard_of's answer can index the vector
    // directly.
    std::vector<std::size_t> sizes(parts + 1, 0);
    std::size_t pairs = 0;
    for (int learner = 0; learner < 30; ++learner)
        for (const catalog::Program& program : catalog::programs) {
            std::string name = "learner-" + std::to_string(learner);
            int owners = 0;
            // Asks each part in turn: a sum of 0 would be a pair nobody judges, 2 a pair judged
            // twice.
            for (std::uint64_t k = 1; k <= parts; ++k)
                owners += in_shard({.index = k, .count = parts}, name, program.name);
            EXPECT_EQ(owners, 1) << name << "/" << program.name;
            ++sizes[shard_of(name, program.name, parts)];
            ++pairs;
        }
    // No part is starved: each holds at least a fifth of its fair share.
    for (std::uint64_t k = 1; k <= parts; ++k) EXPECT_GT(sizes[k], pairs / parts / 5) << k;
}

}  // namespace
