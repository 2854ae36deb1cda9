#pragma once

// A judge ended by SIGINT, SIGTERM or SIGHUP (Ctrl-C, `timeout`, a closed
// terminal) ends every run it started and removes every temporary folder
// first, then exits with 128 + the signal, as a shell reports it.

namespace check {

// To be called before any other thread starts: they all inherit the
// blocked signals, which one thread of its own waits for.
void end_cleanly_on_signals();

}  // namespace check
