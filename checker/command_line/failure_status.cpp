/*
 * Maps an exception to the exit status of the process, by its type alone. reporting_failures calls
 * it after printing the message.
 */
#include "exit_status.hpp"

#include "languages.hpp"
#include "merge.hpp"
#include "points.hpp"
#include "shard.hpp"

namespace check::exit_status {

namespace {

// Casting a pointer gives null on a mismatch instead of throwing, and also matches classes derived
// from a listed kind.
template <typename... Kinds>
bool one_of(const std::exception& error) {
    return (... || (dynamic_cast<const Kinds*>(&error) != nullptr));
}

}  // namespace

// The first match wins, so a kind derived from two listed ones takes the earlier status. An
// exception of no listed kind counts as a fault of the program itself and ends as `software`.
int of(const std::exception& error) {
    if (one_of<UsageError, ShardError>(error)) return usage;
    if (one_of<MergeError>(error)) return data_error;
    if (one_of<InputError, PointsError, LanguageTableError>(error)) return no_input;
    if (one_of<UnavailableError>(error)) return unavailable;
    if (one_of<OutputError>(error)) return io_error;
    return software;
}

}  // namespace check::exit_status
