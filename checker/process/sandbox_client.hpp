#pragma once

// The sandboxed half of start.hpp: each thread's sandbox server (the
// helper, sandbox.cpp) started once with the thread's shared namespaces,
// and a run asked of it, stopped and reaped.

#include "start.hpp"

namespace check::process {

Started start_sandboxed(const Command& command, const Setup& setup);
void stop_sandboxed(const Started& started);
// Reads the helper's record of the run's end; throws where the sandbox
// could not be set up.
Ended reap_sandboxed(Started& started);

}  // namespace check::process
