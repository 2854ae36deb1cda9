#pragma once

// The run of what a command line names: the suite's own programs as
// references, the sources compiled, the judges, the progress, the reports
// and the failing cases kept (--keep).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "report.hpp"
#include "run_options.hpp"

namespace check {

// How many runs of `budget` bytes each fit the memory available, at most
// `jobs` and at least one.
int jobs_that_fit(int jobs, std::size_t budget);
// The memory the machine can give without swapping (MemAvailable), or 0
// where it does not say.
std::size_t memory_available();

// Where nothing could be judged (`why`), the platform results --report asks
// for are written all the same, each saying why, since a platform reads no
// exit status: a failing test for each program of --programs. Only for one
// submission (one --dir, or one candidate), as a platform grades one at a
// time. A file that cannot be written is named on standard error.
void write_failure_reports(const RunOptions& options, const std::string& why);

// Judges every candidate `options` names; returns the exit status.
int run_candidates(RunOptions& options, const std::vector<std::string>& rerun_options, const std::string& suite_check);

using ResultSink = std::function<void(ProgramResult&&)>;

// The reports of the results `produce` hands over one at a time: the text
// report on the terminal, and --format into --report, the formats that list
// every case as each result comes; a format of one learner's submission, for
// several learners, one file per learner in the folder --report names.
// Returns the exit status; a file it cannot write throws an OutputError.
int write_reports(const RunOptions& options, const ReportContext& context,
                  const std::function<void(const ResultSink&)>& produce);

}  // namespace check
