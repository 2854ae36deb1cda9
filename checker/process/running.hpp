#pragma once

// The plain (unsandboxed) runs still going, so that a judge that is itself
// being ended can end them first. A sandboxed run needs no such list: its
// server, and with it the run, dies with the thread that started it.

#include <sys/types.h>

#include <shared_mutex>

namespace check::process {

// Held from just before a plain run is started until it is on the list, so
// that stop_every_run() never misses one that has just started.
std::shared_lock<std::shared_mutex> starting_a_run();
void add_running(pid_t group);
void remove_running(pid_t group);
// Kills every process group on the list, and lets no run start after it;
// safe to call from any thread, once, as the judge ends.
void stop_every_run();

}  // namespace check::process
