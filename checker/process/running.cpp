#include "running.hpp"

#include <signal.h>

#include <mutex>
#include <set>

namespace check::process {

namespace {

std::mutex mutex;
std::set<pid_t> groups;

}  // namespace

void add_running(pid_t group) {
    std::lock_guard lock(mutex);
    groups.insert(group);
}

void remove_running(pid_t group) {
    std::lock_guard lock(mutex);
    groups.erase(group);
}

void stop_every_run() {
    std::lock_guard lock(mutex);
    for (pid_t group : groups) ::kill(-group, SIGKILL);
}

}  // namespace check::process
