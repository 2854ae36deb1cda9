#pragma once

// Whether an executable was built with AddressSanitizer. Such a program maps
// terabytes of shadow address space at start, so it cannot run under an
// address-space limit at all. Only the executable's own structure tells: a
// script or a source that merely holds the runtime's name is none.

#include <string>

namespace check {

// True for an ELF executable whose dynamic section needs the sanitizer's
// runtime, or whose symbol table defines it (a runtime linked in whole);
// false for anything else, a file that cannot be read among them.
bool built_with_address_sanitizer(const std::string& path);

}  // namespace check
