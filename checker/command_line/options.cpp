/*
 * Completes an option's help with its default and, for --format, the names it accepts. The
 * defaults are read from a freshly made RunOptions, so the help follows the settings when they
 * change.
 */
#include "options.hpp"
#include "number_text.hpp"

#include <sstream>

#include "class_run.hpp"
#include "process/start.hpp"
#include "report.hpp"

namespace check::options {

namespace {

// The default of the option `name`, read from the settings; empty where
// its help says what it is instead.
std::string default_text(std::string_view name) {
    // Untouched by any command line, so its members still hold their initial values.
    const RunOptions options;
    const Settings& settings = options.settings;
    const Limits& limits = settings.limits;
    // Names are compared at run time, unlike in named(): an option renamed in the table but not
    // here silently loses its default in the help.
    if (name == "--cases") return number_text(settings.generated);
    if (name == "--seed") return "drawn for each run";
    if (name == "--time-limit") return number_text(limits.cpu_seconds);
    if (name == "--wall-time-limit") return number_text(wall_per_cpu) + " times --time-limit";
    // Limits are kept in bytes but the option takes MiB, so the default is shown in the option's
    // unit; --output-limit below takes bytes and is not divided.
    if (name == "--memory-limit") return number_text(limits.memory_bytes / mebibyte);
    if (name == "--stack-limit") return number_text(limits.stack_bytes / mebibyte);
    if (name == "--file-size-limit") return number_text(limits.file_size_bytes / mebibyte);
    if (name == "--process-limit") return number_text(limits.processes);
    if (name == "--open-file-limit") return number_text(limits.open_files);
    if (name == "--output-limit") return number_text(limits.output_bytes);
    if (name == "--candidate-size-limit") return number_text(options.candidate_size_mib);
    if (name == "--format") return options.format;
    if (name == "--sandbox-users") return process::run_users_text(process::default_run_users);
    return "";
}

}  // namespace

std::string help_text(const Option& option) {
    std::string text(option.help);
    // The names go before the default, giving "...; one of A, B (default: text)".
    if (option.name == "--format") {
        std::string values;
        for (const ReportFormat& format : report_formats())
            values += (values.empty() ? "" : ", ") + std::string(format.name);
        text += "; one of " + values;
    }
    std::string value = default_text(option.name);
    if (!value.empty()) text += " (default: " + value + ")";
    return text;
}

}  // namespace check::options
