/*
 * Assembles a one-line diagnostic in a fixed stack buffer, so overlong text is cut rather than
 * allocated for, and ends the process when output fails.
 */
#include "failure.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace failure {

void report(std::initializer_list<std::string_view> parts) {
    char message[512];
    std::size_t length = 0;
    auto add = [&](std::string_view part) {
        // One byte stays reserved for the newline, so text past 511 bytes is dropped.
        std::size_t n = std::min(part.size(), sizeof message - 1 - length);
        std::memcpy(message + length, part.data(), n);
        length += n;
    };
    add(program_invocation_short_name);
    add(": ");
    for (std::string_view part : parts) add(part);
    message[length++] = '\n';
    // One write, so the line is not torn; its outcome changes nothing.
    while (::write(STDERR_FILENO, message, length) < 0 && errno == EINTR) {
    }
}

void output_failed(int error) {
    report({"write error: ", std::strerror(error)});
    // Ends at once, without exit handlers or static destructors.
    std::_Exit(output_status);
}

}  // namespace failure
