// The sandbox's request as suite-check writes it and its helper reads it.

#include "process/sandbox_protocol.hpp"

#include <gtest/gtest.h>

namespace check::process {
namespace {

// Takes a request through both halves of the protocol: request_words writes it out and
// read_request parses the words into a fresh object. The check is an EXPECT because a fatal
// assertion cannot be used in a function that returns a value.
SandboxRequest read_back(const SandboxRequest& request) {
    SandboxRequest read;
    std::string error;
    EXPECT_TRUE(read_request(request_words(request), read, error)) << error;
    return read;
}

// A new field needs a value here that differs from its default: left at the default, a field that
// neither half handles would still compare equal.
TEST(SandboxProtocol, EveryFieldReadsBackAsWritten) {
    // Values unlike every default, and names and arguments that look like
    // the protocol's own words.
    SandboxRequest request{.uid = 1000,
                           .gid = 1001,
                           .cpu_seconds = 5,
                           .memory_bytes = std::size_t{3} << 30,
                           .processes = 64,
                           .file_size_bytes = 7 << 20,
                           .open_files = 256,
                           .stack_bytes = 9 << 20,
                           .terminal = true,
                           .sanitized = true,
                           .suites_own = true,
                           .others_ended = true,
                           .stopped_init = 4321,
                           .closed = {true, false, true},
                           .shown = {"/home/ana/a.out", "/tmp/--show"},
                           .files = {"ucenici.txt", "--closed", ""},
                           .path = "/usr/bin/python3",
                           .argv = {"python3", "--", "--uid", "", "-c", "print(1)"}};
    EXPECT_EQ(read_back(request), request);
}

// Only the path is set, so this covers what the first test cannot: fields left at their defaults.
TEST(SandboxProtocol, DefaultsAndNoArgumentsReadBackAsWritten) {
    SandboxRequest request{.path = "/bin/true"};
    EXPECT_EQ(read_back(request), request);
}

TEST(SandboxProtocol, WordsNoRequestWritesAreRefused) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    // The first case has a path after its "--", so the unknown option is the reason left to refuse
    // it; the others each lack a part that a request needs.
    const Case cases[] = {
        {{"--uid", "0", "--bogus", "1", "--", "/bin/true"}, "unknown option --bogus"},
        {{"--uid", "0"}, "usage"},  // no command
        {{"--"}, "usage"},          // no path
        {{"--uid"}, "usage"},       // no value
        {{}, "usage"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the case before cannot pass for this one's.
        SandboxRequest request;
        std::string error;
        EXPECT_FALSE(read_request(c.words, request, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace check::process
