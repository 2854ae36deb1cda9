#pragma once

// How suite-check and the sandbox's helper (sandbox.cpp) speak: the helper
// is started with its request socket and the shared namespaces at fixed
// descriptors; a request is one message of words (written and read here,
// nowhere else) with the run's descriptors; the record is what the helper
// reports when the run ends. Plain on purpose: the helper is static and
// small, and a request it cannot read is a failure it reports, not an
// exception.

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace check::process {

// The helper's descriptors when it starts: the request socket (a
// SOCK_SEQPACKET socket), then the shared user, network and UTS
// namespaces from `first_namespace_fd` on, in the order of
// `shared_namespace_names`.
inline constexpr int request_socket_fd = 0;
inline constexpr int first_namespace_fd = 3;
inline constexpr const char* shared_namespace_names[] = {"user", "net", "uts"};
inline constexpr int shared_namespace_count = 3;
// The environment variable that gives the helper its starter's process id:
// a starter that ended before the helper asked for its parent's death
// signal is noticed by the helper's parent no longer being it.
inline constexpr const char* starter_variable = "SUITE_CHECK_STARTER";
// The helper's word for the second tier, where no namespace can be made
// (sandbox.cpp), and the signal that asks a run's init there to stop its
// run: it ends its processes itself, and reports.
inline constexpr const char* second_tier_word = "--second-tier";
inline constexpr int second_tier_stop_signal = SIGUSR1;

// What the root the runs see shows of the system's, read-only: what C,
// C++, Python and shell programs need to run.
// The PATH of every sandboxed run, in its environment's form: what a run
// there finds by name.
inline constexpr char sandbox_path_variable[] = "PATH=/usr/local/bin:/usr/bin:/bin";
inline constexpr const char* sandbox_path = sandbox_path_variable + 5;

inline constexpr const char* system_paths[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/etc"};

inline bool under_system_path(const std::string& path) {
    for (const char* system : system_paths)
        if (path.starts_with(std::string(system) + "/")) return true;
    return false;
}

// One run as the helper is asked for it. Its message carries, besides the
// words, the descriptors: the record's, then 0-2 as given (those not
// `closed`), then each file's contents in the order of `files`.
struct SandboxRequest {
    std::size_t uid = 65534;
    std::size_t gid = 65534;
    std::size_t cpu_seconds = 0;  // the kernel's CPU limit of each process
    std::size_t memory_bytes = 0;
    std::size_t processes = 0;
    std::size_t file_size_bytes = 0;
    std::size_t open_files = 0;
    std::size_t stack_bytes = 0;
    bool terminal = false;
    bool sanitized = false;  // built with AddressSanitizer
    // The suite's own program: the paths shown to the runs before it may
    // stay bound for it (see Command::suites_own).
    bool suites_own = false;
    // Every run this server started before has ended: it may run this one
    // in the working folder and mounts it keeps from run to run.
    bool others_ended = false;
    // The kept init (SandboxAnswer::kept_init) suite-check stopped since
    // its last request, if any: it may have ended its run and said it was
    // ready for the next before the signal came, but takes no more.
    std::size_t stopped_init = 0;
    // suite-check handed the kept init runs itself since the helper last
    // did: what that init last told the helper of the working tmpfs is
    // out of date.
    bool handed_since = false;
    bool closed[3] = {false, false, false};
    std::vector<std::string> shown = {};  // paths the run sees, read-only
    std::vector<std::string> files = {};  // the names of the working directory's files
    std::string path = {};                // the executable
    std::vector<std::string> argv = {};

    bool operator==(const SandboxRequest&) const = default;
};

namespace sandbox_words {

struct Number {
    const char* word;
    std::size_t SandboxRequest::*field;
};
inline constexpr Number numbers[] = {
    {"--uid", &SandboxRequest::uid},
    {"--gid", &SandboxRequest::gid},
    {"--cpu", &SandboxRequest::cpu_seconds},
    {"--memory", &SandboxRequest::memory_bytes},
    {"--processes", &SandboxRequest::processes},
    {"--file-size", &SandboxRequest::file_size_bytes},
    {"--open-files", &SandboxRequest::open_files},
    {"--stack", &SandboxRequest::stack_bytes},
    {"--stopped-init", &SandboxRequest::stopped_init},
};

struct Flag {
    const char* word;
    bool SandboxRequest::*field;
};
inline constexpr Flag flags[] = {{"--terminal", &SandboxRequest::terminal},
                                 {"--sanitized", &SandboxRequest::sanitized},
                                 {"--suites-own", &SandboxRequest::suites_own},
                                 {"--others-ended", &SandboxRequest::others_ended},
                                 {"--handed-since", &SandboxRequest::handed_since}};

struct List {
    const char* word;
    std::vector<std::string> SandboxRequest::*field;
};
inline constexpr List lists[] = {{"--show", &SandboxRequest::shown}, {"--file", &SandboxRequest::files}};

inline constexpr const char* closed = "--closed";  // followed by 0, 1 or 2
inline constexpr const char* command = "--";       // followed by the path and argv

}  // namespace sandbox_words

inline std::vector<std::string> request_words(const SandboxRequest& request) {
    namespace words = sandbox_words;
    std::vector<std::string> out;
    for (const words::Number& number : words::numbers)
        out.insert(out.end(), {number.word, std::to_string(request.*number.field)});
    for (const words::Flag& flag : words::flags)
        if (request.*flag.field) out.push_back(flag.word);
    for (int fd = 0; fd < 3; ++fd)
        if (request.closed[fd]) out.insert(out.end(), {words::closed, std::to_string(fd)});
    for (const words::List& list : words::lists)
        for (const std::string& item : request.*list.field) out.insert(out.end(), {list.word, item});
    out.push_back(words::command);
    out.push_back(request.path);
    out.insert(out.end(), request.argv.begin(), request.argv.end());
    return out;
}

// False, with what was wrong in `error`, for words no request writes.
inline bool read_request(const std::vector<std::string>& words, SandboxRequest& request, std::string& error) {
    namespace names = sandbox_words;
    request = {};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == names::command) {
            if (i + 1 >= words.size()) break;
            request.path = words[i + 1];
            request.argv.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 2, words.end());
            return true;
        }
        bool known = false;
        for (const names::Flag& flag : names::flags)
            if (word == flag.word) known = request.*flag.field = true;
        if (known) continue;
        if (i + 1 >= words.size()) break;
        const std::string& value = words[++i];
        for (const names::Number& number : names::numbers)
            if (word == number.word) {
                request.*number.field = std::strtoull(value.c_str(), nullptr, 10);
                known = true;
            }
        for (const names::List& list : names::lists)
            if (word == list.word) {
                (request.*list.field).push_back(value);
                known = true;
            }
        if (word == names::closed) {
            request.closed[std::atoi(value.c_str()) % 3] = true;
            known = true;
        }
        if (!known) {
            error = "unknown option " + word;
            return false;
        }
    }
    error = "usage";
    return false;
}

// The helper's answer to a request, with a pidfd of `pid` where it has one.
// Where `pid` is the kept init, the message goes on with the kept root's
// words (kept_root_words), and a second descriptor is the init's own
// socket: suite-check may hand it the next runs itself, as the helper
// does, while they fit the kept root as it stands.
struct SandboxAnswer {
    int pid = 0;  // the run's init, the helper's child; -errno where none could be made
    // What /proc counts for `pid` before the run: CPU time of the init and
    // of the runs it held before this one.
    double cpu_seconds_before = 0;
    bool kept_init = false;  // `pid` is the init the helper keeps from run to run
};

// Words as one message, each ended by a NUL, as the helper reads them.
inline std::string message_of(const std::vector<std::string>& words) {
    std::string message;
    for (const std::string& word : words) message.append(word).push_back('\0');
    return message;
}

// A run handed to a kept init is its request's words after one of these,
// and its descriptors after the program's own where that is given.
inline constexpr const char* program_given = "program-given";
inline constexpr const char* program_not_given = "program-not-given";

inline std::string kept_init_run(bool program_given_first, const std::vector<std::string>& words) {
    return message_of({program_given_first ? program_given : program_not_given}) + message_of(words);
}

// What a kept init says once it is ready for a run: on the socket its
// last run came on, and on its own socket after every run. One that cannot
// empty the working tmpfs after a run ends instead.
struct KeptInitReady {
    double cpu_seconds = 0;  // that /proc counts for it so far: its own and its runs'
    bool emptied = false;    // the working tmpfs, after a run: not so the first time
};

// Whether the program open at `fd` is started from that descriptor in
// the kept root, unbound: an executable, not a script, whose interpreter
// opens it by its path.
inline bool starts_from_descriptor(int fd) {
    struct stat info;
    char magic[4];
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && pread(fd, magic, 4, 0) == 4 &&
           memcmp(magic,
                  "\x7f"
                  "ELF",
                  4) == 0;
}

// What the kept root shows its runs: the paths bound in it, and the size
// of its working tmpfs.
struct KeptRootState {
    std::size_t file_size_bytes = 0;
    std::vector<std::string> bound = {};
};

// Whether a run whose shown paths are `shown` (its executable taken out
// where it starts unbound) sees what it needs in a kept root that shows
// `bound`: the same paths, or, for the suite's own program, which never
// looks at a candidate's folder, no more than those.
inline bool shows_what_it_needs(const std::vector<std::string>& bound, const std::vector<std::string>& shown,
                                bool suites_own) {
    return bound == shown || (suites_own && std::all_of(shown.begin(), shown.end(), [&](const std::string& path) {
                                  return std::find(bound.begin(), bound.end(), path) != bound.end();
                              }));
}

inline std::string kept_root_words(const KeptRootState& state) {
    return message_of({std::to_string(state.file_size_bytes)}) + message_of(state.bound);
}

inline KeptRootState read_kept_root_words(const char* words, std::size_t size) {
    KeptRootState state;
    std::size_t at = 0;
    for (bool first = true; at < size; first = false) {
        std::string word(words + at, strnlen(words + at, size - at));
        at += word.size() + 1;
        if (first)
            state.file_size_bytes = std::strtoull(word.c_str(), nullptr, 10);
        else
            state.bound.push_back(std::move(word));
    }
    return state;
}

// Unsandboxed runs are started by the helper too: each thread of
// suite-check starts it once as `HELPER plain_run_word`, with its request
// socket at `request_socket_fd`, and each run's program is then a child of
// that small process rather than of suite-check, whose memory a child's
// peak would start from (Linux sets it at exec from the memory the process
// had). A request is one message: the words of a PlainRequest, with the
// record's descriptor and 0-2 as given (those not `closed`); the answer is
// a PlainAnswer, with a pidfd of the program where it started; the record,
// a SandboxRecord, comes when the program ends.
inline constexpr const char* plain_run_word = "--plain";

struct PlainRequest {
    std::string path;
    std::vector<std::string> argv;
    std::string directory;        // its working directory; empty: the helper's, suite-check's
    std::string terminal;         // opened after setsid as 0, 1 and 2, its controlling terminal; empty: none
    bool default_sigpipe = true;  // else as the helper has it, as suite-check does: ignored
    bool closed[3] = {false, false, false};
    std::vector<std::pair<int, std::size_t>> limits = {};  // setrlimit's resource and value, soft and hard
};

inline std::vector<std::string> plain_request_words(const PlainRequest& request) {
    std::string closed;
    for (bool fd_closed : request.closed) closed += fd_closed ? '1' : '0';
    std::vector<std::string> out{request.path,     request.directory,
                                 request.terminal, request.default_sigpipe ? "1" : "0",
                                 closed,           std::to_string(request.limits.size())};
    for (const auto& [resource, value] : request.limits)
        out.insert(out.end(), {std::to_string(resource), std::to_string(value)});
    out.insert(out.end(), request.argv.begin(), request.argv.end());
    return out;
}

// False for words no request writes.
inline bool read_plain_request(const std::vector<std::string>& words, PlainRequest& request) {
    request = {};
    if (words.size() < 6 || words[4].size() != 3) return false;
    request.path = words[0];
    request.directory = words[1];
    request.terminal = words[2];
    request.default_sigpipe = words[3] == "1";
    for (int fd = 0; fd < 3; ++fd) request.closed[fd] = words[4][static_cast<std::size_t>(fd)] == '1';
    std::size_t count = std::strtoull(words[5].c_str(), nullptr, 10), at = 6;
    if (count > 16 || words.size() < at + 2 * count) return false;
    for (std::size_t i = 0; i < count; ++i, at += 2)
        request.limits.emplace_back(std::atoi(words[at].c_str()), std::strtoull(words[at + 1].c_str(), nullptr, 10));
    request.argv.assign(words.begin() + static_cast<std::ptrdiff_t>(at), words.end());
    return true;
}

// What the helper reports when a run ends, on the record's descriptor.
struct SandboxRecord {
    enum Kind : int { ended = 1, exec_failed = 2, setup_failed = 3 };
    int kind = 0;
    int status = 0;  // the program's wait status, when ended
    int error = 0;   // errno, when it failed
    char what[60] = {};
    double cpu_seconds = 0;
    // The largest of any one process's peak and the run's resident memory
    // summed over all its processes, as the init last saw it.
    std::size_t peak_memory_bytes = 0;
    bool stopped_at_memory_budget = false;  // the init ended every process there
};

// The helper's answer to a plain request.
struct PlainAnswer {
    bool started = false;
    bool exec_failed = false;  // else, where it did not start, a step before the exec failed
    int error = 0;             // errno, where it did not start
    int pid = 0;               // the program, also its process group
};

}  // namespace check::process
