#pragma once

// Joining the JSON reports of the shards of one run: every case read back
// into the results it was written from, so that any report format comes out
// as one run over all the pairs would have written it.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "judge.hpp"
#include "report.hpp"

namespace check {

// What the reports of the joined run need besides its results: the options
// a rerun repeats, the output limit a case's report names, and the seed.
struct MergedRun {
    std::vector<ProgramResult> results;  // in the whole run's order of pairs
    std::vector<std::string> learners;   // a class's, those with no candidate too
    std::vector<SkippedFile> skipped;    // what was handed in and not judged
    std::vector<std::string> rerun_options;
    std::string suite_check = "suite-check";
    std::size_t output_limit_bytes = Limits{}.output_bytes;
    std::optional<std::uint64_t> seed;  // of the cases, the same in every report; none with no case
    std::string seed_report;            // the first report that names it
};

struct MergeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The cases of one JSON report added to `run`; throws MergeError saying
// what is wrong with it, naming `name`.
void read_json_report(std::istream& in, const std::string& name, MergedRun& run);
// Puts the pairs of all the reports read in the run's order.
void finish_merge(MergedRun& run);

}  // namespace check
