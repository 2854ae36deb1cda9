#include "probe.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>

namespace check::process {

namespace {

std::string proc(int pid, const char* file) {
    return "/proc/" + std::to_string(pid) + "/" + file;
}

// The whole of a /proc file, or "" once the process has gone (a read then
// fails, which a stream would report by throwing).
std::string read_proc(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// What `look` reads of the process `pid`, where its system call and
// descriptors are its user's and a tracer's only: root without
// CAP_SYS_PTRACE (a container's) reads those of a second-tier run, which
// runs as a user of its own, as that user and group, on this thread alone (the
// identity for file access is a thread's).
template <class Look>
std::string as_owner_of(int pid, Look look) {
    std::string text = look();
    struct stat info;
    // Refused at the open (EACCES) or, for a file root may open, at the read (EPERM).
    if (!text.empty() || (errno != EACCES && errno != EPERM) || ::geteuid() != 0 ||
        ::stat(proc(pid, "").c_str(), &info) != 0)
        return text;
    ::syscall(SYS_setfsgid, info.st_gid);
    ::syscall(SYS_setfsuid, info.st_uid);
    text = look();
    ::syscall(SYS_setfsuid, 0);
    ::syscall(SYS_setfsgid, 0);
    return text;
}

bool blocked_on_input(int pid) {
    std::istringstream file(as_owner_of(pid, [&] { return read_proc(proc(pid, "syscall")); }));
    long number = -1;
    std::string first_argument;
    if (!(file >> number >> first_argument)) return false;  // "running"
    bool reads_fd0 = (number == SYS_read || number == SYS_readv) && first_argument == "0x0";
#ifdef SYS_select
    if (number == SYS_select || number == SYS_poll) return true;
#endif
    return reads_fd0 || number == SYS_pselect6 || number == SYS_ppoll;
}

std::string standard_input_of(int pid) {
    return as_owner_of(pid, [&] {
        std::error_code error;
        auto target = std::filesystem::read_symlink(proc(pid, "fd/0"), error);
        if (error) errno = error.value();
        return error ? std::string() : target.string();
    });
}

// Only a read of the standard input the run was given counts: a process
// of the program reading a pipe from another is working, not waiting.
bool waiting_on(int pid, const std::string& input);

bool one_below_waiting_on(int pid, const std::string& input) {
    for (int child : children(pid))
        if (waiting_on(child, input)) return true;
    return false;
}

bool waiting_on(int pid, const std::string& input) {
    return (standard_input_of(pid) == input && blocked_on_input(pid)) || one_below_waiting_on(pid, input);
}

// utime, stime, cutime, cstime: fields 14 to 17 of /proc/PID/stat, after
// the name in parentheses, which may itself hold spaces.
double cpu_seconds_of(int pid) {
    std::string text = read_proc(proc(pid, "stat"));
    std::size_t end_of_name = text.rfind(')');
    if (end_of_name == std::string::npos) return 0;
    std::istringstream fields(text.substr(end_of_name + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    long long ticks = 0;
    for (int i = 0; i < 4; ++i) {
        long long value = 0;
        if (fields >> value) ticks += value;
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The /proc file `name` of each of the process's threads.
std::vector<std::string> of_each_thread(int pid, const char* name) {
    std::vector<std::string> files;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* threads = ::opendir(tasks.c_str());
    if (threads == nullptr) return files;
    while (dirent* thread = ::readdir(threads))
        if (thread->d_name[0] >= '0' && thread->d_name[0] <= '9')
            files.push_back(read_proc(tasks + "/" + thread->d_name + "/" + name));
    ::closedir(threads);
    return files;
}

// How long the process's threads have been ready to run but waiting for a
// CPU: the second field of each thread's schedstat, in nanoseconds.
Clock::duration cpu_wait_of(int pid) {
    std::chrono::nanoseconds waited{0};
    for (const std::string& file : of_each_thread(pid, "schedstat")) {
        std::istringstream fields(file);
        long long ran = 0, waiting = 0;
        if (fields >> ran >> waiting) waited += std::chrono::nanoseconds(waiting);
    }
    return std::chrono::duration_cast<Clock::duration>(waited);
}

Clock::duration cpu_wait_of_tree(int pid) {
    Clock::duration waited = cpu_wait_of(pid);
    for (int child : children(pid)) waited += cpu_wait_of_tree(child);
    return waited;
}

std::size_t peak_memory_of(int pid) {
    std::istringstream file(read_proc(proc(pid, "status")));
    for (std::string line; std::getline(file, line);)
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

}  // namespace

// Each thread's own: a process a second thread started is that thread's
// child, not the first thread's, for as long as that thread lives.
std::vector<int> children(int pid) {
    std::vector<int> found;
    for (const std::string& file : of_each_thread(pid, "children")) {
        std::istringstream listed(file);
        for (int child; listed >> child;) found.push_back(child);
    }
    return found;
}

bool waiting_for_input(const Started& started) {
    std::string input = standard_input_of(started.pid);
    if (input.empty()) return false;
    // A sandboxed run's process is its init, which holds the run's input
    // but never reads it: it waits, between runs, for the next.
    return started.sandboxed ? one_below_waiting_on(started.pid, input) : waiting_on(started.pid, input);
}

namespace {

double cpu_seconds_of_tree(int pid) {
    double seconds = cpu_seconds_of(pid);
    for (int child : children(pid)) seconds += cpu_seconds_of_tree(child);
    return seconds;
}

}  // namespace

double cpu_seconds_of_run(const Started& started) {
    return std::max(0.0, cpu_seconds_of_tree(started.pid) - started.cpu_seconds_before);
}

Clock::duration cpu_wait_of_run(const Started& started) {
    // A sandbox's init is kept from run to run: only the run's processes.
    if (!started.sandboxed) return cpu_wait_of_tree(started.pid);
    Clock::duration waited{0};
    for (int child : children(started.pid)) waited += cpu_wait_of_tree(child);
    return waited;
}

std::size_t peak_memory_of_tree(int pid) {
    std::size_t peak = peak_memory_of(pid);
    for (int child : children(pid)) peak = std::max(peak, peak_memory_of_tree(child));
    return peak;
}

TimeLimits::TimeLimits(const Started& started, double wall_seconds, double cpu_seconds)
    : started_(started),
      wall_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wall_seconds))),
      cpu_seconds_(cpu_seconds) {}

Limit TimeLimits::passed() {
    Clock::duration into_run = Clock::now() - started_.at;
    if (into_run >= wall_ + held_back_) {
        held_back_ = std::min(cpu_wait_of_run(started_), most_held_back_per_wall * wall_);
        if (into_run >= wall_ + held_back_) return Limit::wall_clock;
    }
    if (cpu_seconds_ <= 0 || into_run < next_cpu_look_) return Limit::none;
    next_cpu_look_ = into_run + std::chrono::milliseconds(cpu_look_ms);
    return cpu_seconds_of_run(started_) >= cpu_seconds_ ? Limit::cpu_time : Limit::none;
}

int TimeLimits::wait_ms() const {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(started_.at + wall_ + held_back_ - Clock::now()).count() +
        1;
    int wait = static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
    return cpu_seconds_ > 0 ? std::min(wait, cpu_look_ms) : wait;
}

}  // namespace check::process
