#include "start.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "descriptors.hpp"
#include "running.hpp"
#include "sandbox_client.hpp"

extern char** environ;

namespace check::process {

std::shared_mutex descriptor_guard;

namespace {

// The limits a plain child gets once it runs; the process limit is left
// out, as it would count every process of the user.
void limit_started(pid_t pid, const Limits& limits, bool sanitized) {
    auto set = [&](int resource, rlim_t value) {
        rlimit limit{value, value};
        ::prlimit(pid, static_cast<__rlimit_resource>(resource), &limit, nullptr);
    };
    // A sanitized program maps terabytes of shadow address space at start.
    if (limits.memory_bytes > 0 && !sanitized) set(RLIMIT_AS, limits.memory_bytes);
    set(RLIMIT_FSIZE, limits.file_size_bytes);
    set(RLIMIT_NOFILE, static_cast<rlim_t>(limits.open_files));
    set(RLIMIT_STACK, limits.stack_bytes);
    set(RLIMIT_CORE, 0);
}

Ended reap_plain(Started& started) {
    Ended ended;
    int status = 0;
    rusage usage{};
    remove_running(started.pid);
    ::wait4(started.pid, &status, 0, &usage);
    if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    ended.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    ended.peak_memory_bytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    return ended;
}

}  // namespace

Started start(const Command& command, const Setup& setup) {
    if (setup.sandboxed) return start_sandboxed(command, setup);
    Started started;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    if (setup.default_sigpipe) sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The judge blocks the signals that end it, on a thread of their own; a
    // program starts with none blocked.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    int streams[3] = {setup.input, setup.output, setup.error};
    if (setup.terminal) {
        flags |= POSIX_SPAWN_SETSID;
        // Opened after setsid, it becomes the controlling terminal.
        char name[128];
        if (::ttyname_r(setup.input, name, sizeof name) != 0) throw std::runtime_error("ttyname failed");
        posix_spawn_file_actions_addopen(&actions, 0, name, O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, 0, 1);
        posix_spawn_file_actions_adddup2(&actions, 0, 2);
    } else {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attributes, 0);
        for (int i = 0; i < 3; ++i) {
            if (streams[i] >= 0) posix_spawn_file_actions_adddup2(&actions, streams[i], i);
        }
        for (int i = 0; i < 3; ++i)
            if (streams[i] < 0) posix_spawn_file_actions_addclose(&actions, i);
    }
    if (!setup.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.directory.c_str());
    posix_spawnattr_setflags(&attributes, flags);
    std::vector<char*> argv = pointers(command.argv);
    int spawned;
    started.at = Clock::now();
    auto registering = starting_a_run();
    {
        std::shared_lock lock(descriptor_guard);
        spawned = ::posix_spawn(&started.pid, command.path.c_str(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned == ENOENT || spawned == EACCES || spawned == ENOEXEC || spawned == ENOTDIR)
        throw CannotStart("cannot start " + command.path + ": " + std::strerror(spawned), spawned);
    if (spawned != 0) throw std::runtime_error("cannot start " + command.path + ": " + std::strerror(spawned));
    add_running(started.pid);
    registering.unlock();
    if (setup.limits) limit_started(started.pid, *setup.limits, setup.sanitized);
    started.exit_watch = static_cast<int>(::syscall(SYS_pidfd_open, started.pid, 0));
    return started;
}

void stop(const Started& started) {
    if (started.pid <= 0) return;
    if (started.sandboxed)
        stop_sandboxed(started);
    else
        ::kill(-started.pid, SIGKILL);
}

Ended reap(Started& started) {
    Ended ended = started.sandboxed ? reap_sandboxed(started) : reap_plain(started);
    close_fd(started.status_pipe);
    close_fd(started.exit_watch);
    started.pid = -1;
    return ended;
}

}  // namespace check::process
