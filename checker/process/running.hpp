#pragma once

// The plain (unsandboxed) runs still going, so that a judge that is itself
// being ended can end them first. A sandboxed run needs no such list: its
// server, and with it the run, dies with the thread that started it.

#include <sys/types.h>

namespace check::process {

void add_running(pid_t group);
void remove_running(pid_t group);
// Kills every process group on the list; safe to call from any thread.
void stop_every_run();

}  // namespace check::process
