#pragma once

// suite-check's options as CLI11 takes them, from the table of options.hpp,
// and its subcommands.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "options.hpp"
#include "run_options.hpp"

namespace check {

// The option `option` of the table, registered into `value`.
template <typename Value>
CLI::Option* add_option(CLI::App& app, const options::Option& option, Value& value) {
    if constexpr (std::is_same_v<Value, bool>)
        return app.add_flag(std::string(option.name), value, options::help_text(option));
    else
        return app.add_option(std::string(option.name), value, options::help_text(option))
            ->type_name(std::string(option.value));
}

// The options of what is reported and how, which `merge` takes too.
void add_report_options(CLI::App& app, RunOptions& options);

// --help's one usage block: the uses, in place of CLI11's line.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override;
};

// --help's end: the subcommands and the exit statuses.
std::string help_footer();

// How a parse of `app` that failed ends: --help and --version with 0, a
// bad command line with its message and the usage status.
int parse_failure(const CLI::App& app, const CLI::ParseError& error);

// Runs `job`; an exception ends it with its message and status.
int reporting_failures(std::string_view who, const std::function<int()>& job);

}  // namespace check
