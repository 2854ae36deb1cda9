// suite-check: judges another implementation of a program of the suite
// against the suite's own program. Here its command line is read; the
// candidates are found in candidates.cpp and judged in class_run.cpp.

#include <malloc.h>
#include <sched.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <iostream>
#include <thread>

#include "cases.hpp"
#include "catalog.hpp"
#include "class_run.hpp"
#include "command_line.hpp"
#include "exit_status.hpp"
#include "options.hpp"
#include "process/start.hpp"
#include "report.hpp"
#include "shard.hpp"
#include "stopping.hpp"
#include "subcommands.hpp"
#include "temporary_folder.hpp"

namespace {

using check::add_option;
using check::options::named;

// The runs at the same time: one per CPU this process may use, as each
// run's time limit counts its own CPU time, not the clock.
int default_jobs() {
    cpu_set_t cpus;
    if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string mebibytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// The limits as the options give them.
void apply_limit_options(check::RunOptions& options) {
    check::Limits& limits = options.settings.limits;
    limits.wall_seconds = options.wall_seconds > 0 ? options.wall_seconds : check::wall_per_cpu * limits.cpu_seconds;
    if (options.memory_mib) limits.memory_bytes = options.memory_mib << 20;
    if (options.stack_mib) limits.stack_bytes = options.stack_mib << 20;
    if (options.file_size_mib) limits.file_size_bytes = options.file_size_mib << 20;
}

void add_run_options(CLI::App& app, check::RunOptions& options, std::string& shard, std::string& sandbox_users) {
    check::Settings& settings = options.settings;
    check::Limits& limits = settings.limits;
    app.add_option("program", options.program, "the program of the suite that COMMAND implements");
    app.add_option("command", options.command, "the candidate and its arguments, after --");
    add_option(app, named("--dir"), options.dirs)->allow_extra_args(false);
    add_option(app, named("--class"), options.class_dir);
    add_option(app, named("--programs"), options.programs);
    add_option(app, named("--languages"), options.languages);
    add_option(app, named("--cases"), settings.generated)->check(CLI::NonNegativeNumber);
    add_option(app, named("--seed"), settings.seed);
    add_option(app, named("--time-limit"), limits.cpu_seconds)->check(CLI::PositiveNumber);
    add_option(app, named("--wall-time-limit"), options.wall_seconds)->check(CLI::PositiveNumber);
    add_option(app, named("--memory-limit"), options.memory_mib)->check(CLI::PositiveNumber);
    add_option(app, named("--stack-limit"), options.stack_mib)->check(CLI::PositiveNumber);
    add_option(app, named("--file-size-limit"), options.file_size_mib)->check(CLI::PositiveNumber);
    add_option(app, named("--process-limit"), limits.processes)->check(CLI::PositiveNumber);
    add_option(app, named("--open-file-limit"), limits.open_files)->check(CLI::PositiveNumber);
    add_option(app, named("--no-sandbox"), options.no_sandbox);
    add_option(app, named("--sandbox-users"), sandbox_users)->check([](const std::string& text) {
        return check::process::read_run_users(text) ? "" : "not FIRST-LAST, two user ids above 0, FIRST at most LAST";
    });
    add_option(app, named("--output-limit"), limits.output_bytes)->check(CLI::PositiveNumber);
    add_option(app, named("--candidate-size-limit"), options.candidate_size_mib)->check(CLI::PositiveNumber);
    add_option(app, named("--jobs"), settings.jobs)->check(CLI::PositiveNumber);
    check::add_report_options(app, options);
    add_option(app, named("--shard"), shard);
    add_option(app, named("--input"), options.input)->allow_extra_args(false);
    add_option(app, named("--strict"), settings.strict);
    add_option(app, named("--no-data-file"), options.no_data_file);
    add_option(app, named("--write-cases"), options.write_cases);
    add_option(app, named("--reference"), options.reference);
}

// What a rerun of one case must repeat of this run.
std::vector<std::string> rerun_options(const CLI::App& app, const check::RunOptions& options) {
    // The seed always: a rerun must not draw a seed, and so cases, of its own.
    std::vector<std::string> repeated = {"--seed", std::to_string(options.settings.seed)};
    for (const char* name : check::rerun::repeated_with_values) {
        if (app.count(name) == 0) continue;
        repeated.push_back(name);
        repeated.push_back(app.get_option(name)->as<std::string>());
    }
    if (options.settings.strict) repeated.push_back("--strict");
    if (options.no_sandbox) repeated.push_back("--no-sandbox");
    return repeated;
}

// Every job may hold a run's whole memory budget at once, and the judge
// what it keeps of that job's cases.
void fit_jobs_to_memory(check::Settings& settings) {
    std::size_t per_job = settings.limits.memory_bytes + check::judge_bytes_per_job(settings.limits);
    int fit = check::jobs_that_fit(settings.jobs, per_job);
    if (fit < settings.jobs)
        std::cerr << "suite-check: --jobs " << fit << " (not " << settings.jobs << "): only " << fit << " jobs of "
                  << mebibytes(per_job) << " each (a run's memory limit and what the judge keeps of its cases) fit the "
                  << mebibytes(check::memory_available()) << " of memory available\n";
    settings.jobs = fit;
}

// The run `app` has read into `options`: the seed, the limits, the sandbox,
// then the candidates judged.
int judge_as_asked(const CLI::App& app, check::RunOptions& options, const std::string& shard,
                   const std::string& sandbox_users, const char* suite_check) {
    // A judge killed by SIGKILL removed none of its folders: the next one does.
    check::remove_folders_of_killed_judges(std::cerr);
    options.given_input = app.count("--input") > 0;
    if (!shard.empty()) options.shard = check::parse_shard(shard);
    if (app.count("--seed") == 0) {
        // A seed drawn by each shard would give each other cases: the
        // parts would not be one run.
        if (options.shard)
            throw check::ShardError("--shard " + shard +
                                    ": the shards of a class must share one seed; give each the same --seed S, "
                                    "e.g. --seed $(od -An -N4 -tu4 /dev/urandom)");
        options.settings.seed = check::drawn_seed();
    }
    // A given input is judged as it is: what is shown is what was asked.
    if (options.given_input || options.no_data_file) options.settings.shrink_budget = 0;
    apply_limit_options(options);
    if (app.count("--jobs") == 0) fit_jobs_to_memory(options.settings);
    check::set_sandboxed(!options.no_sandbox);
    if (!sandbox_users.empty()) check::process::set_run_users(*check::process::read_run_users(sandbox_users));
    if (options.no_sandbox && options.write_cases.empty()) {
        std::cerr << "suite-check: warning: " << check::process::unsandboxed_description() << "\n";
    } else if (options.write_cases.empty()) {
        std::string reason = check::sandbox_unavailable();
        if (!reason.empty())
            throw check::exit_status::UnavailableError("no sandbox can be made here: " + reason +
                                                       " (--no-sandbox runs without)");
    }
    return check::run_candidates(options, rerun_options(app, options), suite_check);
}

int judge(int argc, char** argv) {
    check::RunOptions options;
    options.settings.jobs = default_jobs();
    CLI::App app{std::string(catalog::suite_check.summary) + "\n\n" + std::string(catalog::suite_check.description),
                 std::string(catalog::suite_check.name)};
    app.formatter(std::make_shared<check::HelpFormatter>());
    app.footer(check::help_footer());
    app.set_version_flag("--version", std::string(catalog::suite_version));
    std::string shard, sandbox_users;
    add_run_options(app, options, shard, sandbox_users);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return check::parse_failure(app, error);
    }
    return check::reporting_failures("suite-check", [&] {
        try {
            return judge_as_asked(app, options, shard, sandbox_users, argv[0]);
        } catch (const std::exception& error) {
            check::write_failure_reports(options, error.what());
            throw;
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    // A candidate that stops reading early must not end the checker.
    std::signal(SIGPIPE, SIG_IGN);
    // Outputs of megabytes come and go by the thousand: mapped and unmapped
    // each time, they cannot stay behind as fragments of the heap (glibc
    // would otherwise raise this threshold as large blocks are freed).
    ::mallopt(M_MMAP_THRESHOLD, 256 << 10);
    check::end_cleanly_on_signals();
    if (argc > 1)
        for (const check::Subcommand& subcommand : check::subcommands())
            if (argv[1] == subcommand.name) return subcommand.run(argc - 1, argv + 1);
    return judge(argc, argv);
}
