#pragma once

// What suite-check's command line asks of a run, as its options set it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "candidates.hpp"
#include "judge.hpp"
#include "process/limits.hpp"
#include "shard.hpp"

namespace check {

struct RunOptions : NamedCandidates {
    std::string languages;
    std::string points;
    bool partial = false;
    Settings settings;
    std::string format = "text";
    std::optional<Shard> shard;        // --shard K/N
    std::vector<std::string> reports;  // --report, each [FORMAT:]FILE
    std::string keep;
    std::string input;
    bool no_data_file = false;
    std::string reference;
    std::string write_cases;
    bool no_sandbox = false;
    double wall_seconds = 0;  // 0: derived from the CPU-time limit
    std::size_t memory_mib = 0, stack_mib = 0, file_size_mib = 0;
    std::size_t candidate_size_mib = candidate_size_limit_bytes >> 20;
};

}  // namespace check
