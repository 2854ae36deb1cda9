#include "handed_in.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "fnv.hpp"
#include "process/sandbox_client.hpp"

namespace check {

namespace fs = std::filesystem;

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

std::variant<Descriptor, std::string> open_folder(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    return Descriptor(fd);
}

namespace {

// `name` in `folder`, resolved beneath it: a link that climbs out of it or
// is absolute is refused (EXDEV), and so is a /proc link to an open file.
// glibc has no wrapper for openat2.
Descriptor open_beneath(int folder, const std::string& name, std::uint64_t flags) {
    open_how how{};
    how.flags = flags | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = -1;
    // EAGAIN: a rename elsewhere raced the lookup, which the kernel does not
    // trust then; another try sees the folder settled.
    for (int tries = 0; tries < 8; ++tries) {
        fd = ::syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how);
        if (fd >= 0 || (errno != EINTR && errno != EAGAIN)) break;
    }
    return Descriptor(static_cast<int>(fd));
}

std::string open_refusal(int error, const char* failed) {
    switch (error) {
        case EXDEV:
            return "a link out of the learner's folder";
        case ELOOP:
            return "a link that loops";
        case ENOENT:
            return "a link to nothing";
        default:
            return std::string(failed) + ": " + std::strerror(error);
    }
}

constexpr const char* too_large = "larger than the candidate size limit (--candidate-size-limit)";

std::string stat_refusal(const struct stat& info, std::size_t size_limit) {
    if (S_ISDIR(info.st_mode)) return "a folder, not a file";
    if (S_ISFIFO(info.st_mode)) return "a FIFO, not a file";
    if (S_ISSOCK(info.st_mode)) return "a socket, not a file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device, not a file";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (static_cast<std::uintmax_t>(info.st_size) > size_limit) return too_large;
    return "";
}

// Why the file open as `fd` is not taken, or ""; `info` is its status.
std::string descriptor_refusal(const Descriptor& fd, std::size_t size_limit, const char* failed, struct stat& info) {
    if (fd.get() < 0) return open_refusal(errno, failed);
    if (::fstat(fd.get(), &info) != 0) return std::string("cannot be stat'ed: ") + std::strerror(errno);
    return stat_refusal(info, size_limit);
}

}  // namespace

Intake::Intake(fs::path copies_folder, std::size_t size_limit)
    : copies_folder_(std::move(copies_folder)), size_limit_(size_limit) {}

std::string Intake::refusal(int folder, const std::string& name) const {
    // A path only: a FIFO or a device is looked at, never opened.
    struct stat info;
    return descriptor_refusal(open_beneath(folder, name, O_PATH), size_limit_, "cannot be opened", info);
}

std::variant<HandedIn, std::string> Intake::read(int folder, const std::string& name) const {
    if (std::string why = refusal(folder, name); !why.empty()) return why;
    // Looked up again, as the entry may have changed since: what is read is
    // checked again. O_NONBLOCK: a FIFO put there meanwhile cannot hold the
    // judge at its opening.
    Descriptor fd = open_beneath(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat info;
    if (std::string why = descriptor_refusal(fd, size_limit_, "cannot be read", info); !why.empty()) return why;
    HandedIn file;
    file.executable = (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    file.hash = fnv1a_64_of_nothing;
    file.contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::string("cannot be read: ") + std::strerror(errno);
        if (got == 0) break;
        // It grew since it was looked at.
        if (file.contents.size() + static_cast<std::size_t>(got) > size_limit_) return std::string(too_large);
        std::string_view piece(buffer, static_cast<std::size_t>(got));
        file.contents += piece;
        file.hash = fnv1a_64(piece, file.hash);
    }
    file.suites_own = process::suites_own_program(file.contents, info) == process::SuitesOwn::a_copy;
    return file;
}

namespace {

constexpr fs::perms readable =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms runnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

}  // namespace

fs::path Intake::new_folder() {
    // A sandboxed run, started by root, runs as another user: whatever the
    // judge's umask, the copies are readable by all.
    fs::path folder = fs::absolute(copies_folder_ / std::to_string(kept_++));
    for (const fs::path& made : {copies_folder_, folder})
        if (fs::create_directory(made)) fs::permissions(made, readable | runnable);
    return folder;
}

PrivateCopy Intake::keep(const HandedIn& file, const std::string& name) {
    return keep(file, name, new_folder());
}

PrivateCopy Intake::keep(const HandedIn& file, const std::string& name, const fs::path& folder) {
    fs::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The kernel reads a #! line's interpreter up to its newline, so a line
    // saved with CR LF ends would name "/bin/sh\r": the copy's line ends at
    // its LF alone. Nothing else of the file changes.
    std::size_t line_end = file.contents.find('\n');
    std::uint64_t hash = file.hash;
    if (file.contents.starts_with("#!") && line_end != std::string::npos && line_end > 0 &&
        file.contents[line_end - 1] == '\r') {
        std::string copied = file.contents;
        copied.erase(line_end - 1, 1);
        out << copied;
        hash = fnv1a_64(copied);
    } else {
        out << file.contents;
    }
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
    fs::permissions(path, file.runs_as_it_is() ? readable | runnable : readable);
    return {.path = path, .hash = hash};
}

}  // namespace check
