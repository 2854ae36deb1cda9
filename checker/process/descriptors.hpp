#pragma once

// What the process library's starts share: the guard against descriptors
// leaking into a program, and the small steps each start takes.

#include <unistd.h>

#include <shared_mutex>
#include <string>
#include <vector>

namespace check::process {

// Held shared by each spawn; held alone while descriptors that are not yet
// close-on-exec are made (a terminal's), so that no start on another
// thread inherits them.
extern std::shared_mutex descriptor_guard;

inline void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// An argv for exec: the words' own characters, ended by a null pointer.
inline std::vector<char*> pointers(const std::vector<std::string>& words) {
    std::vector<char*> list;
    for (const std::string& word : words) list.push_back(const_cast<char*>(word.c_str()));
    list.push_back(nullptr);
    return list;
}

}  // namespace check::process
