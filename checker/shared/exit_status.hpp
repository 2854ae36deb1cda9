#pragma once

// suite-check's exit statuses, by the names of sysexits.h, and the kinds of
// failure that end it with each. --help and suite-check(1) list this table.

#include <exception>
#include <stdexcept>
#include <string_view>

namespace check::exit_status {

inline constexpr int passed = 0;
inline constexpr int failed = 1;
inline constexpr int usage = 64;        // EX_USAGE
inline constexpr int data_error = 65;   // EX_DATAERR
inline constexpr int no_input = 66;     // EX_NOINPUT
inline constexpr int unavailable = 69;  // EX_UNAVAILABLE
inline constexpr int software = 70;     // EX_SOFTWARE
inline constexpr int io_error = 74;     // EX_IOERR

struct Meaning {
    int status;
    std::string_view meaning;
};

inline constexpr Meaning meanings[] = {
    {passed, "every candidate passed every case"},
    {failed, "a case failed"},
    {usage, "the command line asks for something it cannot have"},
    {data_error, "a report given to merge is not as suite-check writes it"},
    {no_input, "a file handed in or named on the command line cannot be read"},
    {unavailable, "a program of the suite is not in the reference folder, or no sandbox can be made"},
    {software, "suite-check failed inside"},
    {io_error, "a report or a file under --keep cannot be written"},
};

// A signal ends suite-check with this plus the signal's number, once its
// runs are ended and its folders removed.
inline constexpr int signalled = 128;

// The kinds of failure, each ending suite-check with its status.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct UnavailableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The status of the failure `error`; of a kind not named here, software.
// Defined by the command line (failure_status.cpp), the one stage that knows
// every stage's kinds of failure.
int of(const std::exception& error);

}  // namespace check::exit_status
