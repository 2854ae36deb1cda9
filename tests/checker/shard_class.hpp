#pragma once

// The class the tests of shards judge, whole and in parts: made in a folder of
// the test's, judged by the built suite-check (SUITE_CHECK) against the
// suite's programs (PROGRAM_DIR), over the cases of one seed.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace shard_class {

inline constexpr const char* seed = "18364758544493064720";

// Three learners: ann with a program of the wrong answers (its failures are
// shrunk and shown), a right one and one judged at a terminal; bob with the
// suite's own programs; cid who handed in nothing.
inline void write(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    for (const char* learner : {"ann", "bob", "cid"}) fs::create_directories(folder / learner);
    // A byte more: the program runs as the suite's does, but is not byte for
    // byte the suite's own, which would be judged unrun.
    auto hand_in = [&](const char* learner, const char* as, const char* program) {
        fs::copy_file(fs::path(PROGRAM_DIR) / program, folder / learner / as);
        std::ofstream(folder / learner / as, std::ios::app) << '\n';
    };
    hand_in("ann", "even-digits-a", "even-digits-h");
    hand_in("ann", "star-tree-b", "star-tree-c");
    hand_in("ann", "grid-a", "grid-a");
    hand_in("bob", "sequence-a", "sequence-a");
    hand_in("bob", "grade-report", "grade-report");
    hand_in("bob", "even-digits-a", "even-digits-a");
}

// The shell command that judges the class in `folder` with `options` (a seed
// of "" lets suite-check draw one).
inline std::string judge_command(const std::filesystem::path& folder, const std::string& options,
                                 const std::string& with_seed = seed) {
    return std::string("'") + SUITE_CHECK + "' --class '" + folder.string() + "' --cases 15" +
           (with_seed.empty() ? "" : " --seed " + with_seed) + " " + options;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A text or TAP report without what differs from run to run: times and memory.
inline std::string without_measures(const std::string& report) {
    std::string kept;
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        end = end == std::string::npos ? report.size() : end + 1;
        std::string line = report.substr(start, end - start);
        if (!line.starts_with("  seconds:") && !line.starts_with("  cpu_seconds:") &&
            !line.starts_with("  peak_memory_bytes:") && line.find("time and memory:") == std::string::npos &&
            line.find("time at the terminal") == std::string::npos)
            kept += line;
        start = end;
    }
    return kept;
}

}  // namespace shard_class
