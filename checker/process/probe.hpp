#pragma once

// What /proc tells of a running program and everything it started.

#include <cstddef>
#include <string>
#include <vector>

namespace check::process {

// The processes `pid` started that are still its children.
std::vector<int> children(int pid);

// Whether `pid` or one of its descendants is blocked reading the standard
// input `pid` was given.
bool waiting_for_input(int pid);

// User and system time of `pid` and every descendant, the ended ones it
// reaped included.
double cpu_seconds_of_tree(int pid);

// The largest resident set any process of the tree has had, in bytes.
std::size_t peak_memory_of_tree(int pid);

}  // namespace check::process
