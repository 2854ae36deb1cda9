#include "sandbox_client.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <net/if.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "descriptor_message.hpp"
#include "descriptors.hpp"
#include "landlock.hpp"
#include "sandbox_protocol.hpp"

namespace check::process {

namespace {

// The namespaces a thread's sandboxed runs share. The process that made
// them has ended; the descriptors keep them until the thread's server has
// joined them.
struct SharedNamespaces {
    int fds[shared_namespace_count] = {-1, -1, -1};
    std::string error;
    SharedNamespaces();
    ~SharedNamespaces() { release(); }
    // Once the thread's server has joined them, which keeps them: every
    // descriptor the judge holds is copied into each child it starts, and
    // closed again at the child's exec.
    void release() {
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
    pid_t parent = ::getpid();
    long pid = ::syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWUTS | SIGCHLD, 0, 0, 0, 0);
    if (pid == 0) {
        // It ends with the judge, also where the judge is ended before it
        // could send its bytes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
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
    bool mapped = uid == 0
                      ? write_file(base + "uid_map", "0 0 1\n65534 65534 1\n") &&
                            write_file(base + "gid_map", "0 0 1\n65534 65534 1\n")
                      : write_file(base + "setgroups", "deny") &&
                            write_file(base + "uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
                            write_file(base + "gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
    if (!mapped) error = std::string("cannot map the user ids: ") + std::strerror(errno);
    char byte;
    if (mapped && ::write(go[1], "g", 1) == 1 && ::read(ready[0], &byte, 1) == 1) {
        for (std::size_t i = 0; i < std::size(fds); ++i)
            fds[i] = ::open((base + "ns/" + shared_namespace_names[i]).c_str(), O_RDONLY | O_CLOEXEC);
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

// Why the namespaces cannot be made, from the error, naming the setting
// that allows them where one is off.
std::string namespaces_refused(const std::string& reason) {
    auto setting = [](const char* file, const char* off) {
        std::ifstream in(file);
        std::string value;
        return in >> value && value == off;
    };
    if (setting("/proc/sys/kernel/unprivileged_userns_clone", "0"))
        return reason +
               "; unprivileged user namespaces are off: sysctl kernel.unprivileged_userns_clone=1 enables them";
    if (setting("/proc/sys/user/max_user_namespaces", "0"))
        return reason + "; user namespaces are off: sysctl user.max_user_namespaces=10000 enables them";
    if (setting("/proc/sys/kernel/apparmor_restrict_unprivileged_userns", "1"))
        return reason +
               "; AppArmor refuses user namespaces: sysctl kernel.apparmor_restrict_unprivileged_userns=0 allows "
               "them";
    return reason +
           "; user namespaces are refused here (a container's system call filter, or sysctl "
           "user.max_user_namespaces)";
}

// Which sandbox this machine allows, looked at once: the namespaced one,
// else the second tier, which needs Landlock.
struct TierFound {
    SandboxTier tier = SandboxTier::none;
    std::string namespaces_refused;  // why not the namespaced one
    int landlock_abi = 0;
};

const TierFound& tier_found() {
    static const TierFound found = [] {
        TierFound found;
        try {
            shared_namespaces();
            found.tier = SandboxTier::namespaces;
            return found;
        } catch (const std::exception& error) {
            found.namespaces_refused = namespaces_refused(error.what());
        }
        found.landlock_abi = landlock::abi();
        if (found.landlock_abi > 0) found.tier = SandboxTier::second;
        return found;
    }();
    return found;
}

// The users root's second-tier runs take, one a worker thread.
std::mutex users_guard;
RunUsers run_users = default_run_users;
uid_t next_user = 0;  // of the range, the next worker's

uid_t worker_user() {
    thread_local uid_t user = [] {
        std::lock_guard lock(users_guard);
        for (;;) {
            if (next_user > run_users.last - run_users.first)
                throw std::runtime_error(
                    "more workers, of this judge and the others running here, than the users of "
                    "--sandbox-users " +
                    run_users_text(run_users));
            uid_t user = run_users.first + next_user++;
            // One of the machine's own would share its processes and files with the runs.
            if (::getpwuid(user) != nullptr || ::getgrgid(user) != nullptr)
                throw std::runtime_error("--sandbox-users " + run_users_text(run_users) + " holds " +
                                         std::to_string(user) + ", a user or group of this machine's");
            // Another judge's worker may hold it, whose kill(-1) would end
            // this one's runs: each is held by a lock while its judge lives,
            // its file out of every run's reach.
            std::string lock = "/tmp/suite-check-user-" + std::to_string(user) + ".lock";
            int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) return user;
            close_fd(fd);
        }
    }();
    return user;
}

// The whole of the file open as `fd` where it holds exactly `size`
// bytes; nothing where it holds another number or cannot be read.
std::optional<std::string> exactly(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    char more;
    if (::read(fd, &more, 1) != 0) return std::nullopt;
    return bytes;
}

std::optional<std::string> contents_of(const std::string& path, std::size_t size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes = exactly(fd, size);
    ::close(fd);
    return bytes;
}

// The suite's own programs, each known by its file, name, size and hash,
// taken once from the files it is given; and the files the system root
// would show that are theirs, looked for once, when a sandbox first needs
// them.
class SuitesPrograms {
public:
    explicit SuitesPrograms(std::vector<std::string> files) : files_(std::move(files)) {
        for (const std::string& file : files_) {
            names_.insert(std::filesystem::path(file).filename().string());
            struct stat info;
            if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            std::optional<std::string> bytes = contents_of(file, static_cast<std::size_t>(info.st_size));
            if (!bytes) continue;
            programs_.push_back({.path = file,
                                 .size = bytes->size(),
                                 .hash = std::hash<std::string_view>{}(*bytes),
                                 .device = info.st_dev,
                                 .inode = info.st_ino});
        }
    }

    SuitesOwn identify(std::string_view bytes, const struct stat& info) const {
        if (is_one(info)) return SuitesOwn::the_file;
        if (!of_their_size(bytes.size())) return SuitesOwn::no;
        std::size_t hash = std::hash<std::string_view>{}(bytes);
        for (const Program& program : programs_)
            if (program.size == bytes.size() && program.hash == hash &&
                contents_of(program.path, program.size) == bytes)
                return SuitesOwn::a_copy;
        return SuitesOwn::no;
    }

    // Their files, and every file under the system paths that is one of
    // them: by name where it is executable, by its bytes where it is a
    // regular file of one of their sizes, executable or not (a run could
    // copy it into its working folder and make it so).
    const std::vector<std::string>& reachable() {
        std::call_once(walked_, [&] {
            std::set<std::string> found(files_.begin(), files_.end());
            walk_all(found);
            reachable_.assign(found.begin(), found.end());
        });
        return reachable_;
    }

private:
    struct Program {
        std::string path;
        std::size_t size;
        std::size_t hash;
        dev_t device;
        ino_t inode;
    };

    bool is_one(const struct stat& info) const {
        return std::any_of(programs_.begin(), programs_.end(), [&](const Program& program) {
            return program.device == info.st_dev && program.inode == info.st_ino;
        });
    }
    bool of_their_size(std::size_t size) const {
        return std::any_of(programs_.begin(), programs_.end(),
                           [&](const Program& program) { return program.size == size; });
    }

    // The system paths as folders, each once: /bin, a link to /usr/bin,
    // is walked as part of /usr.
    static std::vector<std::string> system_roots() {
        std::vector<std::string> roots;
        for (const char* path : system_paths) {
            std::error_code error;
            std::filesystem::path folder = std::filesystem::canonical(path, error);
            if (!error && std::filesystem::is_directory(folder, error)) roots.push_back(folder.string());
        }
        std::sort(roots.begin(), roots.end());
        std::vector<std::string> walked;
        for (const std::string& root : roots)
            if (walked.empty() || (root != walked.back() && !root.starts_with(walked.back() + "/")))
                walked.push_back(root);
        return walked;
    }

    // The system folders walked by a few threads at once, each folder
    // listed by one: most of the time goes to the kernel's lookups, which
    // do not wait for each other.
    void walk_all(std::set<std::string>& found) const {
        std::mutex guard;
        std::condition_variable changed;
        std::vector<std::pair<std::string, int>> waiting;  // folders and their depths
        for (const std::string& root : system_roots()) waiting.emplace_back(root, 0);
        int listing = 0;
        auto work = [&] {
            std::unique_lock lock(guard);
            for (;;) {
                changed.wait(lock, [&] { return !waiting.empty() || listing == 0; });
                if (waiting.empty()) return;
                auto [folder, depth] = std::move(waiting.back());
                waiting.pop_back();
                ++listing;
                lock.unlock();
                std::vector<std::string> folders, theirs;
                list(folder, folders, theirs);
                lock.lock();
                --listing;
                found.insert(theirs.begin(), theirs.end());
                if (depth < max_depth)
                    for (std::string& inner : folders) waiting.emplace_back(std::move(inner), depth + 1);
                changed.notify_all();
            }
        };
        unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, walk_threads);
        std::vector<std::thread> threads;
        for (unsigned i = 1; i < count; ++i) threads.emplace_back(work);
        work();
        for (std::thread& thread : threads) thread.join();
    }

    // The folders in `path` and the files of theirs there; links are not
    // followed: what one leads to is looked at where it lies, if the system
    // root shows it at all.
    void list(const std::string& path, std::vector<std::string>& folders, std::vector<std::string>& theirs) const {
        DIR* entries = ::opendir(path.c_str());
        if (!entries) return;
        while (const dirent* entry = ::readdir(entries)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (entry->d_type == DT_DIR) {
                folders.push_back(path + "/" + name);
                continue;
            }
            if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
            struct stat info;
            if (::fstatat(::dirfd(entries), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(info.st_mode)) folders.push_back(path + "/" + name);
            if (!S_ISREG(info.st_mode)) continue;
            bool executable = (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
            if ((executable && names_.contains(name)) || is_one(info)) {
                theirs.push_back(path + "/" + name);
                continue;
            }
            std::size_t size = static_cast<std::size_t>(info.st_size);
            if (!of_their_size(size)) continue;
            int fd =
                ::openat(::dirfd(entries), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) continue;
            std::optional<std::string> bytes = exactly(fd, size);
            ::close(fd);
            if (bytes && identify(*bytes, info) != SuitesOwn::no) theirs.push_back(path + "/" + name);
        }
        ::closedir(entries);
    }

    static constexpr int max_depth = 32;  // deeper than any system folder nests
    static constexpr unsigned walk_threads = 8;
    std::vector<std::string> files_;
    std::set<std::string> names_;
    std::vector<Program> programs_;
    std::once_flag walked_;
    std::vector<std::string> reachable_;
};

std::mutex suites_guard;
std::vector<std::string> told_programs;
std::shared_ptr<SuitesPrograms> known_programs;

// The programs it was told of, this executable and its helper.
std::shared_ptr<SuitesPrograms> suites_programs() {
    std::lock_guard lock(suites_guard);
    if (!known_programs) {
        std::vector<std::string> files = told_programs;
        if (!own_executable().empty()) files.push_back(own_executable().string());
        files.push_back(sandbox_helper());
        known_programs = std::make_shared<SuitesPrograms>(std::move(files));
    }
    return known_programs;
}

// The thread's sandbox server (see sandbox.cpp): started once, it holds
// the prepared namespaces and root and forks each run. A run that fits
// the root it keeps, as its last run there left it, is handed straight to
// the init it keeps there, on that init's own socket: the server is not
// woken for it.
class SandboxServer {
public:
    SandboxServer() {
        bool namespaced = tier_found().tier == SandboxTier::namespaces;
        SharedNamespaces* namespaces = namespaced ? &shared_namespaces() : nullptr;
        // The helper hides those of them that its root would show, and
        // starts them from a descriptor of its own, their paths left shown.
        // The second tier's Landlock rules show no path the runs are not
        // shown but the system's folders, where it cannot hide them.
        std::vector<std::string> hidden = namespaced ? suites_programs()->reachable() : std::vector<std::string>{};
        for (const std::string& file : hidden) {
            struct stat info;
            std::error_code error;
            if (under_system_path(std::filesystem::canonical(file, error).string()) && ::stat(file.c_str(), &info) == 0)
                hidden_.emplace_back(info.st_dev, info.st_ino);
        }
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
            throw std::runtime_error("socketpair failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Each is copied above the target numbers first, so no dup2
        // overwrites a later one's source.
        std::vector<int> high;
        auto place = [&](int fd, int target) {
            int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 64);
            if (copy < 0) throw std::runtime_error("cannot copy a descriptor");
            high.push_back(copy);
            posix_spawn_file_actions_adddup2(&actions, copy, target);
        };
        place(sockets[1], request_socket_fd);
        if (namespaces)
            for (std::size_t i = 0; i < std::size(namespaces->fds); ++i)
                place(namespaces->fds[i], first_namespace_fd + static_cast<int>(i));
        std::string path = sandbox_helper();
        std::vector<std::string> words{"suite-check-sandbox"};
        if (!namespaced) words.push_back(second_tier_word);
        for (std::string& file : hidden) words.push_back(std::move(file));
        std::vector<char*> argv = pointers(words);
        std::string starter = std::string(starter_variable) + "=" + std::to_string(::getpid());
        char* environment[] = {starter.data(), nullptr};
        int spawned;
        {
            std::shared_lock lock(descriptor_guard);
            spawned = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environment);
        }
        posix_spawn_file_actions_destroy(&actions);
        for (int fd : high) ::close(fd);
        ::close(sockets[1]);
        if (spawned != 0) {
            ::close(sockets[0]);
            throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawned));
        }
        socket_ = sockets[0];
        if (namespaces) namespaces->release();
    }
    ~SandboxServer() {
        forget_kept_init();
        ::close(socket_);
        ::waitpid(pid_, nullptr, 0);
    }
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // Starts a run: its request and descriptors; returns the server's
    // answer and a pidfd of its process.
    std::pair<SandboxAnswer, int> start(SandboxRequest& request, const std::vector<int>& fds) {
        request.others_ended = running_ == 0;
        // Whichever takes it, the kept init has ended the run before and
        // emptied the working tmpfs after it.
        if (request.others_ended && own_socket_ >= 0) {
            if (!take_ready())
                forget_kept_init(true);
            else if (std::optional<std::pair<SandboxAnswer, int>> handed = hand_to_kept_init(request, fds))
                return *handed;
        }
        request.stopped_init = static_cast<std::size_t>(stopped_init_);
        request.handed_since = handed_since_;
        stopped_init_ = 0;
        handed_since_ = false;
        std::string data = message_of(request_words(request));
        if (!send_with_descriptors(socket_, data.data(), data.size(), fds))
            throw std::runtime_error(std::string("the sandbox server is gone: ") + std::strerror(errno));
        std::vector<int> answered;
        ssize_t n = receive_with_descriptors(socket_, answer_.data(), answer_.size(), answered, 2);
        if (n < static_cast<ssize_t>(sizeof(SandboxAnswer))) throw std::runtime_error("the sandbox server is gone");
        SandboxAnswer answer;
        std::memcpy(&answer, answer_.data(), sizeof answer);
        int pidfd = answered.empty() ? -1 : answered.front();
        if (answer.pid <= 0)
            throw std::runtime_error(std::string("the sandbox cannot fork: ") + std::strerror(-answer.pid));
        ++running_;
        if (answer.kept_init && answered.size() == 2) {
            if (answer.pid != kept_init_) forget_kept_init();
            close_fd(own_socket_);
            own_socket_ = answered[1];
            if (own_pidfd_ < 0) own_pidfd_ = ::fcntl(pidfd, F_DUPFD_CLOEXEC, 0);
            kept_init_ = answer.pid;
            kept_root_ =
                read_kept_root_words(answer_.data() + sizeof answer, static_cast<std::size_t>(n) - sizeof answer);
            ready_pending_ = true;
        } else if (answer.kept_init) {
            kept_init_ = answer.pid;
        }
        return {answer, pidfd};
    }
    // Stopping the run of `pid`: where that is the server's kept init,
    // the next request says so.
    void stopping(pid_t pid) {
        if (pid != kept_init_) return;
        stopped_init_ = pid;
        forget_kept_init();
    }
    // A run reaped has ended, and so have all its processes soon after.
    void reaped() { --running_; }

private:
    // What the kept init said after its last run, which it says once it
    // has emptied the working tmpfs: false where it has gone.
    bool take_ready() {
        if (!ready_pending_) return true;
        KeptInitReady ready;
        ssize_t n;
        do n = ::recv(own_socket_, &ready, sizeof ready, 0);
        while (n < 0 && errno == EINTR);
        if (n != sizeof ready) return false;
        ready_pending_ = false;
        cpu_seconds_before_ = ready.cpu_seconds;
        return true;
    }

    // The run of `request`, handed to the kept init, ready, as the server
    // would hand it: the program's own descriptor where the server would
    // start it from one, the same check on the same file. Nothing where
    // the kept root does not show what the run needs, or the init has gone.
    std::optional<std::pair<SandboxAnswer, int>> hand_to_kept_init(const SandboxRequest& request,
                                                                   const std::vector<int>& fds) {
        std::vector<std::string> shown = request.shown;
        int program = ::open(request.path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        bool hidden = program >= 0 && ::fstat(program, &info) == 0 &&
                      std::find(hidden_.begin(), hidden_.end(), std::pair{info.st_dev, info.st_ino}) != hidden_.end();
        if (!hidden && program >= 0 && starts_from_descriptor(program))
            std::erase(shown, request.path);
        else if (!hidden)
            close_fd(program);
        if (request.file_size_bytes != kept_root_.file_size_bytes ||
            !shows_what_it_needs(kept_root_.bound, shown, request.suites_own)) {
            close_fd(program);
            return std::nullopt;
        }
        std::string data = kept_init_run(program >= 0, request_words(request));
        std::vector<int> sent;
        if (program >= 0) sent.push_back(program);
        sent.insert(sent.end(), fds.begin(), fds.end());
        // Before the run goes: once it has, it is the init's.
        int pidfd = ::fcntl(own_pidfd_, F_DUPFD_CLOEXEC, 0);
        bool handed = pidfd >= 0 && send_with_descriptors(own_socket_, data.data(), data.size(), sent);
        close_fd(program);
        if (!handed) {
            close_fd(pidfd);
            forget_kept_init(true);
            return std::nullopt;
        }
        handed_since_ = ready_pending_ = true;
        ++running_;
        return std::pair{SandboxAnswer{.pid = kept_init_, .cpu_seconds_before = cpu_seconds_before_, .kept_init = true},
                         pidfd};
    }

    // No more runs handed to the kept init here, until the server hands
    // it, or its replacement, one again; one that may be alive is named
    // to the server as stopped, which replaces it.
    void forget_kept_init(bool stopped = false) {
        if (stopped && own_socket_ >= 0) stopped_init_ = kept_init_;
        close_fd(own_socket_);
        close_fd(own_pidfd_);
        ready_pending_ = false;
    }

    pid_t pid_ = -1;
    int socket_ = -1;
    int running_ = 0;  // runs started and not reaped
    pid_t kept_init_ = 0;
    pid_t stopped_init_ = 0;
    std::vector<std::pair<dev_t, ino_t>> hidden_;  // the suite's own files in the system root
    std::vector<char> answer_ = std::vector<char>(sizeof(SandboxAnswer) + (1 << 16));
    // The kept init's own socket and a pidfd of it, while runs may be
    // handed to it here; the kept root as the server last readied it.
    int own_socket_ = -1;
    int own_pidfd_ = -1;
    KeptRootState kept_root_;
    bool ready_pending_ = false;     // a run was handed to it since it last said it was ready
    double cpu_seconds_before_ = 0;  // as it last said
    bool handed_since_ = false;      // a run handed here since the server last handed one
};

SandboxServer& sandbox_server() {
    thread_local SandboxServer server;
    return server;
}

}  // namespace

void set_hidden_programs(std::vector<std::string> paths) {
    for (std::string& path : paths) path = std::filesystem::absolute(path).string();
    std::lock_guard lock(suites_guard);
    told_programs = std::move(paths);
    known_programs = nullptr;
}

void look_for_copies_of_the_suite() {
    std::thread([programs = suites_programs()] { programs->reachable(); }).detach();
}

SuitesOwn suites_own_program(std::string_view bytes, const struct stat& info) {
    return suites_programs()->identify(bytes, info);
}

std::string sandbox_unavailable() {
    const TierFound& found = tier_found();
    if (found.tier == SandboxTier::none)
        return found.namespaces_refused +
               "; and the sandbox without namespaces needs Landlock, which this kernel lacks or has off (its "
               "boot option lsm= must name landlock)";
    if (::access(sandbox_helper().c_str(), X_OK) != 0)
        return "the sandbox's helper " + sandbox_helper() + " is missing";
    return "";
}

SandboxTier sandbox_tier() {
    return tier_found().tier;
}

std::string sandbox_description() {
    const TierFound& found = tier_found();
    if (found.tier == SandboxTier::namespaces)
        return "namespaces: user, network and UTS namespaces a worker, mount, PID and IPC namespaces a run";
    if (found.tier == SandboxTier::none) return "none: " + found.namespaces_refused;
    int abi = found.landlock_abi;
    std::string users = ::geteuid() == 0 ? "each worker's runs as a user of their own (--sandbox-users " +
                                               run_users_text(run_users) + "), no capability"
                                         : "the runs as the judge's own user";
    std::string lost =
        "other processes visible in /proc; copies of the suite's programs in the system folders not "
        "hidden; the working folder on disk, held to the file-size limit by a count every 50 ms, not by a "
        "tmpfs; no /tmp of its own; no /dev/zero";
    if (abi < 4) lost += "; no TCP rules of Landlock's (sockets refused by the system call filter all the same)";
    if (abi < 6)
        lost += std::string("; signals and abstract sockets not scoped to the run") +
                (::geteuid() == 0 ? "" : ": a run may signal the judge's processes");
    return "Landlock (ABI " + std::to_string(abi) + ") and the system call filter, no namespaces (" +
           found.namespaces_refused + "): " + users + "; gives up: " + lost;
}

std::string unsandboxed_description() {
    std::string user = ::geteuid() == 0 ? "root (uid 0): every file of this machine is theirs to read and change, "
                                          "every process theirs to end"
                                        : "you (uid " + std::to_string(::geteuid()) + "), with your files";
    return "none (--no-sandbox): learners' code runs as " + user + ", with the network";
}

void set_run_users(RunUsers users) {
    std::lock_guard lock(users_guard);
    run_users = users;
}

std::string run_users_text(const RunUsers& users) {
    return std::to_string(users.first) + "-" + std::to_string(users.last);
}

std::optional<RunUsers> read_run_users(const std::string& text) {
    unsigned long first = 0, last = 0;
    char dash = 0;
    std::istringstream in(text);
    if (!(in >> first >> dash >> last) || dash != '-' || !in.eof() || first == 0 || last < first ||
        last >= std::numeric_limits<uid_t>::max())
        return std::nullopt;
    return RunUsers{static_cast<uid_t>(first), static_cast<uid_t>(last)};
}

// A sandboxed run, started by the thread's sandbox server.
Started start_sandboxed(const Command& command, const Setup& setup) {
    Started started;
    started.sandboxed = true;
    const Limits limits = setup.limits ? *setup.limits : Limits{};
    SandboxServer& server = sandbox_server();
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    // The server's descriptors: the report's, 0-2 as given, each file's contents.
    std::vector<int> fds{status[1]};
    std::vector<int> file_fds;
    auto close_all = [&] {
        ::close(status[1]);
        for (int fd : file_fds) ::close(fd);
    };
    int streams[3] = {setup.input, setup.output, setup.error};
    // The namespaced sandbox runs root's runs as nobody; the second tier
    // as the worker's own user, the suite's own program as the judge.
    bool second = tier_found().tier == SandboxTier::second;
    uid_t uid = ::geteuid() != 0 ? ::geteuid() : !second ? 65534 : setup.suites_own ? 0 : worker_user();
    gid_t gid = ::geteuid() != 0 ? ::getegid() : uid;
    SandboxRequest request{
        .uid = uid,
        .gid = gid,
        .cpu_seconds = static_cast<std::size_t>(limits.cpu_seconds + kernel_cpu_slack_seconds),
        .memory_bytes = limits.memory_bytes,
        .processes = static_cast<std::size_t>(limits.processes),
        .file_size_bytes = limits.file_size_bytes,
        .open_files = static_cast<std::size_t>(limits.open_files),
        .stack_bytes = limits.stack_bytes,
        .terminal = setup.terminal,
        .sanitized = setup.sanitized,
        .suites_own = setup.suites_own,
        .shown = setup.shown,
        .path = command.path,
        .argv = command.argv,
    };
    for (int i = 0; i < 3; ++i) {
        if (streams[i] >= 0)
            fds.push_back(streams[i]);
        else
            request.closed[i] = true;
    }
    for (const File& file : setup.files) {
        int fd = ::memfd_create("file", MFD_CLOEXEC);
        if (fd < 0) {
            close_all();
            ::close(status[0]);
            throw std::runtime_error("memfd_create failed");
        }
        file_fds.push_back(fd);
        if (::write(fd, file.contents.data(), file.contents.size()) != static_cast<ssize_t>(file.contents.size())) {
            close_all();
            ::close(status[0]);
            throw std::runtime_error("cannot hold a file of the run");
        }
        fds.push_back(fd);
        request.files.push_back(file.name);
    }
    started.at = Clock::now();
    try {
        SandboxAnswer answer;
        std::tie(answer, started.process_fd) = server.start(request, fds);
        started.pid = answer.pid;
        started.cpu_seconds_before = answer.cpu_seconds_before;
    } catch (...) {
        close_all();
        ::close(status[0]);
        throw;
    }
    close_all();
    // The report says the run has ended: by then everything it started
    // has been ended and reaped, and the namespaces' teardown need not be
    // waited for.
    started.status_pipe = started.exit_watch = status[0];
    return started;
}

// A run that has reported its end has nothing left to stop: its init
// ended and reaped every process of it first. Any other is stopped with
// its init, the server's child, which its pidfd names: everything in the
// init's namespace ends with it. A kept init may end its run, and say it
// is ready for the next, just before the signal: the next request tells
// the server not to believe it.
void stop_sandboxed(const Started& started) {
    pollfd reported{started.status_pipe, POLLIN, 0};
    if (::poll(&reported, 1, 0) == 1) return;
    // The second tier's init has no namespace to take its processes with
    // it: asked to stop, it ends them, and reports.
    if (tier_found().tier == SandboxTier::second) {
        ::syscall(SYS_pidfd_send_signal, started.process_fd, second_tier_stop_signal, nullptr, 0);
        return;
    }
    sandbox_server().stopping(started.pid);
    ::syscall(SYS_pidfd_send_signal, started.process_fd, SIGKILL, nullptr, 0);
}

Ended reap_sandboxed(Started& started) {
    Ended ended;
    // No report by the end, which closes every writer, means it was
    // stopped.
    SandboxRecord record{};
    ssize_t n;
    do n = ::read(started.status_pipe, &record, sizeof record);
    while (n < 0 && errno == EINTR);
    started.exit_watch = -1;  // the same descriptor
    close_fd(started.process_fd);
    sandbox_server().reaped();
    ended.signal = SIGKILL;
    if (n == sizeof record && record.kind == SandboxRecord::ended) {
        ended.exit_code = WIFEXITED(record.status) ? WEXITSTATUS(record.status) : 0;
        ended.signal = WIFSIGNALED(record.status) ? WTERMSIG(record.status) : 0;
        ended.cpu_seconds = record.cpu_seconds;
        ended.peak_memory_bytes = record.peak_memory_bytes;
        ended.stopped_at_memory_budget = record.stopped_at_memory_budget;
    } else if (n == sizeof record && record.kind == SandboxRecord::exec_failed) {
        ended.signal = 0;
        ended.start_error = record.error;
    } else if (n == sizeof record) {
        close_fd(started.status_pipe);
        record.what[sizeof record.what - 1] = 0;
        throw std::runtime_error(std::string("cannot set the sandbox up: ") + record.what + ": " +
                                 std::strerror(record.error));
    }
    return ended;
}

}  // namespace check::process
