#pragma once

// What the sandbox's helper reports to suite-check when a run ends.

#include <cstddef>

namespace check::process {

struct SandboxRecord {
    enum Kind : int { ended = 1, exec_failed = 2, setup_failed = 3 };
    int kind = 0;
    int status = 0;  // the program's wait status, when ended
    int error = 0;   // errno, when it failed
    char what[60] = {};
    double cpu_seconds = 0;
    // The largest of any one process's peak and the run's resident memory
    // summed over all its processes, as the init last saw it.
    std::size_t peak_memory_bytes = 0;
    bool stopped_at_memory_budget = false;  // the init ended every process there
};

}  // namespace check::process
