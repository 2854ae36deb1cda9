// suite-check-sandbox [HIDDEN]...: started once per worker thread of
// suite-check, with a SOCK_SEQPACKET socket and the thread's shared user,
// network and UTS namespaces at the descriptors sandbox_protocol.hpp
// names, and its starter's process id in its environment. It joins them,
// makes a mount namespace of its own and builds there, once, the root the
// programs see, read-only, with the HIDDEN files (the suite's own
// programs) out of sight, and the working tmpfs. Then it serves runs:
// each request is one message, the run's words (sandbox_protocol.hpp) with
// its descriptors (the report's, then 0-2 as given, then each file's
// contents). A run whose runs before have all ended runs in that root
// (KeptRoot): the server empties the working tmpfs and binds what the
// run is shown, and hands the run to the init it keeps there, in a PID
// and IPC namespace that init empties after each run (KeptInit). Any
// other forks a process that makes a copy of the mount namespace, with a
// fresh working tmpfs, and a PID and IPC namespace of the run's own, with
// an init of its own. The init adds the run's files, starts the program,
// holds the run to its memory budget and reports its end on the report's
// descriptor. The answer (SandboxAnswer) is the id of the init, the
// server's child, and a pidfd of it; for the kept init, also its own
// socket, on which suite-check hands it the runs that follow itself, as
// long as they need the kept root as it stands, and the server is not
// woken for them.
//
// What a run holds outside its memory budget, the resident memory of its
// processes: memory no process maps, and what pins pages a process no
// longer maps. Memory files, System V shared memory and message queues,
// POSIX message queues, sockets, vmsplice, larger pipes and shared
// anonymous mappings are refused, and /dev/zero cannot be mapped; what is
// left, all of it freed when the run ends:
// - its working tmpfs (with /tmp), at most the file-size limit, and the
//   pages of its files a pipe still holds once they are gone;
// - semaphore sets: 32,000 of at most 16 (about 32 MiB), and an undo
//   record for each process and set it changes with SEM_UNDO;
// - pipe buffers: 64 KiB each until the user's pipes together pass
//   fs.pipe-user-pages-soft (64 MiB), then 8 KiB each: with the open-file
//   and process limits, about 100 MiB at most;
// - the kernel's own for its processes (page tables, descriptors).

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <linux/audit.h>
#include <linux/close_range.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <setjmp.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sem.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/fsuid.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "descriptor_message.hpp"
#include "landlock.hpp"
#include "limits.hpp"
#include "probe.hpp"
#include "sandbox_protocol.hpp"

using check::process::KeptInitReady;
using check::process::SandboxRecord;
using check::process::SandboxRequest;
using check::process::system_paths;
using check::process::under_system_path;

namespace {

constexpr int requests_fd = check::process::request_socket_fd;
constexpr int status_fd = 7;
constexpr const char* staging = "/sys";        // where the root is built, in our mount namespace only: a place
                                               // no program of a run lies under
constexpr const char* box = "/sandbox";        // the writable tmpfs inside
constexpr const char* work = "/sandbox/work";  // working directory and HOME
// A small read-only tmpfs whose proc folder each kept init's /proc is
// mounted on, over the one before: unmounted together every
// `procs_a_holder` inits, as each unmount waits for the kernel's grace
// period.
constexpr const char* proc_holder = "/.proc";
constexpr int procs_a_holder = 64;
// Each device of the run's /dev and the machine's it is bound from. The
// zero device's shared mapping is memory of no process's (a read touches a
// page in, madvise drops it from the resident set, and it stays), so the
// run's /dev/zero is the full device: zeros on reading, no mapping at all
// (ENODEV), a write refused (ENOSPC).
constexpr const char* devices[][2] = {{"null", "null"}, {"zero", "full"}, {"urandom", "urandom"}, {"tty", "tty"}};

struct Config : SandboxRequest {
    std::vector<char*> exec_argv;  // argv's own characters, for exec: made where the config stays put
    int program_fd = -1;           // the program, when it is one of the hidden ones
    int binary_fd = -1;            // the program, when the kept root starts it unbound
    // The second tier's (second_tier): the run's working folder, and the
    // Landlock ruleset its program is held to.
    std::string working_folder;
    int ruleset_fd = -1;
};

constexpr int first_file_fd = 8;
// With the kernel's 32,000 sets, about 32 MiB of semaphores at most.
constexpr unsigned max_semaphores_a_set = 16;

// While the server prepares, a failure is kept for every run to report.
bool preparing = false;
jmp_buf setup_failure;
std::string setup_error;
int setup_errno = 0;

// A literal's name costs no allocation: the program's process calls these
// while it shares the init's memory (run_program).
[[noreturn]] void fail(SandboxRecord::Kind kind, std::string_view what) {
    if (preparing) {
        setup_error = what;
        setup_errno = errno;
        longjmp(setup_failure, 1);
    }
    SandboxRecord record;
    record.kind = kind;
    record.error = errno;
    snprintf(record.what, sizeof record.what, "%.*s", static_cast<int>(what.size()), what.data());
    if (write(status_fd, &record, sizeof record) < 0) {
    }
    _exit(125);
}

void require(bool ok, std::string_view what) {
    if (!ok) fail(SandboxRecord::setup_failed, what);
}

// Whether a run's program has run as the owner of the folders the server
// makes (suite-check started without root): only then can a run have
// changed their modes or extended attributes.
bool programs_own_folders = false;

// The second tier, where no namespace can be made: each run's program in
// a working folder of its own under `working_base`, held there by
// Landlock and the same system call filters, its processes found below
// its init, their subreaper (run_in_second_tier).
bool second_tier = false;
std::string working_base;

Config parse(const std::vector<std::string>& words) {
    Config config;
    std::string error;
    if (!check::process::read_request(words, config, error)) fail(SandboxRecord::setup_failed, error);
    if (static_cast<uid_t>(config.uid) == getuid()) programs_own_folders = true;
    return config;
}

// The flags a bind mount keeps from what it binds: a user namespace may
// not lift them when it makes the mount read-only.
unsigned long locked_flags(const char* path) {
    struct statvfs info;
    if (statvfs(path, &info) != 0) return 0;
    return info.f_flag & (ST_NOSUID | ST_NODEV | ST_NOEXEC | ST_NOATIME | ST_NODIRATIME | ST_RELATIME);
}

bool try_bind_read_only(const std::string& source, const std::string& target) {
    if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0 &&
        mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return false;
    unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY | MS_NOSUID | locked_flags(target.c_str());
    if (mount(nullptr, target.c_str(), nullptr, flags, nullptr) == 0) return true;
    umount2(target.c_str(), MNT_DETACH);
    return false;
}

void bind_read_only(const std::string& source, const std::string& target) {
    require(try_bind_read_only(source, target), "bind read-only " + source);
}

void make_parents(const std::string& path) {
    for (std::size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
        mkdir(path.substr(0, at).c_str(), 0755);
}

void write_file(const std::string& path, int from) {
    int to = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    require(to >= 0, "create " + path);
    char buffer[65536];
    lseek(from, 0, SEEK_SET);
    for (ssize_t n; (n = read(from, buffer, sizeof buffer)) > 0;)
        require(write(to, buffer, static_cast<std::size_t>(n)) == n, "write " + path);
    close(to);
    close(from);
}

// The read-only part of the root the programs see, built once on a tmpfs
// at `staging`: the system's directories and a minimal /dev.
void build_system_root() {
    require(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "private mounts");
    require(mount("tmpfs", staging, "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") == 0, "root tmpfs");
    std::string root = staging;
    for (const char* path : system_paths) {
        struct stat info;
        if (lstat(path, &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) {
            char target[4096];
            ssize_t n = readlink(path, target, sizeof target - 1);
            if (n < 0) continue;
            target[n] = 0;
            require(symlink(target, (root + path).c_str()) == 0, std::string("link ") + path);
        } else if (S_ISDIR(info.st_mode)) {
            mkdir((root + path).c_str(), 0755);
            bind_read_only(path, root + path);
        }
    }
    std::string dev = root + "/dev";
    mkdir(dev.c_str(), 0755);
    require(mount("tmpfs", dev.c_str(), "tmpfs", MS_NOSUID | MS_NOEXEC, "size=64k,mode=0755") == 0, "dev tmpfs");
    for (auto [name, source] : devices) {
        std::string target = dev + "/" + name;
        int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) close(fd);
        if (mount((std::string("/dev/") + source).c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            unlink(target.c_str());
    }
    const char* links[][2] = {{"/proc/self/fd", "fd"},
                              {"/proc/self/fd/0", "stdin"},
                              {"/proc/self/fd/1", "stdout"},
                              {"/proc/self/fd/2", "stderr"}};
    for (auto& link : links) require(symlink(link[0], (dev + "/" + link[1]).c_str()) == 0, "link /dev");
    // Read-only once made: run as its owner (suite-check started without
    // root), a program could otherwise leave files there for later runs.
    require(mount(nullptr, dev.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NOEXEC, nullptr) == 0,
            "read-only /dev");
    mkdir((root + box).c_str(), 0755);
    // /tmp is the writable tmpfs's own.
    require(symlink("sandbox/tmp", (root + "/tmp").c_str()) == 0, "link /tmp");
    mkdir((root + proc_holder).c_str(), 0555);
    mkdir((root + proc_holder + "/proc").c_str(), 0555);
    require(symlink((proc_holder + 1 + std::string("/proc")).c_str(), (root + "/proc").c_str()) == 0, "link /proc");
}

// The suite's own programs that the system root would show: each is
// hidden there, and a run of one starts it from the descriptor opened
// before.
struct HiddenProgram {
    int fd;
    dev_t device;
    ino_t inode;
};
std::vector<HiddenProgram> hidden_programs;

// Hides `paths` (the suite's own files, and those of the system root that
// are theirs by name or content) where the system root shows them: under
// an empty folder where theirs holds nothing else, else each under an
// empty file nobody may read or execute.
void hide_programs(const std::vector<std::string>& paths) {
    std::map<std::string, std::set<std::string>> shown;  // by folder
    for (const std::string& path : paths) {
        int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat file, in_root;
        char canonical[PATH_MAX];
        if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && realpath(path.c_str(), canonical) &&
            under_system_path(canonical) && stat((staging + std::string(canonical)).c_str(), &in_root) == 0 &&
            in_root.st_dev == file.st_dev && in_root.st_ino == file.st_ino) {
            hidden_programs.push_back({fd, file.st_dev, file.st_ino});
            std::string folder = canonical;
            folder.resize(folder.rfind('/'));
            shown[folder].insert(canonical);
        } else {
            close(fd);
        }
    }
    auto only_suite = [&](const std::string& folder) {
        DIR* entries = opendir(folder.c_str());
        require(entries != nullptr, "list " + folder);
        bool only = true;
        while (dirent* entry = readdir(entries)) {
            std::string name = entry->d_name;
            if (name != "." && name != ".." && !shown[folder].contains(folder + "/" + name)) only = false;
        }
        closedir(entries);
        return only;
    };
    // Bound, they stay when their names go.
    std::string empty_folder = std::string(staging) + "/empty-folder";
    std::string empty_file = std::string(staging) + "/empty-file";
    require(mkdir(empty_folder.c_str(), 0555) == 0, "empty folder");
    int fd = open(empty_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
    require(fd >= 0, "empty file");
    close(fd);
    for (const auto& [folder, files] : shown) {
        if (only_suite(folder)) {
            bind_read_only(empty_folder, staging + folder);
            continue;
        }
        for (const std::string& file : files) bind_read_only(empty_file, staging + file);
    }
    require(rmdir(empty_folder.c_str()) == 0 && unlink(empty_file.c_str()) == 0, "remove the empty file");
}

// The system root's own tmpfs, writable where the root the runs see is
// read-only: a copy of its mount that is in no namespace's tree.
int writable_root = -1;

// `target` under `staging`, as a path relative to writable_root.
const char* in_writable_root(const std::string& target) {
    return target.c_str() + std::string(staging).size() + 1;
}

// Whether a run sees `path` bound read-only in its root, with what it is.
bool bound_in_root(const std::string& path, struct stat& info) {
    return !path.empty() && path[0] == '/' && !under_system_path(path) && stat(path.c_str(), &info) == 0;
}

// The empty files and folders of the system root that a run's shown paths
// are bound onto, made by the server before the run's copy of its mount
// namespace and removed when the last run that needs them has ended, so
// that no run sees even the names of another's files.
class MountPoints {
public:
    // Makes what `shown` needs; returns what this call made.
    std::vector<std::string> make(const std::vector<std::string>& shown) {
        std::vector<std::string> made;
        for (const std::string& path : shown) {
            struct stat info;
            if (path.starts_with("/tmp/") || !bound_in_root(path, info)) continue;
            std::string target = std::string(staging) + path;
            for (std::size_t at = std::string(staging).size() + 1; (at = target.find('/', at)) != std::string::npos;
                 ++at)
                hold(target.substr(0, at), true, made);
            hold(target, S_ISDIR(info.st_mode), made);
        }
        return made;
    }
    void release(const std::vector<std::string>& held) {
        for (auto at = held.rbegin(); at != held.rend(); ++at) {
            if (--users_[*at] > 0) continue;
            users_.erase(*at);
            if (unlinkat(writable_root, in_writable_root(*at), AT_REMOVEDIR) != 0)
                unlinkat(writable_root, in_writable_root(*at), 0);
        }
    }

private:
    void hold(const std::string& path, bool folder, std::vector<std::string>& made) {
        auto found = users_.find(path);
        if (found != users_.end()) {
            ++found->second;
            made.push_back(path);
            return;
        }
        bool created = folder ? mkdirat(writable_root, in_writable_root(path), 0755) == 0 : [&] {
            int fd = openat(writable_root, in_writable_root(path), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) close(fd);
            return fd >= 0;
        }();
        if (!created) return;  // the system root's own
        users_[path] = 1;
        made.push_back(path);
    }
    std::map<std::string, int> users_;
};

// Where the run sees `path`, which is `info`. /tmp links to the working
// tmpfs's own, so a path shown under it is bound there, on a mount point
// made here; the others' the server made.
std::string shown_target(const std::string& path, const struct stat& info) {
    if (!path.starts_with("/tmp/")) return staging + path;
    std::string target = std::string(staging) + box + path;
    make_parents(target);
    if (S_ISDIR(info.st_mode)) {
        mkdir(target.c_str(), 0755);
    } else {
        int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    return target;
}

std::string working_tmpfs_options(std::size_t size) {
    return "size=" + std::to_string(size) + ",nr_inodes=4096,mode=0755";
}

bool mount_working_tmpfs(std::size_t size) {
    std::string sandbox = std::string(staging) + box;
    return mount("tmpfs", sandbox.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, working_tmpfs_options(size).c_str()) == 0;
}

// The working directory and /tmp on the working tmpfs, with the run's
// files, where the root the runs see is at `root`.
void make_working_folders(const Config& config, const std::string& root) {
    std::string tmp = root + box + "/tmp";
    umask(0);
    // /tmp is there already where it holds the mount points of kept paths.
    require(mkdir((root + work).c_str(), 0777) == 0 &&
                (mkdir(tmp.c_str(), 01777) == 0 || (errno == EEXIST && chmod(tmp.c_str(), 01777) == 0)),
            "work folders");
    umask(022);
    for (std::size_t i = 0; i < config.files.size(); ++i)
        write_file(root + work + "/" + config.files[i], first_file_fd + static_cast<int>(i));
}

// A folder of the working tmpfs's that the server made, as it made it:
// its mode, and no extended attribute. False where that could not be done.
bool reset_as_made(int folder) {
    if (!programs_own_folders) return true;
    bool reset = fchmod(folder, 0755) == 0;
    char names[4096];
    ssize_t length = flistxattr(folder, names, sizeof names);
    if (length < 0) reset = false;
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(strlen(names + at)) + 1)
        if (fremovexattr(folder, names + at) != 0) reset = false;
    return reset;
}

// How deep the walk below goes: a run can make a tree as deep as it
// likes, and each level holds a frame of the walk's. Deeper, the tmpfs is
// replaced instead.
constexpr int deepest_emptied = 128;

// Removes everything in `folder` that lies on `device`, never following a
// link: what is not (the kept paths bound under /tmp) stays, with the
// folders that hold it. False where more stays (a tree deeper than
// `deepest_emptied` or than the descriptors left); `kept` says whether
// anything stays. The entries' types, as getdents64 gives them, spare a
// look at each file: one that is a mount point is not removed (EBUSY), and
// stays.
bool remove_everything_in(int folder, dev_t device, bool& kept, int depth = 0) {
    alignas(dirent64) char entries[8192];
    bool removed = true;
    for (ssize_t n; (n = getdents64(folder, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
            if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) {
                if (unlinkat(folder, name, 0) == 0) continue;
                if (errno == EBUSY)
                    kept = true;
                else
                    removed = false;
                continue;
            }
            struct stat info;
            if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                removed = false;
                continue;
            }
            if (info.st_dev != device) {
                kept = true;
                continue;
            }
            if (!S_ISDIR(info.st_mode)) {
                if (unlinkat(folder, name, 0) != 0) removed = false;
                continue;
            }
            bool kept_inside = false;
            // A run that owns its folders (the second tier's) may have
            // shut one: its owner opens it again.
            if (second_tier) fchmodat(folder, name, 0700, 0);
            int inner =
                depth < deepest_emptied ? openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
            if (inner < 0 || !remove_everything_in(inner, device, kept_inside, depth + 1)) removed = false;
            // A folder that stays is one the server made: a run that owns it
            // (suite-check run without root) may have changed it.
            if (inner >= 0 && kept_inside && !reset_as_made(inner)) removed = false;
            if (inner >= 0) close(inner);
            if (kept_inside)
                kept = true;
            else if (unlinkat(folder, name, AT_REMOVEDIR) != 0)
                removed = false;
        }
    }
    return removed;
}

// The working tmpfs at `path` as a fresh one would be: empty, its root's
// mode and attributes as made. False where that could not be done.
bool empty_tmpfs_at(const std::string& path) {
    int root = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return false;
    struct stat info;
    bool kept = false;
    bool emptied = fstat(root, &info) == 0 && remove_everything_in(root, info.st_dev, kept) && reset_as_made(root);
    close(root);
    return emptied;
}

// The kept working tmpfs replaced by a fresh one, with whatever is bound
// under it.
bool replace_working_tmpfs(std::size_t size) {
    std::string sandbox = std::string(staging) + box;
    return umount2(sandbox.c_str(), MNT_DETACH) == 0 && mount_working_tmpfs(size);
}

// The run's own part of the root, in its copy of the server's mount
// namespace: a fresh size-limited tmpfs for the working directory and
// /tmp, the run's files, and the shown paths bound read-only.
void build_run_root(const Config& config) {
    std::string root = staging;
    std::string sandbox = root + box;
    require(mount_working_tmpfs(config.file_size_bytes), "work tmpfs");
    make_working_folders(config, root);
    for (const std::string& path : config.shown) {
        struct stat info;
        if (bound_in_root(path, info)) bind_read_only(path, shown_target(path, info));
    }
}

// A system call refused with EPERM; any other goes on to the next test.
#define REFUSE(nr) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (nr), 0, 1), BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM)
// Anything but x86-64's own system calls: the process is killed, or, for
// x32's, refused.
#define ONLY_X86_64_CALLS                                               \
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),   \
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),   \
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),            \
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)), \
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1), BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS)

void install_filter(sock_filter* filter, std::size_t length) {
    sock_fprog program{static_cast<unsigned short>(length), filter};
    require(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0, "seccomp");
}

// The server's and every process's below it: refuses the side doors out
// of a sandbox with EPERM: typing into the terminal (TIOCSTI), tracing,
// the kernel's keyrings, io_uring; and the memory no process maps, which
// the memory budget would not see: memory files, System V shared memory
// and message queues, POSIX message queues. A semaphore set of more than
// a few is refused as past the kernel's own limit (EINVAL): that limit
// lets a run hold gigabytes in them, and the run's IPC namespace's own,
// which only its root may change, would cost each run more to change than
// the rest of its sandbox.
void filter_system_calls() {
    static sock_filter filter[] = {
        ONLY_X86_64_CALLS,
        REFUSE(SYS_ptrace),
        REFUSE(SYS_keyctl),
        REFUSE(SYS_add_key),
        REFUSE(SYS_request_key),
        REFUSE(SYS_io_uring_setup),
        REFUSE(SYS_io_uring_enter),
        REFUSE(SYS_io_uring_register),
        REFUSE(SYS_memfd_create),
        REFUSE(SYS_memfd_secret),
        REFUSE(SYS_shmget),
        REFUSE(SYS_msgget),
        REFUSE(SYS_mq_open),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_semget, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),  // nsems, an int
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, max_semaphores_a_set, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ioctl, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TIOCSTI, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    install_filter(filter, sizeof filter / sizeof filter[0]);
}

// The programs' own, on top of the server's, set by each init as it enters
// the root, so that every program it starts has it from its start (the
// server makes sockets; no init or console program does). Once an init
// rather than once a run: a filter set is compiled to machine code, and
// making that code executable costs each run more than the rest of its
// start.
// Refuses with EPERM what pins memory outside every process's resident
// set, which the memory budget sums: sockets of every family (a Unix
// socket's queue holds megabytes, one sent in flight counts against the
// next run's), vmsplice (a pipe's slot then holds a whole huge page the
// process no longer maps), a pipe made larger (F_SETPIPE_SZ), and shared
// anonymous mappings (madvise drops their pages from the resident set
// while the mapping keeps them). So a run has no network at all, and
// nothing of its sockets outlives it. Besides, what a console program has
// no use for and reaches the kernel's own memory or another process's:
// BPF, perf events, userfaultfd, process_vm_readv and process_vm_writev.
void filter_program_calls() {
    constexpr unsigned shared_anonymous_bits = MAP_ANONYMOUS | MAP_SHARED_VALIDATE;  // MAP_SHARED is one of them
    static sock_filter filter[] = {
        ONLY_X86_64_CALLS,
        REFUSE(SYS_socket),
        REFUSE(SYS_socketpair),
        REFUSE(SYS_vmsplice),
        REFUSE(SYS_bpf),
        REFUSE(SYS_perf_event_open),
        REFUSE(SYS_userfaultfd),
        REFUSE(SYS_process_vm_readv),
        REFUSE(SYS_process_vm_writev),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fcntl, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_SETPIPE_SZ, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // mmap's flags: anonymous, and shared (MAP_SHARED or MAP_SHARED_VALIDATE).
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_mmap, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3])),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, shared_anonymous_bits),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, MAP_ANONYMOUS | MAP_SHARED, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, shared_anonymous_bits, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    install_filter(filter, sizeof filter / sizeof filter[0]);
}
#undef ONLY_X86_64_CALLS
#undef REFUSE

// Done by the init, which is the PID namespace's first process: its /proc,
// then the root, read-only since the server made it, and the programs'
// system call filter. A chroot, not pivot_root: taking the old root away
// would wait for the kernel to retire its mounts on every run, and no
// program can leave the root, as none keeps a capability past exec nor a
// descriptor from outside it.
void enter_root() {
    std::string proc = std::string(staging) + proc_holder + "/proc";
    require(mount("proc", proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0, "proc");
    require(chdir(staging) == 0 && chroot(".") == 0 && chdir("/") == 0, "enter the root");
    filter_program_calls();
}

void set_limit(int resource, rlim_t soft, rlim_t hard) {
    rlimit limit{soft, hard};
    require(setrlimit(static_cast<__rlimit_resource>(resource), &limit) == 0, "setrlimit");
}

// In the program's process, between its start and its exec: system calls
// only, and nothing allocated (start_program).
[[noreturn]] void become_program(const Config& config, char** environment) {
    // A session of its own only where it needs its terminal: each new
    // session is a scheduling group the kernel makes on every CPU. The
    // server's session has no terminal; a group of its own keeps the
    // program's signals to its group within the run.
    if (config.terminal)
        require(setsid() >= 0 && ioctl(0, TIOCSCTTY, 0) == 0, "controlling terminal");
    else
        require(setpgid(0, 0) == 0, "setpgid");
    for (int fd = 0; fd < 3; ++fd)
        if (config.closed[fd]) close(fd);
    // The report's descriptor stays for an exec that fails, and the
    // program's own for the exec; every one above closes on exec.
    syscall(SYS_close_range, 3, status_fd - 1, 0);
    syscall(SYS_close_range, status_fd + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Handlers end at exec; only an ignored signal would stay ignored, and
    // SIGPIPE is the one the checker ignores.
    signal(SIGPIPE, SIG_DFL);
    set_limit(RLIMIT_CPU, config.cpu_seconds, config.cpu_seconds + 1);
    // A sanitized program maps terabytes of shadow address space at start:
    // its resident memory is held to the budget all the same.
    if (config.memory_bytes > 0 && !config.sanitized) set_limit(RLIMIT_AS, config.memory_bytes, config.memory_bytes);
    set_limit(RLIMIT_NPROC, config.processes, config.processes);
    set_limit(RLIMIT_FSIZE, config.file_size_bytes, config.file_size_bytes);
    set_limit(RLIMIT_NOFILE, config.open_files, config.open_files);
    set_limit(RLIMIT_STACK, config.stack_bytes, config.stack_bytes);
    set_limit(RLIMIT_CORE, 0, 0);
    require(chdir(config.working_folder.empty() ? work : config.working_folder.c_str()) == 0,
            "chdir to the working directory");
    uid_t uid = static_cast<uid_t>(config.uid);
    gid_t gid = static_cast<gid_t>(config.gid);
    if (getuid() != uid) {
        require(setgroups(0, nullptr) == 0, "setgroups");
        require(setresgid(gid, gid, gid) == 0, "setresgid");
        require(setresuid(uid, uid, uid) == 0, "setresuid");
    }
    // The system call filters it has from the server and its init, which
    // set them once.
    require(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0, "no new privileges");
    if (config.ruleset_fd >= 0) require(check::process::landlock::restrict_self(config.ruleset_fd), "landlock");
    if (config.program_fd >= 0)
        execveat(config.program_fd, "", config.exec_argv.data(), environment, AT_EMPTY_PATH);
    else
        execve(config.path.c_str(), config.exec_argv.data(), environment);
    fail(SandboxRecord::exec_failed, config.path);
}

// The program's process shares the init's memory up to its exec, as a
// vfork child would, but the init goes on at once rather than sleep until
// that exec: a wake-up less a run, on CPUs whose run-queue locks every
// worker's runs contend for. Until the exec the child uses its own stack
// (below) and reads the run's config, which the init leaves as it is
// until the run has ended, and it allocates nothing. The one memory both
// write is errno: the other's write at the wrong moment could cost the
// init one early look at the memory budget (it reads errno only to tell
// its wait's timeout), and the child the right name of a failure of its
// own set-up.
alignas(64) char program_stack[64 * 1024];

struct ProgramStart {
    const Config* config;
    char** environment;
};

int become_program_from(void* start) {
    auto* what = static_cast<ProgramStart*>(start);
    become_program(*what->config, what->environment);
}

pid_t start_program(const Config& config, char** environment) {
    // Not in this frame, which the init leaves while the child may still
    // read it; the next run's start is set after this run's program ended.
    static ProgramStart start;
    start = {&config, environment};
    // The second tier's init waits for the exec: its user's change there,
    // on the memory both share, left that memory undumpable, and only root
    // with CAP_SYS_PTRACE could read the init's /proc (run_in_second_tier).
    pid_t pid = clone(become_program_from, program_stack + sizeof program_stack,
                      CLONE_VM | SIGCHLD | (second_tier ? CLONE_VFORK : 0), &start);
    if (second_tier) prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    return pid;
}

// The start of /proc/PID/FILE, ended by a NUL, in `text`; false where the
// process has gone or keeps the file from us.
bool read_proc_file(long pid, const char* file, char (&text)[1024]) {
    char path[48];
    snprintf(path, sizeof path, "/proc/%ld/%s", pid, file);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    return true;
}

// The run's processes but its init: in a PID namespace of its own, every
// process there; in the second tier, the init's descendants, which stay
// below it as it is their subreaper.
std::vector<int> run_processes() {
    std::vector<int> found;
    if (second_tier) {
        found = check::process::children(getpid());
        for (std::size_t at = 0; at < found.size(); ++at) {
            std::vector<int> below = check::process::children(found[at]);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        char* end;
        long pid = strtol(entry->d_name, &end, 10);
        if (*end == 0 && pid > 1) found.push_back(static_cast<int>(pid));
    }
    closedir(proc);
    return found;
}

// `signal` sent to every process of the run but its init.
void signal_run(int signal) {
    if (!second_tier) {
        kill(-1, signal);
        return;
    }
    for (int pid : run_processes()) kill(pid, signal);
}

// The run's memory budget: the resident memory of all its processes
// together, which the init looks at from `longest_interval` after the
// start on (a run that ends sooner pays nothing) and ends every process
// past it. A page two processes share (a fork's, until either writes it)
// is one page: the cheap sum of each process's resident set counts it
// twice, so a sum past the budget holds the run still (SIGSTOP) until the
// proportional sets' (smaps_rollup's Pss), which count it once, say
// whether it is past; that sum costs the init a walk of every page, so it
// is taken at most once in `proportional_spacing` times its own cost, and
// the cheap sums between count what it found shared as shared still.
// Between two looks a run can outgrow the budget by what its processes
// touch in that time, so the looks come more often as the sum grows
// towards the budget: at most `longest_interval` apart, and as often as
// every `shortest_interval` when the last growth, kept up, would pass the
// budget before the next, or while it grows past half the budget.
class MemoryBudget {
public:
    explicit MemoryBudget(rlim_t bytes) : bytes_(bytes), next_look_(now() + longest_interval) {}

    // Waits for a child's end, or for the next look and takes it.
    void wait(const sigset_t& child_ended) {
        if ((bytes_ == 0 || stopped_) && !second_tier) {
            sigwaitinfo(&child_ended, nullptr);
            return;
        }
        // The second tier's init looks at whether it was stopped (run_stopped)
        // between its waits, which a stop ends only when it comes in one.
        if (bytes_ == 0 || stopped_) {
            timespec timeout{0, longest_interval};
            sigtimedwait(&child_ended, nullptr, &timeout);
            return;
        }
        long long left = next_look_ - now();
        if (left > 0) {
            timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
            if (sigtimedwait(&child_ended, nullptr, &timeout) >= 0 || errno != EAGAIN) return;
        }
        long long at = now();
        // Past half the budget, the run's processes yield to the init on a
        // busy machine (their CPU time is what the time limit counts, not
        // the clock): the look that stops them is not the one held back.
        bool yield = last_held_ > bytes_ / 2;
        std::size_t resident = sum_of("statm", yield);
        std::size_t held = resident - std::min(resident, shared_);
        if (held > bytes_) {
            // Every process of the namespace but the init itself.
            if (!held_still_) signal_run(SIGSTOP);
            held_still_ = true;
            if (at < next_proportional_) {
                next_look_ = next_proportional_;
                return;
            }
            held = sum_of("smaps_rollup", false);
            long long after = now();
            next_proportional_ = after + proportional_spacing * (after - at);
            shared_ = resident - std::min(resident, held);
        }
        peak_ = std::max(peak_, held);
        if (held > bytes_) {
            signal_run(SIGKILL);
            stopped_ = true;
        } else if (held_still_) {
            signal_run(SIGCONT);
            held_still_ = false;
        }
        next_look_ = at + interval_after(held, at);
        last_held_ = held;
        last_look_ = at;
    }
    bool stopped() const { return stopped_; }
    std::size_t peak() const { return peak_; }

private:
    static constexpr long long longest_interval = 10'000'000;  // ns
    static constexpr long long shortest_interval = 1'000'000;
    static constexpr long long proportional_spacing = 10;

    static long long now() {
        timespec at;
        clock_gettime(CLOCK_MONOTONIC, &at);
        return static_cast<long long>(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
    }

    // While the sum grows: past half the budget, the shortest; before,
    // half the time the growth since the last look would take, kept up, to
    // reach the budget.
    long long interval_after(std::size_t held, long long at) const {
        if (last_look_ == 0 || held <= last_held_ || held >= bytes_) return longest_interval;
        if (held > bytes_ / 2) return shortest_interval;
        double per_ns = static_cast<double>(held - last_held_) / static_cast<double>(at - last_look_);
        double until_budget = static_cast<double>(bytes_ - held) / per_ns;
        return std::clamp(static_cast<long long>(until_budget / 2), shortest_interval, longest_interval);
    }

    // Over the run's processes (run_processes()): each process's
    // resident set (threads share their process's), from `file`: statm's
    // second field, in pages, or smaps_rollup's Pss, in KiB. With `yield`,
    // each process is given the lowest priority on the way.
    static std::size_t sum_of(const char* file, bool yield) {
        static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        bool proportional = strcmp(file, "smaps_rollup") == 0;
        std::size_t bytes = 0;
        for (int pid : run_processes()) {
            if (yield) setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
            char text[1024];
            if (!read_proc_file(pid, file, text)) continue;
            unsigned long size = 0, resident = 0;
            if (!proportional) {
                if (sscanf(text, "%lu %lu", &size, &resident) == 2) bytes += resident * page;
            } else if (const char* pss = strstr(text, "\nPss:")) {
                if (sscanf(pss + 5, "%lu", &resident) == 1) bytes += resident * 1024;
            }
        }
        return bytes;
    }

    std::size_t bytes_;
    long long next_look_;
    bool stopped_ = false;
    std::size_t peak_ = 0;
    std::size_t last_held_ = 0;
    long long last_look_ = 0;
    bool held_still_ = false;
    long long next_proportional_ = 0;
    std::size_t shared_ = 0;  // resident twice or more, as the last proportional sum found
};

// SIGCHLD kept pending, so that waiting for a child can end at a look of
// the memory budget too.
sigset_t block_child_ended() {
    sigset_t child_ended;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_ended, nullptr);
    return child_ended;
}

// What the processes of one run used, added up as its init reaps them.
struct RunUsage {
    double cpu_seconds = 0;
    long peak_kib = 0;  // of any one process

    void add(const rusage& usage) {
        cpu_seconds += check::cpu_seconds_of(usage);
        peak_kib = std::max(peak_kib, usage.ru_maxrss);
    }
};

// A second-tier run stopped by suite-check, or whose server has gone: its
// init, not a PID namespace's first process, ends its processes itself.
volatile sig_atomic_t run_stopped = 0;
constexpr int stop_signal = check::process::second_tier_stop_signal;

void note_stop(int) {
    run_stopped = 1;
}

// The second tier's working folder is on disk, with no tmpfs to hold it to
// the file-size limit: its bytes and entries are counted every `spacing`
// (a few entries cost a few system calls, the most it may hold a
// millisecond or two), and a run past the limit, or past as many entries
// as a working tmpfs holds, is ended.
class WorkingFolderLimit {
public:
    explicit WorkingFolderLimit(const Config& config) : config_(config), next_look_(now() + spacing) {}

    bool passed() {
        if (!second_tier || config_.file_size_bytes == 0 || now() < next_look_) return false;
        next_look_ = now() + spacing;
        // As root, whatever modes the run gave its folders.
        uid_t fsuid = static_cast<uid_t>(setfsuid(0));
        gid_t fsgid = static_cast<gid_t>(setfsgid(0));
        std::size_t bytes = 0, entries = 0;
        int folder = open(config_.working_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        bool counted = folder >= 0 && count(folder, bytes, entries, 0);
        if (folder >= 0) close(folder);
        setfsgid(fsgid);
        setfsuid(fsuid);
        return !counted || bytes > config_.file_size_bytes || entries > most_entries;
    }

private:
    static constexpr long long spacing = 50'000'000;   // ns
    static constexpr std::size_t most_entries = 4096;  // as the working tmpfs's nr_inodes

    static long long now() {
        timespec at;
        clock_gettime(CLOCK_MONOTONIC, &at);
        return static_cast<long long>(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
    }
    // False where the count stops short: past the entries or the depth
    // the limit allows, or a folder that cannot be read.
    static bool count(int folder, std::size_t& bytes, std::size_t& entries, int depth) {
        alignas(dirent64) char listed[8192];
        for (ssize_t n; (n = getdents64(folder, listed, sizeof listed)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(listed + at);
                at += entry->d_reclen;
                if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
                struct stat info;
                if (++entries > most_entries) return false;
                // One the run has just removed is not counted.
                if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno == ENOENT) continue;
                    return false;
                }
                bytes += static_cast<std::size_t>(info.st_blocks) * 512;
                if (!S_ISDIR(info.st_mode)) continue;
                int inner = depth < deepest_emptied
                                ? openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                : -1;
                if (inner < 0 && errno == ENOENT) continue;
                bool counted = inner >= 0 && count(inner, bytes, entries, depth + 1);
                if (inner >= 0) close(inner);
                if (!counted) return false;
            }
        }
        return true;
    }

    const Config& config_;
    long long next_look_;
};

// In the second tier, as root: whatever has the run's user, which only the
// worker's runs have, ended by a process of that user (kill(-1) reaches
// the processes its sender may signal), should any have left the init's
// tree. The judge's own user is not the run's to end.
void end_every_process_of(std::size_t uid) {
    if (getuid() != 0 || uid == 0) return;
    pid_t killer = fork();
    if (killer == 0) {
        if (setresuid(static_cast<uid_t>(uid), static_cast<uid_t>(uid), static_cast<uid_t>(uid)) == 0)
            kill(-1, SIGKILL);
        _exit(0);
    }
    // Waited for through a stop signal too: a killer outliving the report
    // would end the worker's next run, as the same user.
    if (killer > 0)
        while (waitpid(killer, nullptr, 0) < 0 && errno == EINTR) {
        }
}

// One run, done by the init of its namespaces: starts the program, reaps
// whatever ends, keeps the run within its memory budget, and once the
// program has ended, ends and reaps every process the run left, so that
// none of it outlives the run as suite-check sees it. Its record.
SandboxRecord run_program(const Config& config, char** environment, const sigset_t& child_ended) {
    pid_t program = start_program(config, environment);
    require(program > 0, "clone");
    if (config.program_fd >= 0) close(config.program_fd);
    MemoryBudget budget(config.memory_bytes);
    RunUsage usage;
    SandboxRecord record;
    record.kind = SandboxRecord::ended;
    WorkingFolderLimit folder_limit(config);
    for (bool program_ended = false; !program_ended && !run_stopped;) {
        int status;
        rusage used;
        pid_t ended = wait4(-1, &status, WNOHANG, &used);
        if (ended > 0) {
            usage.add(used);
            if (ended == program) {
                record.status = status;
                program_ended = true;
            }
        } else if (ended < 0 && errno == ECHILD) {
            _exit(0);
        } else {
            budget.wait(child_ended);
            // Ended there as the kernel ends a process past its file-size limit.
            if (folder_limit.passed()) {
                record.status = SIGXFSZ;
                break;
            }
        }
    }
    // Every process left is a descendant of the init; kill(-1) looks at
    // every process of the machine (the second tier's walk, at every
    // process below the init), so only when one is.
    for (;;) {
        rusage used;
        pid_t ended = wait4(-1, nullptr, WNOHANG, &used);
        if (ended > 0) {
            usage.add(used);
            continue;
        }
        if (ended < 0 && errno == EINTR) continue;
        if (ended < 0) break;  // none left
        signal_run(SIGKILL);
        while ((ended = wait4(-1, nullptr, 0, &used)) > 0 || errno == EINTR) {
            if (ended > 0) usage.add(used);
            // What one reaped had started is the init's now, and alive.
            if (second_tier) signal_run(SIGKILL);
        }
        break;
    }
    if (second_tier) end_every_process_of(config.uid);
    record.cpu_seconds = usage.cpu_seconds;
    record.peak_memory_bytes = std::max(static_cast<std::size_t>(usage.peak_kib) * 1024, budget.peak());
    record.stopped_at_memory_budget = budget.stopped();
    return record;
}

void report(const SandboxRecord& record) {
    if (write(status_fd, &record, sizeof record) < 0) {
    }
}

// In an init, once it has asked for its parent's death signal: its
// parent is outside its namespace, so getppid() cannot tell whether the
// parent went before it asked; `alive`, a pipe whose writing end only the
// parent holds, can.
void end_where_parent_went(int alive) {
    pollfd ended{alive, POLLIN, 0};
    if (poll(&ended, 1, 0) != 0) _exit(125);
}

// PID 1 of a run's own namespaces: the run, its report, then its end,
// which ends the namespaces.
[[noreturn]] void init(const Config& config, char** environment, int helper_alive) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    end_where_parent_went(helper_alive);
    close(helper_alive);
    enter_root();
    sigset_t child_ended = block_child_ended();
    report(run_program(config, environment, child_ended));
    _exit(0);
}

// The server's pipe whose end each init polls: it can tell a server that
// went before the init asked for its parent's death signal.
int server_alive[2] = {-1, -1};

// The paths bound in the server's own root, kept while the runs that
// follow show the same.
std::vector<std::string> kept_targets;

// In a process the server forks for runs: what it holds of the server
// goes, but the pipe that tells whether the server is there.
void leave_the_server() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(requests_fd);
    close(server_alive[1]);
    int alive = fcntl(server_alive[0], F_DUPFD_CLOEXEC, 64);
    close(server_alive[0]);
    server_alive[0] = alive;
}

// Every descriptor from `first` on closed but those `kept`: a process the
// server makes holds copies of all of the server's, among them the pipes
// of the request it was handling, whose ends suite-check waits for.
void close_all_but(std::vector<int> kept, unsigned first) {
    std::sort(kept.begin(), kept.end());
    for (int fd : kept) {
        if (fd < 0 || static_cast<unsigned>(fd) < first) continue;
        if (static_cast<unsigned>(fd) > first) syscall(SYS_close_range, first, fd - 1, 0);
        first = static_cast<unsigned>(fd) + 1;
    }
    syscall(SYS_close_range, first, ~0U, 0);
}

// One of the suite's own programs, hidden from the runs, at `path`: a
// descriptor to start it from, above those a run is given; else -1.
int hidden_program_at(const std::string& path) {
    struct stat program;
    if (hidden_programs.empty() || stat(path.c_str(), &program) != 0) return -1;
    for (const HiddenProgram& hidden : hidden_programs)
        if (hidden.device == program.st_dev && hidden.inode == program.st_ino)
            return fcntl(hidden.fd, F_DUPFD_CLOEXEC, 64);
    return -1;
}

// The run's descriptors, as the server received them, become 0-2, the
// report's 7 and the files' 8 on; the program's own, where given, stays
// above them.
void place_run_descriptors(Config& config, const std::vector<int>& received) {
    for (const std::string& word : config.argv) config.exec_argv.push_back(const_cast<char*>(word.c_str()));
    config.exec_argv.push_back(nullptr);
    if (config.program_fd < 0 && config.binary_fd >= 0)
        config.program_fd = fcntl(config.binary_fd, F_DUPFD_CLOEXEC, 64);
    if (config.binary_fd >= 0) close(config.binary_fd);
    config.binary_fd = -1;
    // Each is copied above every target number first, so no dup2
    // overwrites a later one's source.
    std::vector<int> high;
    for (int fd : received) {
        high.push_back(fcntl(fd, F_DUPFD_CLOEXEC, 64));
        close(fd);
    }
    std::size_t next = 0;
    if (next < high.size()) dup2(high[next++], status_fd);
    fcntl(status_fd, F_SETFD, FD_CLOEXEC);
    for (int fd = 0; fd < 3; ++fd) {
        if (config.closed[fd])
            close(fd);
        else if (next < high.size())
            dup2(high[next++], fd);
    }
    for (std::size_t i = 0; i < config.files.size() && next < high.size(); ++i)
        dup2(high[next++], first_file_fd + static_cast<int>(i));
    for (int fd : high) close(fd);
}

// Made by the init, before the program's start, which reads them only.
char** program_environment(const Config& config) {
    // execve reads the variables, and never writes them.
    static char* path_variable = const_cast<char*>(check::process::sandbox_path_variable);
    static std::string home_variable, temporary_variable;
    static char lang_variable[] = "LANG=C.UTF-8";
    // The leak check stops the threads with ptrace, which the filter refuses.
    static char no_leak_check[] = "ASAN_OPTIONS=detect_leaks=0";
    static char* environment[6];
    const std::string& folder = config.working_folder.empty() ? std::string(work) : config.working_folder;
    home_variable = "HOME=" + folder;
    int count = 0;
    environment[count++] = path_variable;
    environment[count++] = home_variable.data();
    // The second tier's /tmp is the machine's, which no run may write.
    if (second_tier) {
        temporary_variable = "TMPDIR=" + folder;
        environment[count++] = temporary_variable.data();
    }
    environment[count++] = lang_variable;
    if (config.sanitized) environment[count++] = no_leak_check;
    environment[count] = nullptr;
    return environment;
}

// The run's process where it gets a copy of the server's mount namespace:
// it makes the run's root there, and the run's PID and IPC namespaces.
[[noreturn]] void run(Config& config, const std::vector<int>& received) {
    leave_the_server();
    config.program_fd = hidden_program_at(config.path);
    place_run_descriptors(config, received);
    std::vector<int> kept{status_fd, config.program_fd, server_alive[0]};
    for (std::size_t i = 0; i < config.files.size(); ++i) kept.push_back(first_file_fd + static_cast<int>(i));
    close_all_but(kept, 3);
    if (!setup_error.empty()) {
        errno = setup_errno;
        fail(SandboxRecord::setup_failed, setup_error);
    }
    require(unshare(CLONE_NEWNS | CLONE_NEWPID | CLONE_NEWIPC) == 0, "unshare");
    // The kept root's paths are the runs' that showed them, not this one's.
    for (const std::string& target : kept_targets) umount2(target.c_str(), MNT_DETACH);
    build_run_root(config);
    char** environment = program_environment(config);
    int alive[2];
    require(pipe2(alive, O_CLOEXEC) == 0, "pipe2");
    pid_t first = fork();
    if (first == 0) {
        close(alive[1]);
        close(server_alive[0]);
        init(config, environment, alive[0]);
    }
    close(alive[0]);
    require(first > 0, "fork");
    int status;
    waitpid(first, &status, 0);
    // The init reports the program's end itself; if it could not, nor
    // can we, and the missing report says so.
    _exit(0);
}

// The devices a second-tier run may open, read and write; /dev/zero is not
// one: its shared mapping is memory of no process's (see `devices`).
constexpr const char* second_tier_devices[] = {"/dev/null", "/dev/full", "/dev/urandom", "/dev/random", "/dev/tty"};

// What the second tier's run may reach, as a Landlock ruleset for its
// program: the system's folders and /proc read-only, its devices, the
// paths it is shown read-only, and its working folder read-write; no TCP
// port to bind or connect to, signals and abstract sockets within its own
// processes only.
int second_tier_ruleset(const Config& config) {
    namespace rules = check::process::landlock;
    int version = rules::abi();
    int ruleset = rules::make_ruleset(version);
    require(ruleset >= 0, "landlock ruleset");
    // A system folder this machine lacks is no rule.
    for (const char* path : system_paths) rules::allow(ruleset, path, rules::read_execute, version);
    rules::allow(ruleset, "/proc", rules::read_only, version);
    for (const char* device : second_tier_devices) rules::allow(ruleset, device, rules::device, version);
    for (const std::string& path : config.shown) rules::allow(ruleset, path.c_str(), rules::read_execute, version);
    require(rules::allow(ruleset, config.working_folder.c_str(), rules::working, version), "landlock working folder");
    // Above the descriptors the program's process closes before its exec.
    int high = fcntl(ruleset, F_DUPFD_CLOEXEC, 64);
    close(ruleset);
    require(high >= 0, "landlock ruleset");
    return high;
}

// The tasks (processes and threads) of `uid` now, which the process limit
// counts: a second-tier run of the judge's own user shares the count with
// every process of that user, the other workers' runs among them.
std::size_t tasks_of(uid_t uid) {
    std::size_t tasks = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    while (dirent* entry = readdir(proc)) {
        struct stat info;
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || fstatat(dirfd(proc), entry->d_name, &info, 0) != 0 ||
            info.st_uid != uid)
            continue;
        char text[1024];
        if (!read_proc_file(strtol(entry->d_name, nullptr, 10), "stat", text)) continue;
        // num_threads: the 20th field, the 18th after the name's ")".
        const char* at = strrchr(text, ')');
        for (int field = 0; at && field < 18; ++field) at = strchr(at + 1, ' ');
        tasks += at ? strtoul(at + 1, nullptr, 10) : 1;
    }
    closedir(proc);
    return tasks;
}

// The second tier's refusal on top of the programs' filter: without an
// IPC namespace of its own, a semaphore set would outlive the run.
void filter_host_ipc() {
    static sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_semget, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    install_filter(filter, sizeof filter / sizeof filter[0]);
}

// The working folder and everything in it removed, whatever the run left
// there; false where something stays.
bool remove_working_folder(const std::string& folder) {
    int root = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) return false;
    fchmod(root, 0700);
    struct stat info;
    bool kept = false;
    bool removed = fstat(root, &info) == 0 && remove_everything_in(root, info.st_dev, kept) && !kept;
    close(root);
    return removed && rmdir(folder.c_str()) == 0;
}

// The run's process in the second tier, where no namespace can be made:
// the run's init itself, the subreaper of all its processes. It makes the
// working folder with the run's files (the run's user's, as root), holds
// the program to Landlock (second_tier_ruleset) and the programs' filters,
// runs it, ends whatever it left, removes the folder and reports.
[[noreturn]] void run_in_second_tier(Config& config, const std::vector<int>& received) {
    leave_the_server();
    place_run_descriptors(config, received);
    std::vector<int> kept{status_fd, server_alive[0]};
    for (std::size_t i = 0; i < config.files.size(); ++i) kept.push_back(first_file_fd + static_cast<int>(i));
    close_all_but(kept, 3);
    if (!setup_error.empty()) {
        errno = setup_errno;
        fail(SandboxRecord::setup_failed, setup_error);
    }
    require(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0, "child subreaper");
    struct sigaction on_stop {};
    on_stop.sa_handler = note_stop;
    require(sigaction(stop_signal, &on_stop, nullptr) == 0, "sigaction");
    require(prctl(PR_SET_PDEATHSIG, stop_signal) == 0, "parent death signal");
    end_where_parent_went(server_alive[0]);
    close(server_alive[0]);
    config.working_folder = working_base + "/" + std::to_string(getpid());
    require(mkdir(config.working_folder.c_str(), 0700) == 0, "work folder");
    bool as_another = getuid() == 0 && config.uid != 0;
    uid_t uid = static_cast<uid_t>(config.uid);
    gid_t gid = static_cast<gid_t>(config.gid);
    if (as_another) require(chown(config.working_folder.c_str(), uid, gid) == 0, "chown work folder");
    for (std::size_t i = 0; i < config.files.size(); ++i) {
        std::string file = config.working_folder + "/" + config.files[i];
        write_file(file, first_file_fd + static_cast<int>(i));
        if (as_another) require(chown(file.c_str(), uid, gid) == 0, "chown " + config.files[i]);
    }
    config.ruleset_fd = second_tier_ruleset(config);
    // Root without CAP_SYS_PTRACE (a container's) reads the memory of the
    // run's processes (smaps_rollup) only as their user and group.
    if (as_another) {
        setfsgid(gid);
        setfsuid(uid);
        // Which would leave the init's /proc to root with CAP_SYS_PTRACE
        // alone: suite-check reads its standard input there.
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    }
    // The judge's own user's count holds its other processes, and the
    // other workers' runs, each up to the limit, at most one a CPU; root's
    // processes are past the limit's count.
    if (uid == getuid() && uid != 0 && config.processes > 0)
        config.processes += tasks_of(uid) + config.processes * static_cast<std::size_t>(sysconf(_SC_NPROCESSORS_ONLN));
    char** environment = program_environment(config);
    filter_program_calls();
    filter_host_ipc();
    sigset_t child_ended = block_child_ended();
    SandboxRecord record = run_program(config, environment, child_ended);
    // What suite-check reads of the run ends with its report.
    for (int fd = 0; fd < 3; ++fd) close(fd);
    // Root again, which may remove the folder from the server's.
    if (as_another) {
        setfsuid(0);
        setfsgid(0);
    }
    remove_working_folder(config.working_folder);
    report(record);
    _exit(0);
}

// One request on `socket`: its words and descriptors. False when its
// sender has gone.
bool receive(int socket, std::vector<std::string>& words, std::vector<int>& fds) {
    static char data[1 << 16];
    // Room for a request's descriptors and the program's the server adds.
    ssize_t n = check::process::receive_with_descriptors(socket, data, sizeof data, fds, 256);
    if (n <= 0) return false;
    words.clear();
    for (ssize_t at = 0; at < n;) {
        std::string word(data + at);
        at += static_cast<ssize_t>(word.size()) + 1;
        words.push_back(std::move(word));
    }
    return true;
}

// The answer to suite-check, with a pidfd of the run's process; for a
// kept init's run, with the kept root's state and the init's own socket.
void answer(const check::process::SandboxAnswer& answered, int pidfd, const check::process::KeptRootState* kept,
            int own_socket) {
    std::string data(reinterpret_cast<const char*>(&answered), sizeof answered);
    std::vector<int> fds;
    if (pidfd >= 0) fds.push_back(pidfd);
    if (kept != nullptr && pidfd >= 0 && own_socket >= 0) {
        data += check::process::kept_root_words(*kept);
        fds.push_back(own_socket);
    }
    // A judge that has gone learns nothing more, and the server ends with it.
    check::process::send_with_descriptors(requests_fd, data.data(), data.size(), fds);
}

// An executable program (not a script, whose interpreter needs its path)
// is started from a descriptor in the kept root, unbound: the suite's own
// and the candidate's alternate on a worker, and each change of the shown
// paths costs an unmount. Takes it from `config.shown`. The suite's own,
// hidden in the root, is started so too.
void start_unbound(Config& config) {
    config.binary_fd = hidden_program_at(config.path);
    if (config.binary_fd >= 0) return;
    int fd = open(config.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (check::process::starts_from_descriptor(fd)) {
        config.binary_fd = fd;
        std::erase(config.shown, config.path);
        return;
    }
    close(fd);
}

// What the server keeps in its own mount namespace from one run to the
// next, where each starts after the one before has ended: the working
// tmpfs, emptied for each; the proc holder; the shown paths, bound until
// a run shows others. A run in it costs no mount namespace of its own,
// whose copy and teardown every run would wait on the kernel's mount lock
// and grace period for.
class KeptRoot {
public:
    static constexpr std::size_t first_size = 1 << 20;  // of the working tmpfs, until a run asks for its own

    // Readies the kept root for the run of `config`, whose runs before
    // have all ended; false where the run needs a root of its own, where a
    // mount failed.
    bool ready(const Config& config, MountPoints& mount_points) {
        bool shown_changed = !shows_what_it_needs(config);
        // Unbound first: the mount points under /tmp go with the rest.
        if (shown_changed) forget_shown(mount_points);
        bool emptied = emptied_ && !shown_changed;
        emptied_ = false;
        if (!emptied && !empty(mount_points)) return false;
        // A tmpfs replaced took what was bound in it.
        shown_changed = !shows_what_it_needs(config);
        if (size_ != config.file_size_bytes) {
            std::string sandbox = std::string(staging) + box;
            std::string size = "size=" + std::to_string(config.file_size_bytes);
            if (mount(nullptr, sandbox.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, size.c_str()) != 0)
                return false;
            size_ = config.file_size_bytes;
        }
        if (shown_changed) {
            held_ = mount_points.make(config.shown);
            for (const std::string& path : config.shown) {
                struct stat info;
                if (!bound_in_root(path, info)) continue;
                std::string target = shown_target(path, info);
                if (!try_bind_read_only(path, target)) {
                    forget_shown(mount_points);
                    return false;
                }
                kept_targets.push_back(target);
            }
            shown_ = config.shown;
        }
        return true;
    }

    // Once every process of the last run has ended: once only.
    void empty_ahead(MountPoints& mount_points) {
        if (!emptied_) emptied_ = empty(mount_points);
    }
    // Emptied already, by the init of the last run, after its report.
    void emptied_by_its_init() { emptied_ = true; }
    // Runs the server knows nothing of have been in it since.
    void ran_unseen() { emptied_ = false; }

    check::process::KeptRootState state() const { return {size_, shown_}; }

    // The proc holder, for a new kept init to mount its /proc on.
    bool ready_for_init() {
        if ((procs_ == 0 || procs_ >= procs_a_holder) && !mount_proc_holder()) return false;
        ++procs_;
        return true;
    }

private:
    // Whether what is bound serves the run of `config`; the next
    // candidate's run unbinds what it is not shown.
    bool shows_what_it_needs(const Config& config) const {
        return check::process::shows_what_it_needs(shown_, config.shown, config.suites_own);
    }
    // The working tmpfs emptied; where it cannot be, replaced, and the
    // shown paths bound in it with it are forgotten. False where that
    // fails too.
    bool empty(MountPoints& mount_points) {
        if (empty_tmpfs_at(std::string(staging) + box)) return true;
        forget_shown(mount_points);
        return replace_working_tmpfs(size_);
    }
    void forget_shown(MountPoints& mount_points) {
        for (auto at = kept_targets.rbegin(); at != kept_targets.rend(); ++at) umount2(at->c_str(), MNT_DETACH);
        kept_targets.clear();
        mount_points.release(held_);
        held_.clear();
        shown_.clear();
    }
    // A fresh holder, the old one and every proc on it unmounted at once.
    bool mount_proc_holder() {
        std::string holder = std::string(staging) + proc_holder;
        if (holder_mounted_) umount2(holder.c_str(), MNT_DETACH);
        holder_mounted_ = mount("tmpfs", holder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                                "size=4k,nr_inodes=8,mode=0555") == 0;
        procs_ = 0;
        return holder_mounted_ && mkdir((holder + "/proc").c_str(), 0555) == 0 &&
               mount(nullptr, holder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                     nullptr) == 0;
    }

    std::size_t size_ = first_size;  // the working tmpfs's
    bool emptied_ = false;           // since the last run in it
    int procs_ = 0;                  // mounted on the holder's proc folder
    bool holder_mounted_ = false;
    std::vector<std::string> shown_;  // as the last run gave them
    std::vector<std::string> held_;   // their mount points
};

// The semaphore sets a run made, the only IPC the filter lets it make.
void remove_semaphores() {
    seminfo info{};
    int highest = semctl(0, 0, SEM_INFO, &info);
    if (highest < 0 || info.semusz == 0) return;
    for (int index = 0; index <= highest; ++index) {
        semid_ds set{};
        int id = semctl(index, 0, SEM_STAT_ANY, &set);
        if (id >= 0) semctl(id, 0, IPC_RMID);
    }
}

// The init of the runs in the kept root: cloned once into a PID and an IPC
// namespace of its own, and kept from run to run. One cloned for each run
// copied the server, made both namespaces and mounted a /proc, each time:
// more than the rest of the sandbox's work for a run. Between runs it
// leaves both as fresh ones would be: every process of the run ended and
// reaped, no semaphore set left, and the next program process 2 again.
// After each it empties the working tmpfs, while suite-check looks at the
// run's result and asks for the next, and says it is ready
// (KeptInitReady) on the socket the run came on and on its own, which
// suite-check is given: while the kept root stands as the server left it,
// suite-check hands the init its next runs there itself, and the server
// is not woken for them.
class KeptInit {
public:
    ~KeptInit() { discard(); }

    // Made where there is none, its /proc on `root`'s holder.
    void make(KeptRoot& root) {
        if (pid_ > 0 || !root.ready_for_init()) return;
        int ends[2], own[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, own) != 0) {
            close(ends[0]);
            close(ends[1]);
            return;
        }
        pid_t pid = static_cast<pid_t>(syscall(SYS_clone, CLONE_NEWPID | CLONE_NEWIPC | SIGCHLD, 0, 0, 0, 0));
        if (pid == 0) {
            close(ends[0]);
            close(own[0]);
            serve(ends[1], own[1]);
        }
        close(ends[1]);
        close(own[1]);
        int pidfd = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
        if (pidfd < 0) {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            close(ends[0]);
            close(own[0]);
            return;
        }
        pid_ = pid;
        pidfd_ = pidfd;
        socket_ = ends[0];
        own_ = own[0];
        // Until its first notice, which says its root is entered.
        busy_ = true;
    }

    // Stopped by suite-check, if it is `pid`: ended and replaced, whatever
    // it said since.
    void stopped(pid_t pid) {
        if (pid == pid_) discard();
    }

    // What the server polls for: the run's end said on the socket, or the
    // init's own end (-1 where there is none).
    int socket() const { return socket_; }
    int pidfd() const { return pidfd_; }
    // Its own socket, for suite-check.
    int own_socket() const { return own_; }

    // Takes what the socket or pidfd has to say. True where the last run
    // has no process left now.
    bool look(KeptRoot& root) {
        if (pid_ <= 0) return false;
        if (busy_) {
            KeptInitReady notice;
            ssize_t n = recv(socket_, &notice, sizeof notice, MSG_DONTWAIT);
            if (n < 0 && errno == EAGAIN) return false;
            if (n == sizeof notice) {
                take(notice, root);
                return true;
            }
        }
        discard();
        return true;
    }

    // Waits until it is ready for a run: made and in its root, or the
    // last run's processes all ended; or until it has gone.
    void wait_for_its_run(KeptRoot& root) {
        if (pid_ <= 0) return;
        KeptInitReady notice;
        if (!busy_) {
            pollfd ended{pidfd_, POLLIN, 0};
            if (poll(&ended, 1, 0) != 0) discard();
        } else if (recv(socket_, &notice, sizeof notice, 0) == sizeof notice) {
            take(notice, root);
        } else {
            discard();
        }
    }

    // Hands it the run of `config`, received as `words` and `fds`, the
    // program's own first where the server opened it. The init's process,
    // a pidfd of it and the CPU time counted for it before this run; a
    // process of 0 where there is no init to take it.
    std::tuple<pid_t, int, double> hand(KeptRoot& root, const Config& config, const std::vector<std::string>& words,
                                        const std::vector<int>& fds) {
        std::string data = check::process::kept_init_run(config.binary_fd >= 0, words);
        std::vector<int> sent;
        if (config.binary_fd >= 0) sent.push_back(config.binary_fd);
        sent.insert(sent.end(), fds.begin(), fds.end());
        // One that has gone unseen (ended by suite-check as it stopped the
        // run before, or with a server that went before it could ask for
        // its parent's death signal) is replaced once. The server waited
        // for the one there before; a new one is waited for here.
        for (int attempt = 0; attempt < 2; ++attempt) {
            make(root);
            if (busy_) wait_for_its_run(root);
            if (pid_ <= 0) continue;
            if (check::process::send_with_descriptors(socket_, data.data(), data.size(), sent)) {
                busy_ = true;
                return {pid_, pidfd_, cpu_seconds_};
            }
            discard();
        }
        return {0, -1, 0};
    }

private:
    void take(const KeptInitReady& notice, KeptRoot& root) {
        busy_ = false;
        cpu_seconds_ = notice.cpu_seconds;
        if (notice.emptied) root.emptied_by_its_init();
    }

    // Ended, and waited for until every process of its namespace has ended.
    void discard() {
        if (pid_ <= 0) return;
        syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0);
        // By its pidfd: reaped already by the server's loop, its id may be
        // a run's now.
        siginfo_t ended{};
        waitid(P_PIDFD, static_cast<id_t>(pidfd_), &ended, WEXITED);
        close(pidfd_);
        close(socket_);
        close(own_);
        pid_ = -1;
        pidfd_ = socket_ = own_ = -1;
        busy_ = false;
    }

    // In the init: its namespaces' root, then the runs it is handed, one
    // at a time, each with its words and descriptors as the server
    // received them, by the server on `from` or by suite-check on `own`.
    [[noreturn]] static void serve(int from, int own) {
        leave_the_server();
        // Above the numbers the runs' descriptors are given.
        int runs = fcntl(from, F_DUPFD_CLOEXEC, 64);
        int direct = fcntl(own, F_DUPFD_CLOEXEC, 64);
        close(from);
        close(own);
        // Nothing is reported until a run gives its own descriptors.
        close_all_but({runs, direct, server_alive[0]}, 0);
        end_where_parent_went(server_alive[0]);
        enter_root();
        int last_pid = open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
        if (last_pid >= 0) {
            int high = fcntl(last_pid, F_DUPFD_CLOEXEC, 64);
            close(last_pid);
            last_pid = high;
        }
        sigset_t child_ended = block_child_ended();
        std::vector<std::string> words;
        KeptInitReady ready;  // the first: no run to empty after
        int came_on = runs;   // the last run's socket; the server's for the first word
        for (bool first = true;; first = false) {
            rusage itself, runs_used;
            getrusage(RUSAGE_SELF, &itself);
            getrusage(RUSAGE_CHILDREN, &runs_used);
            RunUsage counted;
            counted.add(itself);
            counted.add(runs_used);
            ready.cpu_seconds = counted.cpu_seconds;
            // The server holds the other end of `direct` too: a word there
            // waits for suite-check, whether or not it holds it now.
            if (came_on == runs && send(runs, &ready, sizeof ready, MSG_NOSIGNAL) < 0) _exit(0);
            if (!first && send(direct, &ready, sizeof ready, MSG_NOSIGNAL) < 0) _exit(0);
            pollfd next[2] = {{runs, POLLIN, 0}, {direct, POLLIN, 0}};
            while (poll(next, 2, -1) < 0) {
            }
            came_on = next[0].revents != 0 ? runs : direct;
            std::vector<int> fds;
            if (!receive(came_on, words, fds) || words.empty()) _exit(0);
            bool given = words.front() == check::process::program_given;
            words.erase(words.begin());
            Config config = parse(words);
            if (given && !fds.empty()) {
                config.binary_fd = fds.front();
                fds.erase(fds.begin());
            }
            place_run_descriptors(config, fds);
            make_working_folders(config, "");
            SandboxRecord record = run_program(config, program_environment(config), child_ended);
            // What suite-check reads of the run ends with its report.
            for (int fd = 0; fd < 3; ++fd) close(fd);
            for (std::size_t i = 0; i < config.files.size(); ++i) close(first_file_fd + static_cast<int>(i));
            report(record);
            close(status_fd);
            // For the next run, as fresh ones would be: the working tmpfs,
            // and the namespaces. A tmpfs it cannot empty is the server's
            // to replace, once the init has gone.
            if (!empty_tmpfs_at(box)) _exit(0);
            ready.emptied = true;
            remove_semaphores();
            if (last_pid >= 0 && pwrite(last_pid, "1", 1, 0) < 0) {
            }
        }
    }

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int socket_ = -1;
    int own_ = -1;
    bool busy_ = false;       // made, or handed a run, and not heard from since
    double cpu_seconds_ = 0;  // counted for it before the next run
};

// The server's namespaces joined, and the root it builds once, with the
// `hidden` programs out of sight.
void prepare_namespaced_root(const std::vector<std::string>& hidden) {
    using check::process::first_namespace_fd;
    using check::process::shared_namespace_count;
    for (int fd = first_namespace_fd; fd < first_namespace_fd + shared_namespace_count; ++fd)
        require(setns(fd, 0) == 0, "setns");
    require(unshare(CLONE_NEWNS) == 0, "unshare");
    build_system_root();
    hide_programs(hidden);
    writable_root = open_tree(AT_FDCWD, staging, OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC);
    require(writable_root >= 0, "open_tree");
    require(mount_working_tmpfs(KeptRoot::first_size), "work tmpfs");
    require(mount(nullptr, staging, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0,
            "read-only root");
    require(pipe2(server_alive, O_CLOEXEC) == 0, "pipe2");
    // Inherited by every run's processes; the server itself makes none of
    // the calls it refuses.
    filter_system_calls();
}

// The second tier's server: the folder of its runs' working folders, the
// pipe its runs' inits watch, and the server's filter, which they inherit.
void prepare_second_tier() {
    char base[] = "/tmp/suite-check-runs-XXXXXX";
    require(mkdtemp(base) != nullptr, "working folders");
    working_base = base;
    // Root's runs, as their own users, enter their own folders.
    require(chmod(base, getuid() == 0 ? 0711 : 0700) == 0, "working folders");
    require(pipe2(server_alive, O_CLOEXEC) == 0, "pipe2");
    filter_system_calls();
}

}  // namespace

namespace {

// HELPER --plain: the unsandboxed runs of one thread of suite-check (see
// plain_run_word). Each program is started by vfork, so that it shares this
// small process's memory until its exec, and reaped here, its end and use
// reported on its record's descriptor.

// In the child: what the request sets up, then the program; errno in
// `error` where a step fails, `at_exec` where the exec itself did.
[[noreturn]] void become_plain_program(const check::process::PlainRequest& request, const int* streams,
                                       char* const* argv, char** environment, volatile int& error,
                                       volatile bool& at_exec) {
    auto fail = [&] {
        error = errno;
        _exit(127);
    };
    if (!request.terminal.empty()) {
        if (setsid() < 0) fail();
        int fd = open(request.terminal.c_str(), O_RDWR);
        if (fd < 0 || dup2(fd, 0) != 0 || dup2(0, 1) != 1 || dup2(0, 2) != 2) fail();
        if (fd > 2) close(fd);
    } else {
        if (setpgid(0, 0) != 0) fail();
        // Every descriptor received lies above 2.
        for (int i = 0; i < 3; ++i)
            if (streams[i] >= 0 ? dup2(streams[i], i) != i : close(i) != 0 && errno != EBADF) fail();
    }
    if (!request.directory.empty() && chdir(request.directory.c_str()) != 0) fail();
    for (const auto& [resource, value] : request.limits) {
        rlimit limit{value, value};
        setrlimit(static_cast<__rlimit_resource>(resource), &limit);
    }
    // Every signal at its default, SIGPIPE ignored as suite-check has it
    // where the request says so: what this process inherited ignored is
    // not the program's. glibc's posix_spawn leaves its own two ignored,
    // which its sigaction() refuses to touch: the system call does.
    struct {
        void* handler = nullptr;  // SIG_DFL
        unsigned long flags = 0, restorer = 0, mask = 0;
    } by_default;
    for (int number = 1; number < NSIG; ++number)
        if (number != SIGPIPE || request.default_sigpipe)
            syscall(SYS_rt_sigaction, number, &by_default, nullptr, sizeof by_default.mask);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    at_exec = true;
    execve(request.path.c_str(), argv, environment);
    fail();
}

int serve_plain_runs() {
    using check::process::PlainAnswer;
    using check::process::PlainRequest;
    // Nothing of suite-check's is the programs': its outputs, and the
    // variable that named it.
    unsetenv(check::process::starter_variable);
    int socket = fcntl(requests_fd, F_DUPFD_CLOEXEC, 3);
    int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    if (null > 2) close(null);
    signal(SIGPIPE, SIG_IGN);
    sigset_t child_ended;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_ended, nullptr);
    int ended = signalfd(-1, &child_ended, SFD_CLOEXEC | SFD_NONBLOCK);
    if (socket < 0 || ended < 0) return 1;
    std::map<pid_t, int> records;  // each running program's
    std::vector<std::string> words;
    std::vector<int> fds;
    for (;;) {
        pollfd waits[2] = {{socket, POLLIN, 0}, {ended, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents != 0) {
            signalfd_siginfo info;
            while (read(ended, &info, sizeof info) > 0) {
            }
            SandboxRecord record;
            record.kind = SandboxRecord::ended;
            rusage usage{};
            for (pid_t pid; (pid = wait4(-1, &record.status, WNOHANG, &usage)) > 0;) {
                auto found = records.find(pid);
                if (found == records.end()) continue;
                record.cpu_seconds = check::cpu_seconds_of(usage);
                record.peak_memory_bytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
                if (write(found->second, &record, sizeof record) < 0) {
                }
                close(found->second);
                records.erase(found);
            }
        }
        if (waits[0].revents == 0) continue;
        if (!receive(socket, words, fds)) return 0;  // suite-check's thread has gone
        PlainRequest request;
        PlainAnswer answer;
        int streams[3] = {-1, -1, -1};
        bool readable = read_plain_request(words, request) && !fds.empty();
        std::size_t given = 1;  // after the record's
        for (int fd = 0; fd < 3 && readable; ++fd)
            streams[fd] = request.closed[fd] || given >= fds.size() ? -1 : fds[given++];
        std::vector<char*> argv;
        for (std::string& word : request.argv) argv.push_back(word.data());
        argv.push_back(nullptr);
        volatile int error = 0;
        volatile bool at_exec = false;
        pid_t pid = readable ? vfork() : -1;
        if (pid == 0) become_plain_program(request, streams, argv.data(), environ, error, at_exec);
        answer.error = readable ? (pid < 0 ? errno : error) : EINVAL;
        answer.exec_failed = at_exec;
        answer.started = pid > 0 && error == 0;
        int pidfd = -1;
        if (answer.started) {
            answer.pid = pid;
            pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
            records[pid] = fds[0];
        } else {
            if (pid > 0) waitpid(pid, nullptr, 0);
            if (!fds.empty()) close(fds[0]);
        }
        for (std::size_t i = 1; i < fds.size(); ++i) close(fds[i]);
        check::process::send_with_descriptors(socket, &answer, sizeof answer,
                                              pidfd >= 0 ? std::vector<int>{pidfd} : std::vector<int>{});
        if (pidfd >= 0) close(pidfd);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using check::process::first_namespace_fd;
    using check::process::SandboxAnswer;
    using check::process::shared_namespace_count;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A starter that ended before the line above sends no signal.
    const char* starter = getenv(check::process::starter_variable);
    if (starter == nullptr || getppid() != static_cast<pid_t>(strtol(starter, nullptr, 10))) _exit(1);
    if (argc == 2 && strcmp(argv[1], check::process::plain_run_word) == 0) return serve_plain_runs();
    // Away from suite-check's terminal, which no run may open as /dev/tty.
    setsid();
    syscall(SYS_close_range, 7, ~0U, 0);
    signal(SIGPIPE, SIG_IGN);
    second_tier = argc > 1 && strcmp(argv[1], check::process::second_tier_word) == 0;
    // A failure here is reported by each run, on its own descriptor.
    if (setjmp(setup_failure) == 0) {
        preparing = true;
        if (second_tier)
            prepare_second_tier();
        else
            prepare_namespaced_root(std::vector<std::string>(argv + 1, argv + argc));
    }
    preparing = false;
    // The second tier's server was given none, and holds its own there.
    if (!second_tier)
        for (int fd = first_namespace_fd; fd < first_namespace_fd + shared_namespace_count; ++fd) close(fd);
    MountPoints mount_points;
    KeptRoot kept_root;
    // The runs with a root of their own, while they may run: each the
    // mount points it holds.
    std::map<pid_t, std::vector<std::string>> running;
    std::vector<std::string> words;
    std::vector<int> fds;
    KeptInit kept_init;
    if (setup_error.empty() && !second_tier) kept_init.make(kept_root);
    for (;;) {
        // When the kept init's run has no process left, the working tmpfs
        // is emptied for the next run then, while suite-check looks at the
        // run's result, rather than once it is asked.
        pollfd waits[3] = {{requests_fd, POLLIN, 0}, {kept_init.socket(), POLLIN, 0}, {kept_init.pidfd(), POLLIN, 0}};
        if (poll(waits, 3, -1) < 0) continue;
        if ((waits[1].revents != 0 || waits[2].revents != 0) && kept_init.look(kept_root)) {
            kept_root.empty_ahead(mount_points);
            // One that suite-check ended as it stopped its run is replaced
            // now, not on the next run's path.
            kept_init.make(kept_root);
        }
        if (waits[0].revents == 0) continue;
        if (!receive(requests_fd, words, fds)) break;
        Config config = parse(words);
        if (config.stopped_init != 0) kept_init.stopped(static_cast<pid_t>(config.stopped_init));
        if (config.handed_since) kept_root.ran_unseen();
        bool kept = false;
        if (setup_error.empty() && config.others_ended && !second_tier) {
            // They have ended for suite-check: their processes end now, if
            // they have not, and none of them writes in the kept root after.
            for (auto& [pid, held] : running) {
                waitpid(pid, nullptr, 0);
                mount_points.release(held);
            }
            running.clear();
            kept_init.wait_for_its_run(kept_root);
            start_unbound(config);
            kept = kept_root.ready(config, mount_points);
        }
        SandboxAnswer answered;
        int pidfd = -1;
        if (kept)
            std::tie(answered.pid, pidfd, answered.cpu_seconds_before) = kept_init.hand(kept_root, config, words, fds);
        // Where no kept init could take it, the run's own root shows it
        // what the failure was.
        kept = answered.kept_init = answered.pid > 0;
        std::vector<std::string> held;
        if (!kept) {
            if (setup_error.empty() && !second_tier) held = mount_points.make(config.shown);
            answered.pid = fork();
            if (answered.pid == 0 && second_tier) run_in_second_tier(config, fds);
            if (answered.pid == 0) run(config, fds);
            if (answered.pid < 0)
                answered.pid = -errno;
            else
                pidfd = static_cast<int>(syscall(SYS_pidfd_open, answered.pid, 0));
        }
        for (int fd : fds) close(fd);
        if (config.binary_fd >= 0) close(config.binary_fd);
        check::process::KeptRootState state = kept_root.state();
        answer(answered, pidfd, kept ? &state : nullptr, kept_init.own_socket());
        if (!kept) {
            if (pidfd >= 0) close(pidfd);
            if (answered.pid > 0)
                running[answered.pid] = std::move(held);
            else
                mount_points.release(held);
        }
        // The runs that have ended free what they held.
        for (pid_t ended; (ended = waitpid(-1, nullptr, WNOHANG)) > 0;) {
            auto found = running.find(ended);
            if (found == running.end()) continue;
            mount_points.release(found->second);
            running.erase(found);
        }
    }
    // Every run has ended for suite-check, which has gone: their folders go
    // with theirs.
    if (second_tier && setup_error.empty()) {
        while (wait(nullptr) > 0 || errno == EINTR) {
        }
        remove_working_folder(working_base);
    }
    return 0;
}
