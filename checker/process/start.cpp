#include "start.hpp"

#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

#include "probe.hpp"
#include "sandbox_record.hpp"

extern char** environ;

namespace check::process {

std::shared_mutex descriptor_guard;

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::vector<char*> pointers(const std::vector<std::string>& words) {
    std::vector<char*> list;
    for (const std::string& word : words) list.push_back(const_cast<char*>(word.c_str()));
    list.push_back(nullptr);
    return list;
}

// The namespaces a thread's sandboxed runs share. The process that made
// them has ended; the descriptors keep them.
struct SharedNamespaces {
    int fds[4] = {-1, -1, -1, -1};  // user, network, IPC, UTS
    std::string error;
    SharedNamespaces();
    ~SharedNamespaces() {
        for (int& fd : fds) close_fd(fd);
    }
};

// In a new network namespace the loopback is there but down.
void bring_loopback_up() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(fd, SIOCGIFFLAGS, &request) == 0) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        ::ioctl(fd, SIOCSIFFLAGS, &request);
    }
    ::close(fd);
}

bool write_file(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

SharedNamespaces::SharedNamespaces() {
    int go[2], ready[2];
    if (::pipe2(go, O_CLOEXEC) != 0 || ::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    // A copy of this process in the new namespaces that only waits, then
    // brings its loopback up: system calls only, nothing that could wait
    // on a lock another thread held at the copy.
    long pid = ::syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWIPC | CLONE_NEWUTS | SIGCHLD, 0, 0, 0, 0);
    if (pid == 0) {
        // Only bytes end the waits: copies made on other threads at the
        // same moment hold these pipes' ends too, so their ends never come.
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1 || byte != 'g') ::_exit(1);
        bring_loopback_up();
        ::write(ready[1], "r", 1);
        ::read(go[0], &byte, 1);
        ::_exit(0);
    }
    ::close(go[0]);
    ::close(ready[1]);
    if (pid < 0) {
        error = std::strerror(errno);
        ::close(go[1]);
        ::close(ready[0]);
        return;
    }
    std::string base = "/proc/" + std::to_string(pid) + "/";
    // Root's runs are made as nobody, so root's own ids are kept to set
    // the sandbox up; another user's run as that user.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    bool mapped = uid == 0 ? write_file(base + "uid_map", "0 0 1\n65534 65534 1\n") &&
                                 write_file(base + "gid_map", "0 0 1\n65534 65534 1\n")
                           : write_file(base + "setgroups", "deny") &&
                                 write_file(base + "uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
                                 write_file(base + "gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
    if (!mapped) error = std::string("cannot map the user ids: ") + std::strerror(errno);
    char byte;
    if (mapped && ::write(go[1], "g", 1) == 1 && ::read(ready[0], &byte, 1) == 1) {
        const char* names[] = {"user", "net", "ipc", "uts"};
        for (int i = 0; i < 4; ++i) fds[i] = ::open((base + "ns/" + names[i]).c_str(), O_RDONLY | O_CLOEXEC);
    }
    ::write(go[1], "e", 1);
    ::close(go[1]);
    ::close(ready[0]);
    ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
    for (int fd : fds)
        if (fd < 0 && error.empty()) error = "the new namespaces could not be opened";
}

SharedNamespaces& shared_namespaces() {
    thread_local SharedNamespaces namespaces;
    if (!namespaces.error.empty()) throw std::runtime_error("cannot make a sandbox: " + namespaces.error);
    return namespaces;
}

std::string sandbox_helper() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && ::access((self.parent_path() / "suite-check-sandbox").c_str(), X_OK) == 0)
        return (self.parent_path() / "suite-check-sandbox").string();
    return SANDBOX_HELPER;
}

std::string number(std::size_t n) { return std::to_string(n); }

// The limits a plain child gets once it runs; the process limit is left
// out, as it would count every process of the user.
void limit_started(pid_t pid, const Limits& limits) {
    auto set = [&](int resource, rlim_t value) {
        rlimit limit{value, value};
        ::prlimit(pid, static_cast<__rlimit_resource>(resource), &limit, nullptr);
    };
    if (limits.memory_bytes > 0) set(RLIMIT_AS, limits.memory_bytes);
    set(RLIMIT_FSIZE, limits.file_size_bytes);
    set(RLIMIT_NOFILE, static_cast<rlim_t>(limits.open_files));
    set(RLIMIT_STACK, limits.stack_bytes);
    set(RLIMIT_CORE, 0);
}

}  // namespace

std::string sandbox_unavailable() {
    try {
        shared_namespaces();
        if (::access(sandbox_helper().c_str(), X_OK) != 0)
            return "the sandbox's helper " + sandbox_helper() + " is missing";
        return "";
    } catch (const std::exception& error) {
        auto setting = [](const char* file, const char* off) {
            std::ifstream in(file);
            std::string value;
            return in >> value && value == off;
        };
        std::string reason = error.what();
        if (setting("/proc/sys/kernel/unprivileged_userns_clone", "0"))
            return reason + "; unprivileged user namespaces are off: sysctl kernel.unprivileged_userns_clone=1 enables them";
        if (setting("/proc/sys/user/max_user_namespaces", "0"))
            return reason + "; user namespaces are off: sysctl user.max_user_namespaces=10000 enables them";
        if (setting("/proc/sys/kernel/apparmor_restrict_unprivileged_userns", "1"))
            return reason + "; AppArmor refuses user namespaces: sysctl kernel.apparmor_restrict_unprivileged_userns=0 allows them";
        return reason + "; user namespaces are needed (sysctl user.max_user_namespaces)";
    }
}

Started start(const Command& command, const Setup& setup) {
    Started started;
    started.sandboxed = setup.sandboxed;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    if (setup.default_sigpipe) sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;

    int streams[3] = {setup.input, setup.output, setup.error};
    std::vector<std::string> words;
    std::vector<int> file_fds;
    std::vector<int> high_fds;
    int status[2] = {-1, -1};
    if (setup.sandboxed) {
        const Limits limits = setup.limits ? *setup.limits : Limits{};
        SharedNamespaces& namespaces = shared_namespaces();
        if (::pipe2(status, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        // The helper's descriptors: 0-2 the program's, 3-6 the namespaces,
        // 7 the report, 8 on each file's contents. Each is copied from a
        // number above all of those first, or one dup2 could overwrite the
        // source of a later one.
        auto high = [&](int fd) {
            int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 64);
            if (copy < 0) throw std::runtime_error("cannot copy a descriptor");
            high_fds.push_back(copy);
            return copy;
        };
        for (int i = 0; i < 3; ++i)
            if (streams[i] >= 0) posix_spawn_file_actions_adddup2(&actions, high(streams[i]), i);
        for (int i = 0; i < 4; ++i) posix_spawn_file_actions_adddup2(&actions, high(namespaces.fds[i]), 3 + i);
        posix_spawn_file_actions_adddup2(&actions, high(status[1]), 7);
        words = {"suite-check-sandbox",
                 "--uid", std::to_string(::geteuid() == 0 ? 65534 : ::geteuid()),
                 "--gid", std::to_string(::geteuid() == 0 ? 65534 : ::getegid()),
                 "--cpu", number(static_cast<std::size_t>(limits.cpu_seconds) + 2),
                 "--memory", number(limits.memory_bytes),
                 "--processes", number(static_cast<std::size_t>(limits.processes)),
                 "--file-size", number(limits.file_size_bytes),
                 "--open-files", number(static_cast<std::size_t>(limits.open_files)),
                 "--stack", number(limits.stack_bytes)};
        if (setup.terminal) words.push_back("--terminal");
        for (int i = 0; i < 3; ++i)
            if (streams[i] < 0) words.insert(words.end(), {"--closed", std::to_string(i)});
        for (const std::string& path : setup.shown) words.insert(words.end(), {"--show", path});
        for (std::size_t i = 0; i < setup.files.size(); ++i) {
            int fd = ::memfd_create("file", MFD_CLOEXEC);
            if (fd < 0) throw std::runtime_error("memfd_create failed");
            const std::string& contents = setup.files[i].contents;
            if (::write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size()))
                throw std::runtime_error("cannot hold a file of the run");
            file_fds.push_back(fd);
            int target = 8 + static_cast<int>(i);
            posix_spawn_file_actions_adddup2(&actions, high(fd), target);
            words.insert(words.end(), {"--file", setup.files[i].name, std::to_string(target)});
        }
        words.push_back("--");
        words.push_back(command.path);
        words.insert(words.end(), command.argv.begin(), command.argv.end());
    } else {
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
        words = command.argv;
    }
    posix_spawnattr_setflags(&attributes, flags);
    std::vector<char*> argv = pointers(words);
    std::string path = setup.sandboxed ? sandbox_helper() : command.path;
    int spawned;
    started.at = Clock::now();
    {
        std::shared_lock lock(descriptor_guard);
        spawned = ::posix_spawn(&started.pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (int& fd : file_fds) close_fd(fd);
    for (int& fd : high_fds) close_fd(fd);
    close_fd(status[1]);
    if (spawned != 0) {
        close_fd(status[0]);
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawned));
    }
    started.status_pipe = status[0];
    if (!setup.sandboxed && setup.limits) limit_started(started.pid, *setup.limits);
    started.exit_watch = static_cast<int>(::syscall(SYS_pidfd_open, started.pid, 0));
    return started;
}

void stop(const Started& started) {
    if (started.pid <= 0) return;
    // A sandbox's init dies with its helper, and the namespace with it.
    ::kill(started.sandboxed ? started.pid : -started.pid, SIGKILL);
}

Ended reap(Started& started) {
    Ended ended;
    int status = 0;
    rusage usage{};
    ::wait4(started.pid, &status, 0, &usage);
    if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    ended.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    ended.peak_memory_bytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    if (started.sandboxed) {
        SandboxRecord record{};
        ssize_t n = started.status_pipe >= 0 ? ::read(started.status_pipe, &record, sizeof record) : 0;
        if (n == sizeof record && record.kind == SandboxRecord::ended) {
            ended.exit_code = WIFEXITED(record.status) ? WEXITSTATUS(record.status) : 0;
            ended.signal = WIFSIGNALED(record.status) ? WTERMSIG(record.status) : 0;
            ended.cpu_seconds = record.cpu_seconds;
            ended.peak_memory_bytes = record.peak_memory_bytes;
        } else if (n == sizeof record) {
            close_fd(started.status_pipe);
            close_fd(started.exit_watch);
            record.what[sizeof record.what - 1] = 0;
            throw std::runtime_error(std::string(record.kind == SandboxRecord::exec_failed ? "cannot start the program: "
                                                                                        : "cannot set the sandbox up: ") +
                                     record.what + ": " + std::strerror(record.error));
        }
    }
    close_fd(started.status_pipe);
    close_fd(started.exit_watch);
    started.pid = -1;
    return ended;
}

}  // namespace check::process
