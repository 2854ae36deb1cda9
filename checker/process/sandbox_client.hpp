#pragma once

// The sandboxed half of start.hpp: each thread's sandbox server (the
// helper, sandbox.cpp) started once with the thread's shared namespaces,
// and a run asked of it, stopped and reaped; and which files are the
// suite's own programs, which no run may reach.

#include <sys/stat.h>

#include <string_view>

#include "start.hpp"

namespace check::process {

// What a file is to the suite's own programs (set_hidden_programs(),
// suite-check and its helper).
enum class SuitesOwn {
    no,
    the_file,  // one of them itself (the same file, by another path or not)
    a_copy,    // another file, byte for byte one of them
};
// `bytes`, read from the file whose status is `info`. Its size is looked at
// first; only bytes of exactly one of theirs are compared.
SuitesOwn suites_own_program(std::string_view bytes, const struct stat& info);

Started start_sandboxed(const Command& command, const Setup& setup);
void stop_sandboxed(const Started& started);
// Reads the helper's record of the run's end; throws where the sandbox
// could not be set up.
Ended reap_sandboxed(Started& started);

}  // namespace check::process
