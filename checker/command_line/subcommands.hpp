#pragma once

// suite-check's subcommands: `suite-check NAME ARGS...`, each a row here,
// which main dispatches through and --help and suite-check(1) list.

#include <span>
#include <string_view>

namespace check {

struct Subcommand {
    std::string_view name;
    std::string_view words;  // what follows the name
    std::string_view summary;
    int (*run)(int argc, char** argv);  // argv[0] is the subcommand's name
};

// The table, in the order --help lists it.
std::span<const Subcommand> subcommands();

}  // namespace check
