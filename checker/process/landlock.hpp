#pragma once

// Landlock, the kernel's access control for an unprivileged process, by
// its raw system calls: the sandbox's second tier (sandbox.cpp, where
// namespaces cannot be made) restricts each run's program with it, and
// suite-check asks which of its rights the kernel has. The headers of an
// older kernel than the one that runs may lack the later rights: their
// values are the kernel's and never change, so they are written here.

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace check::process::landlock {

inline constexpr std::uint64_t execute = 1ULL << 0;
inline constexpr std::uint64_t write_file = 1ULL << 1;
inline constexpr std::uint64_t read_file = 1ULL << 2;
inline constexpr std::uint64_t read_dir = 1ULL << 3;
inline constexpr std::uint64_t remove_dir = 1ULL << 4;
inline constexpr std::uint64_t remove_file = 1ULL << 5;
inline constexpr std::uint64_t make_char = 1ULL << 6;
inline constexpr std::uint64_t make_dir = 1ULL << 7;
inline constexpr std::uint64_t make_reg = 1ULL << 8;
inline constexpr std::uint64_t make_sock = 1ULL << 9;
inline constexpr std::uint64_t make_fifo = 1ULL << 10;
inline constexpr std::uint64_t make_block = 1ULL << 11;
inline constexpr std::uint64_t make_sym = 1ULL << 12;
inline constexpr std::uint64_t refer = 1ULL << 13;                      // ABI 2
inline constexpr std::uint64_t truncate = 1ULL << 14;                   // ABI 3
inline constexpr std::uint64_t ioctl_dev = 1ULL << 15;                  // ABI 5
inline constexpr std::uint64_t bind_tcp = 1ULL << 0;                    // ABI 4, network
inline constexpr std::uint64_t connect_tcp = 1ULL << 1;                 // ABI 4, network
inline constexpr std::uint64_t scope_abstract_unix_socket = 1ULL << 0;  // ABI 6
inline constexpr std::uint64_t scope_signal = 1ULL << 1;                // ABI 6

inline constexpr std::uint64_t read_only = read_file | read_dir;
inline constexpr std::uint64_t read_execute = read_only | execute;
// What a run may do in its working folder: all but devices and sockets.
inline constexpr std::uint64_t working = read_execute | write_file | remove_dir | remove_file | make_dir | make_reg |
                                         make_fifo | make_sym | refer | truncate;
inline constexpr std::uint64_t device = read_only | write_file | truncate | ioctl_dev;

// The ruleset's attributes of ABI 6; an older kernel takes the same size
// where the fields it does not know are zero.
struct RulesetAttributes {
    std::uint64_t handled_access_fs = 0;
    std::uint64_t handled_access_net = 0;
    std::uint64_t scoped = 0;
};

// The kernel's ABI version; 0 where it has no Landlock (or it is off).
inline int abi() {
    long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version < 0 ? 0 : static_cast<int>(version);
}

// The file-system rights the kernel of `version` knows.
inline std::uint64_t file_rights(int version) {
    std::uint64_t rights = (make_sym << 1) - 1;
    if (version >= 2) rights |= refer;
    if (version >= 3) rights |= truncate;
    if (version >= 5) rights |= ioctl_dev;
    return rights;
}

// A ruleset that refuses all the kernel of `version` knows to refuse but
// what rules allow; -1 where it cannot be made.
inline int make_ruleset(int version) {
    RulesetAttributes attributes;
    attributes.handled_access_fs = file_rights(version);
    if (version >= 4) attributes.handled_access_net = bind_tcp | connect_tcp;
    if (version >= 6) attributes.scoped = scope_abstract_unix_socket | scope_signal;
    return static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
}

// Allows `rights` (those the ruleset handles) beneath `path`, a folder or
// a file; false where the path cannot be opened.
inline bool allow(int ruleset, const char* path, std::uint64_t rights, int version) {
    int fd = ::open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    std::uint64_t allowed = rights & file_rights(version);
    // A file takes no rights of a folder's.
    if (::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode))
        allowed &= execute | write_file | read_file | truncate | ioctl_dev;
    landlock_path_beneath_attr rule{.allowed_access = allowed, .parent_fd = fd};
    bool added = ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    ::close(fd);
    return added;
}

// The calling thread held to the ruleset from now on, and all it starts;
// it needs no new privileges already.
inline bool restrict_self(int ruleset) {
    return ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
}

}  // namespace check::process::landlock
