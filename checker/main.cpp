// suite-check: judges another implementation of a program of the suite
// against the suite's own program.

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

#include "catalog.hpp"
#include "judge.hpp"
#include "report.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int status_failed = 1;
constexpr int status_usage = 64;       // EX_USAGE
constexpr int status_unavailable = 69; // EX_UNAVAILABLE: no reference program

struct Options {
    std::string program;
    std::vector<std::string> command;
    std::string dir;
    check::Settings settings;
    std::string format = "text";
    std::string report;
    std::string keep;
    std::string input;
    bool given_input = false;
    bool no_data_file = false;
    std::string reference;
    std::string write_cases;
    bool no_sandbox = false;
    double wall_seconds = 0;  // 0: derived from the CPU-time limit
    std::size_t memory_mib = 0, stack_mib = 0, file_size_mib = 0;
};

// The runs at the same time: one per CPU this process may use, as each
// run's time limit counts its own CPU time, not the clock.
int default_jobs() {
    cpu_set_t cpus;
    if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The limits as the options give them.
void apply_limit_options(Options& options) {
    check::Limits& limits = options.settings.limits;
    limits.wall_seconds = options.wall_seconds > 0 ? options.wall_seconds : 4 * limits.cpu_seconds;
    if (options.memory_mib) limits.memory_bytes = options.memory_mib << 20;
    if (options.stack_mib) limits.stack_bytes = options.stack_mib << 20;
    if (options.file_size_mib) limits.file_size_bytes = options.file_size_mib << 20;
}

// Every case's input as a file, DIR/PROGRAM/CASE (a missing data file as no
// file), for running the same cases with other tools.
void write_cases(const std::string& directory, const catalog::Program& program,
                 const std::vector<check::Case>& cases) {
    fs::path folder = fs::path(directory) / program.name;
    fs::create_directories(folder);
    for (const check::Case& c : cases)
        if (!c.no_data_file) std::ofstream(folder / c.id, std::ios::binary) << c.input;
}

bool executable_file(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A program to judge and the command that runs its candidate.
using Candidate = std::pair<const catalog::Program*, std::vector<std::string>>;

struct Discovery {
    std::vector<Candidate> candidates;               // in the catalog's order
    std::vector<std::string> skipped;                // "DIR/FILE: why"
    std::vector<std::string_view> without_candidate;  // programs no file stands for
};

// The first line of a file, if it is a #! line: the interpreter and its one
// argument, as the kernel reads them.
std::vector<std::string> interpreter_of(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!std::getline(file, line) || !line.starts_with("#!")) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t", 2);
    if (start == std::string::npos) return {};
    std::size_t end = line.find_first_of(" \t", start);
    std::vector<std::string> words{line.substr(start, end - start)};
    if (end != std::string::npos) {
        std::size_t argument = line.find_first_not_of(" \t", end);
        std::size_t last = line.find_last_not_of(" \t");
        if (argument != std::string::npos) words.push_back(line.substr(argument, last + 1 - argument));
    }
    return words;
}

// The candidates in a folder: NAME (an executable), NAME.py, NAME.sh and
// NAME.ANY with a #! line, for each program NAME. A script without its run
// bit runs through its interpreter: python3, sh, or its #! line's.
Discovery discover(const fs::path& directory) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // NAME before NAME.py before NAME.sh
    std::map<const catalog::Program*, std::vector<std::string>> chosen;
    std::map<const catalog::Program*, std::string> chosen_file;
    Discovery found;
    for (const fs::path& path : files) {
        std::string file = path.filename().string();
        auto skip = [&](const std::string& why) { found.skipped.push_back(path.string() + ": " + why); };
        std::size_t dot = file.find('.');
        std::string extension = dot == std::string::npos ? "" : file.substr(dot);
        const catalog::Program* program = catalog::lookup(file.substr(0, dot));
        if (!program) {
            skip("not named like a program of the suite");
            continue;
        }
        if (!fs::is_regular_file(path)) {
            skip("not a regular file");
            continue;
        }
        if (chosen.contains(program)) {
            skip("a second candidate for " + std::string(program->name) + ", after " + chosen_file[program]);
            continue;
        }
        std::vector<std::string> interpreter = interpreter_of(path);
        bool runnable = ::access(path.c_str(), X_OK) == 0;
        // Absolute, since a data-file program runs in a directory of its own.
        std::string absolute = fs::absolute(path).string();
        std::vector<std::string> command;
        if (runnable && (!interpreter.empty() || extension.empty())) command = {absolute};
        else if (extension == ".py") command = {"python3", absolute};
        else if (extension == ".sh") command = {"sh", absolute};
        else if (!interpreter.empty()) (command = interpreter).push_back(absolute);
        else if (extension.empty()) skip("not executable, and no #! line");
        else skip("neither .py nor .sh, and no #! line");
        if (command.empty()) continue;
        chosen[program] = std::move(command);
        chosen_file[program] = file;
    }
    for (const catalog::Program& program : catalog::programs) {
        auto candidate = chosen.find(&program);
        if (candidate == chosen.end()) found.without_candidate.push_back(program.name);
        else found.candidates.emplace_back(&program, std::move(candidate->second));
    }
    return found;
}

// The folder of the suite's own programs: as given, else beside this
// executable, else build/bin.
fs::path reference_directory(const Options& options, std::string_view some_program) {
    if (!options.reference.empty()) return options.reference;
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && executable_file(self.parent_path() / some_program)) return self.parent_path();
    return "build/bin";
}

// Every failing case as files: its input, both outputs, the candidate's
// standard error, the report and a script that reruns it.
void keep_failures(const std::string& directory, const check::ProgramRecord& program) {
    {
        for (const check::CaseRecord& record : program.cases) {
            const check::CaseResult& c = *record.result;
            if (c.passed()) continue;
            fs::path folder = fs::path(directory) / c.program / record.name;
            fs::create_directories(folder);
            auto write = [&](const std::string& file, const std::string& bytes) {
                std::ofstream(folder / file, std::ios::binary) << bytes;
            };
            if (!c.input.no_data_file) write(record.data_file ? "ucenici.txt" : "input", c.input.input);
            write("expected", c.expected.output);
            write("actual", c.actual.output);
            write("stderr", c.actual.error_output);
            write("report", record.text);
            write("rerun", "#!/bin/sh\n" + record.rerun + "\n");
            fs::permissions(folder / "rerun", fs::perms::owner_exec, fs::perm_options::add);
        }
    }
}

// Writes the reports of the results `produce` hands over one at a time:
// the text report on the terminal, and --format to --report's file.
int report_results(const Options& options, const check::ReportContext& context,
                   const std::function<void(const std::function<void(check::ProgramResult&&)>&)>& produce) {
    std::ofstream report_file;
    if (!options.report.empty()) {
        report_file.open(options.report, std::ios::binary);
        if (!report_file) {
            std::cerr << "suite-check: cannot write " << options.report << "\n";
            return status_usage;
        }
    }
    // The text report is on the terminal also when another format goes to a file.
    const check::ReportFormat* format = check::find_report_format(options.format);
    std::vector<check::ReportStream::Output> outputs;
    if (!options.report.empty()) outputs = {{check::find_report_format("text"), &std::cout}, {format, &report_file}};
    else outputs = {{format, &std::cout}};
    check::ReportStream stream(context, outputs);
    produce([&](check::ProgramResult&& result) {
        stream.add(std::move(result), [&](const check::ProgramRecord& record) {
            if (!options.keep.empty()) keep_failures(options.keep, record);
        });
    });
    stream.finish();
    return stream.failed() ? status_failed : 0;
}

int run(Options& options, const std::vector<std::string>& rerun_options, const std::string& suite_check) {
    std::vector<Candidate> wanted;
    if (!options.dir.empty()) {
        if (!options.program.empty() || !options.command.empty() || options.given_input) {
            std::cerr << "suite-check: --dir judges a folder; give no PROGRAM, COMMAND or --input with it\n";
            return status_usage;
        }
        Discovery found = discover(options.dir);
        for (const std::string& skipped : found.skipped) std::cerr << "suite-check: skipped " << skipped << "\n";
        if (!found.without_candidate.empty()) {
            std::cerr << "suite-check: no candidate in " << options.dir << " for " << found.without_candidate.size()
                      << " program" << (found.without_candidate.size() == 1 ? "" : "s") << ":";
            for (std::string_view name : found.without_candidate) std::cerr << " " << name;
            std::cerr << "\n";
        }
        wanted = std::move(found.candidates);
        if (wanted.empty()) {
            std::cerr << "suite-check: no file in " << options.dir << " is a candidate for a program of the suite\n";
            return status_usage;
        }
    } else {
        const catalog::Program* program = catalog::lookup(options.program);
        if (options.program.empty() || options.command.empty()) {
            std::cerr << "suite-check: give PROGRAM -- COMMAND [ARG...], or --dir DIR (--help for more)\n";
            return status_usage;
        }
        if (!program) {
            std::cerr << "suite-check: " << options.program << " is not a program of the suite; the programs are:";
            for (const catalog::Program& p : catalog::programs) std::cerr << " " << p.name;
            std::cerr << "\n";
            return status_usage;
        }
        wanted.push_back({program, options.command});
    }

    if (!options.write_cases.empty()) {
        for (auto& [program, words] : wanted)
            write_cases(options.write_cases, *program,
                        check::all_cases(*program, options.settings.seed, options.settings.generated));
        return 0;
    }

    fs::path references = reference_directory(options, wanted.front().first->name);
    std::vector<std::unique_ptr<check::Reference>> reference_runs;
    std::vector<check::Judge> judges;
    std::vector<std::vector<check::Case>> cases;
    for (auto& [program, words] : wanted) {
        check::Command reference = check::resolve({(references / program->name).string()});
        if (reference.path.empty()) {
            std::cerr << "suite-check: the suite's own " << program->name << " is not in " << references.string()
                      << " (--reference DIR says where it is)\n";
            return status_unavailable;
        }
        // Every run has a working directory of its own, so a script named
        // by a relative path must still be found from there.
        if (program->input == catalog::Input::data_file || check::sandboxed())
            for (std::size_t i = 1; i < words.size(); ++i)
                if (words[i][0] != '-' && fs::exists(words[i])) words[i] = fs::absolute(words[i]).string();
        check::Command candidate = check::resolve(words);
        if (candidate.path.empty()) {
            std::cerr << "suite-check: cannot find the executable " << words.front() << "\n";
            return status_usage;
        }
        reference_runs.push_back(std::make_unique<check::Reference>(*program, reference, options.settings.limits));
        judges.emplace_back(*reference_runs.back(), candidate, options.settings);
        if (options.given_input || options.no_data_file)
            cases.push_back({{.id = "given", .input = options.input, .no_data_file = options.no_data_file}});
        else
            cases.push_back(check::all_cases(*program, options.settings.seed, options.settings.generated));
    }

    check::ReportContext context{
        .rerun_options = rerun_options, .suite_check = suite_check, .settings = &options.settings};
    return report_results(options, context, [&](const std::function<void(check::ProgramResult&&)>& finished) {
        check::judge_each(judges, cases, options.settings, finished);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // A candidate that stops reading early must not end the checker.
    std::signal(SIGPIPE, SIG_IGN);
    Options options;
    options.settings.jobs = default_jobs();

    CLI::App app{std::string(catalog::suite_check.summary) + "\n\n" + std::string(catalog::suite_check.description),
                 std::string(catalog::suite_check.name)};
    app.footer(
        "Uses:\n"
        "  suite-check PROGRAM [OPTIONS] -- COMMAND [ARG...]   judge COMMAND as PROGRAM\n"
        "  suite-check --dir DIR [OPTIONS]                     judge each file in DIR named like a "
        "program:\n"
        "      NAME, NAME.py, NAME.sh or NAME.ANY with a #! line; without its run bit a script runs\n"
        "      through python3, sh or its #! line; the files skipped and the programs without a\n"
        "      candidate are named on standard error\n\n"
        "Exit status: 0 every case passed, 1 a case failed, 64 usage error, 69 reference program not found, or no sandbox can be made (see --no-sandbox).\n\nEach kind of failure is shown once, shrunk to a small input, with a command that reruns it.");
    app.set_version_flag("--version", std::string(catalog::suite_version));
    app.add_option("program", options.program, "the program of the suite that COMMAND implements");
    app.add_option("command", options.command, "the candidate and its arguments, after --");
    app.add_option("--dir", options.dir, "judge each file in DIR named like a program of the suite (NAME, NAME.py, NAME.sh, a #! script)")
        ->type_name("DIR");
    app.add_option("--cases", options.settings.generated, "generated cases per program")
        ->capture_default_str()->check(CLI::NonNegativeNumber)->type_name("N");
    app.add_option("--seed", options.settings.seed, "seed of the generated cases")->capture_default_str()->type_name("S");
    app.add_option("--time-limit", options.settings.limits.cpu_seconds,
                   "CPU seconds each run may use, all its processes together")
        ->capture_default_str()->check(CLI::PositiveNumber)->type_name("SECONDS");
    app.add_option("--wall-time-limit", options.wall_seconds,
                   "seconds of the clock each run may take (default: 4 times --time-limit)")
        ->check(CLI::PositiveNumber)->type_name("SECONDS");
    app.add_option("--memory-limit", options.memory_mib, "address space of each process of a run (default: 1024)")
        ->check(CLI::PositiveNumber)->type_name("MIB");
    app.add_option("--stack-limit", options.stack_mib, "stack of each process of a run (default: 64)")
        ->check(CLI::PositiveNumber)->type_name("MIB");
    app.add_option("--file-size-limit", options.file_size_mib,
                   "size of each file a run writes, and of its working directory (default: 64)")
        ->check(CLI::PositiveNumber)->type_name("MIB");
    app.add_option("--process-limit", options.settings.limits.processes, "processes and threads of a run at once")
        ->capture_default_str()->check(CLI::PositiveNumber)->type_name("N");
    app.add_option("--open-file-limit", options.settings.limits.open_files, "open files of each process of a run")
        ->capture_default_str()->check(CLI::PositiveNumber)->type_name("N");
    app.add_flag("--no-sandbox", options.no_sandbox,
                 "run the candidates and the suite's programs as you, with your files, network and processes");
    app.add_option("--output-limit", options.settings.limits.output_bytes,
                   "bytes of output compared; both runs are stopped there")
        ->capture_default_str()->check(CLI::PositiveNumber)->type_name("BYTES");
    app.add_option("--jobs", options.settings.jobs, "runs at the same time (default: the CPUs it may use)")
        ->check(CLI::PositiveNumber)->type_name("N");
    std::vector<std::string> format_names;
    for (const check::ReportFormat& format : check::report_formats()) format_names.emplace_back(format.name);
    std::string format_list;
    for (const std::string& name : format_names) format_list += (format_list.empty() ? "" : "|") + name;
    app.add_option("--format", options.format, "report format; with --report the text report still goes to the terminal")
        ->capture_default_str()->check(CLI::IsMember(format_names))->type_name(format_list);
    app.add_option("--report", options.report, "write the report in --format to FILE")->type_name("FILE");
    app.add_option("--keep", options.keep, "write each failing case as files (input, expected, actual, rerun) under DIR")
        ->type_name("DIR");
    app.add_option("--input", options.input, "judge only this input (for grade-report: the contents of ucenici.txt)")
        ->type_name("BYTES")->allow_extra_args(false);
    app.add_flag("--strict", options.settings.strict,
                 "judge the suite's own choices too: inputs whose outcome is open, and statuses that are not "
                 "significant");
    app.add_flag("--no-data-file", options.no_data_file, "judge grade-report with no ucenici.txt at all");
    app.add_option("--write-cases", options.write_cases,
                   "write each case's input as DIR/PROGRAM/CASE and judge nothing")
        ->type_name("DIR");
    app.add_option("--reference", options.reference,
                   "folder of the suite's own programs (default: beside suite-check, then build/bin)")
        ->type_name("DIR");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error);
        return status == 0 ? 0 : status_usage;
    }
    options.given_input = app.count("--input") > 0;
    // A given input is judged as it is: what is shown is what was asked.
    if (options.given_input || options.no_data_file) options.settings.shrink_budget = 0;
    apply_limit_options(options);

    // What a rerun of one case must repeat of this run.
    std::vector<std::string> rerun_options;
    for (const char* name : {"--time-limit", "--wall-time-limit", "--memory-limit", "--stack-limit",
                             "--file-size-limit", "--process-limit", "--open-file-limit", "--output-limit",
                             "--reference"}) {
        if (app.count(name) == 0) continue;
        rerun_options.push_back(name);
        rerun_options.push_back(app.get_option(name)->as<std::string>());
    }

    if (options.settings.strict) rerun_options.push_back("--strict");
    if (options.no_sandbox) rerun_options.push_back("--no-sandbox");
    check::set_sandboxed(!options.no_sandbox);
    if (options.no_sandbox && options.write_cases.empty()) {
        std::cerr << "suite-check: warning: --no-sandbox: each candidate runs as you, with your files, network and "
                     "processes\n";
    } else if (options.write_cases.empty()) {
        std::string reason = check::sandbox_unavailable();
        if (!reason.empty()) {
            std::cerr << "suite-check: no sandbox can be made here: " << reason << " (--no-sandbox runs without)\n";
            return status_unavailable;
        }
    }

    try {
        return run(options, rerun_options, argv[0]);
    } catch (const std::exception& error) {
        std::cerr << "suite-check: " << error.what() << "\n";
        return status_usage;
    }
}
