#pragma once

// Joining the JSON reports of the shards of one run: every case read back
// into the results it was written from, so that any report format comes out
// as one run over all the pairs would have written it. A report is read a
// case at a time, each field checked, and refused whole where anything in
// it is not as suite-check writes it. The reports must be every shard of
// one run, each once: the same N, seed, suite-check and options, each K.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "judge.hpp"
#include "report.hpp"

namespace check {

// How much merge reads. A report past them is refused before it is read
// whole, so that what it holds stays in proportion to what runs write.
struct MergeBounds {
    // All the reports of one merge together: their cases are all held until
    // the last is read. A pass is written in some 200 bytes, a failure with
    // its outputs.
    std::size_t report_bytes = std::size_t{4} << 30;
    // The characters of one string, an escape one: an output of 64 MiB in
    // base64. A larger --output-limit writes reports merge refuses.
    std::size_t string_characters = (std::size_t{64} << 20) / 3 * 4 + 4;
    // Arrays and objects, the report's object and its array of cases 2: a
    // case goes 6 deep at most (a follow-up's screen at a terminal, as
    // base64).
    int depth = 9;
};

// What the reports of the joined run need besides its results: the options
// a rerun repeats, the output limit a case's report names, and the seed.
struct MergedRun {
    std::vector<ProgramResult> results;  // in the whole run's order of pairs
    std::vector<std::string> learners;   // a class's, those with no candidate too
    std::vector<SkippedFile> skipped;    // what was handed in and not judged
    std::vector<std::string> rerun_options;
    std::string suite_check = "suite-check";
    std::size_t output_limit_bytes = Limits{}.output_bytes;
    std::optional<std::uint64_t> seed;  // of the cases, the same in every report
    RunFacts facts;                     // the first report's, its shard none
    std::string first_report;           // the report the run's facts were first read from
    // Each shard's K, by its N (1 for a whole run), and the report it is in.
    std::uint64_t shard_count = 0;
    std::map<std::uint64_t, std::string> shards;
    MergeBounds bounds;
    // What was read so far: its bytes, and each pair by its place and by
    // its learner and program, so that none is taken twice.
    std::size_t bytes_read = 0;
    std::set<std::size_t> orders;
    std::set<std::pair<std::string, std::string>> pair_names;
};

struct MergeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The cases of one JSON report added to `run`; throws MergeError saying,
// on one line, what is wrong with it, naming `name`.
void read_json_report(std::istream& in, const std::string& name, MergedRun& run);
// Puts the pairs of all the reports read in the run's order; throws
// MergeError naming the shards missing.
void finish_merge(MergedRun& run);

}  // namespace check
