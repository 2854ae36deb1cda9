#pragma once

// The files learners hand in, taken as files. Each is reached from its
// learner's folder without leaving it (a link may lead elsewhere in that
// folder, never out of it), must be a regular file no larger than a limit
// known before anything is read, and is read once. The judge then runs and
// compiles a private copy of those bytes, never the learner's file again:
// what is judged is what was read, and nothing a link or a learner's later
// change points at is ever opened in its place.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace check {

// A file descriptor, closed when the object goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int get() const { return fd_; }

private:
    int fd_;
};

// The folder at `path` opened (links on the way followed: whoever names the
// path chose them), or why it cannot be.
std::variant<Descriptor, std::string> open_folder(const std::filesystem::path& path);

// An entry of a learner's folder that is not judged, and why.
struct SkippedFile {
    std::string learner;  // "" for what lies in a class folder beside the learners' folders
    std::string file;     // its name in that folder
    std::string reason;
    // learner/file, as a report names it.
    std::string shown_name() const { return learner.empty() ? file : learner + "/" + file; }
};

// A handed-in file's bytes.
struct HandedIn {
    std::string contents;
    std::uint64_t hash = 0;   // FNV-1a of the contents, taken as they were read
    bool executable = false;  // the file has a run bit
    // Byte for byte one of the suite's own programs, in a file of the
    // learner's: judged a failure, never run, and never beside a candidate.
    bool suites_own = false;
    bool has_interpreter_line() const { return contents.starts_with("#!"); }
    // Run as it is, with no language: an executable, or a script the kernel
    // runs through its #! line.
    bool runs_as_it_is() const { return executable || has_interpreter_line(); }
};

// The judge's own copy of a handed-in file.
struct PrivateCopy {
    std::filesystem::path path;  // absolute, in the judge's folder
    std::uint64_t hash = 0;      // of its contents
};

// The rest of a learner's folder is taken as its candidates are, to lie
// beside their copies: at most this many files, of this many bytes together.
constexpr std::size_t files_beside_limit = 64;
constexpr std::size_t bytes_beside_limit = 64 << 20;

// Takes handed-in files up to a size into private copies under one folder.
class Intake {
public:
    Intake(std::filesystem::path copies_folder, std::size_t size_limit);

    // Why the entry `name` of the folder open as `folder` cannot be taken,
    // or "" when it can; nothing of the file is opened for reading.
    std::string refusal(int folder, const std::string& name) const;
    // Its bytes, read once, or why they cannot be had.
    std::variant<HandedIn, std::string> read(int folder, const std::string& name) const;

    // A private copy of `file`, named `name`, readable by a sandboxed run,
    // and executable when `file` runs as it is: the kernel then reads its #!
    // line where the run is, so an interpreter or argument it names is never
    // looked for on this side of the sandbox.
    PrivateCopy keep(const HandedIn& file, const std::string& name);
    // The same in `folder`, a folder of its own from new_folder(), where
    // the copies of one learner's files lie together.
    PrivateCopy keep(const HandedIn& file, const std::string& name, const std::filesystem::path& folder);
    std::filesystem::path new_folder();

private:
    std::filesystem::path copies_folder_;
    std::size_t size_limit_;
    std::size_t kept_ = 0;
};

}  // namespace check
