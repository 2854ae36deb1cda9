#include "running.hpp"

#include <signal.h>

#include <mutex>
#include <set>

namespace check::process {

namespace {

std::mutex mutex;
std::set<pid_t> groups;
std::shared_mutex starting;

}  // namespace

std::shared_lock<std::shared_mutex> starting_a_run() {
    return std::shared_lock(starting);
}

void add_running(pid_t group) {
    std::lock_guard lock(mutex);
    groups.insert(group);
}

void remove_running(pid_t group) {
    std::lock_guard lock(mutex);
    groups.erase(group);
}

void stop_every_run() {
    // Never given back: the judge is ending, and no run may start after.
    starting.lock();
    std::lock_guard lock(mutex);
    for (pid_t group : groups) ::kill(-group, SIGKILL);
}

}  // namespace check::process
