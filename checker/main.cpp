// suite-check: judges another implementation of a program of the suite
// against the suite's own program.

#include <malloc.h>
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
#include <optional>
#include <sstream>
#include <stdexcept>
#include <atomic>
#include <thread>
#include <variant>

#include "catalog.hpp"
#include "class_folder.hpp"
#include "handed_in.hpp"
#include "languages.hpp"
#include "points.hpp"
#include "process/start.hpp"
#include "progress.hpp"
#include "judge.hpp"
#include "merge.hpp"
#include "report.hpp"
#include "shard.hpp"
#include "stopping.hpp"
#include "temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int status_failed = 1;
constexpr int status_usage = 64;        // EX_USAGE
constexpr int status_unavailable = 69;  // EX_UNAVAILABLE: no reference program

// A command line that asks for something it cannot have.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string program;
    std::vector<std::string> command;
    std::vector<std::string> dirs;
    std::string class_dir;
    std::string languages;
    std::string points;
    bool partial = false;
    check::Settings settings;
    std::string format = "text";
    std::optional<check::Shard> shard;  // --shard K/N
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
    std::size_t candidate_size_mib = check::candidate_size_limit_bytes >> 20;
};

// The runs at the same time: one per CPU this process may use, as each
// run's time limit counts its own CPU time, not the clock.
int default_jobs() {
    cpu_set_t cpus;
    if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The memory the machine can give without swapping (MemAvailable), or 0
// where it does not say.
std::size_t memory_available() {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);)
        if (line.starts_with("MemAvailable:")) return std::stoull(line.substr(13)) * 1024;
    return 0;
}

// How many runs of `budget` bytes each fit the memory available, at most
// `jobs` and at least one.
int jobs_that_fit(int jobs, std::size_t budget) {
    std::size_t available = memory_available();
    if (available == 0 || budget == 0) return jobs;
    return static_cast<int>(std::clamp<std::size_t>(available / budget, 1, static_cast<std::size_t>(jobs)));
}

std::string mebibytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// "4", "2.5": a figure as --help shows it.
std::string number_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The limits as the options give them.
void apply_limit_options(Options& options) {
    check::Limits& limits = options.settings.limits;
    limits.wall_seconds = options.wall_seconds > 0 ? options.wall_seconds : check::wall_per_cpu * limits.cpu_seconds;
    if (options.memory_mib) limits.memory_bytes = options.memory_mib << 20;
    if (options.stack_mib) limits.stack_bytes = options.stack_mib << 20;
    if (options.file_size_mib) limits.file_size_bytes = options.file_size_mib << 20;
}

// Every case's input as a file, DIR/PROGRAM/CASE (a missing data file as no
// file), for running the same cases with other tools.
void write_cases(const std::string& directory, const catalog::Program& program, const std::vector<check::Case>& cases) {
    fs::path folder = fs::path(directory) / program.name;
    fs::create_directories(folder);
    for (const check::Case& c : cases)
        if (!c.no_data_file) std::ofstream(folder / c.id, std::ios::binary) << c.bytes;
}

bool executable_file(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// One candidate to judge: whose, for which program, and how it runs.
struct Submission {
    std::string learner;
    const catalog::Program* program = nullptr;
    std::string candidate_file;                 // as the reports name it
    std::vector<std::string> words;             // run as it is, when no language
    const check::Language* language = nullptr;  // else compiled or run from its source
    // Of a file handed in, what is run or compiled; no path for a COMMAND.
    check::PrivateCopy copy;
};

// A handed-in file's copy runs as it is, unless it is a source.
std::vector<std::string> words_of(const check::PrivateCopy& copy, const check::Language* language) {
    return language ? std::vector<std::string>{} : std::vector<std::string>{copy.path.string()};
}

Submission submission_of(const std::string& learner, const check::ClassCandidate& candidate) {
    return {.learner = learner,
            .program = candidate.program,
            .candidate_file = candidate.file.string(),
            .words = words_of(candidate.copy, candidate.language),
            .language = candidate.language,
            .copy = candidate.copy};
}

// What was skipped in `folder`: named on standard error, and kept for the
// reports. A name is shown quoted where it is not plain.
void note_skipped(const fs::path& folder, const std::vector<check::SkippedFile>& skipped,
                  std::vector<check::SkippedFile>& kept) {
    for (const check::SkippedFile& entry : skipped) {
        std::cerr << "suite-check: skipped " << check::shown_name((folder / entry.file).string()) << ": "
                  << check::shown_name(entry.reason) << "\n";
        kept.push_back(entry);
    }
}

// A learner's folder: its candidates, with what was skipped on standard error.
std::vector<Submission> read_folder(const fs::path& folder, const std::string& learner,
                                    const check::LanguageTable& languages, check::Intake& intake, bool name_missing,
                                    std::vector<check::SkippedFile>& skipped) {
    check::Learner read = check::read_learner(folder, learner, languages, intake);
    note_skipped(folder, read.skipped, skipped);
    std::vector<Submission> found;
    for (const check::ClassCandidate& candidate : read.candidates) found.push_back(submission_of(learner, candidate));
    if (name_missing && found.size() < std::size(catalog::programs)) {
        std::cerr << "suite-check: no candidate in " << check::shown_name(folder.string()) << " for "
                  << std::size(catalog::programs) - found.size() << " programs:";
        for (const catalog::Program& program : catalog::programs)
            if (std::none_of(found.begin(), found.end(), [&](const Submission& s) { return s.program == &program; }))
                std::cerr << " " << program.name;
        std::cerr << "\n";
    }
    return found;
}

// A folder's name as a learner's: the last part of its path.
std::string folder_name(const std::string& folder) {
    fs::path path = fs::absolute(folder).lexically_normal();
    if (path.filename().empty()) path = path.parent_path();
    return path.filename().string();
}

// A build folder for the compiled candidates, removed at the end.
class BuildFolder {
public:
    BuildFolder() : folder_("suite-check-build") {
        // A sandboxed run, started by root, runs as another user.
        fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    }
    const fs::path& path() const { return folder_.path(); }

private:
    check::TemporaryFolder folder_;
};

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
            fs::path folder = fs::path(directory) / program.result->learner / c.program / record.name;
            fs::create_directories(folder);
            auto write = [&](const std::string& file, const std::string& bytes) {
                std::ofstream(folder / file, std::ios::binary) << bytes;
            };
            if (!c.input.no_data_file)
                write(record.data_file ? std::string(catalog::data_file_name) : "input", c.input.bytes);
            write("expected", c.expected.output);
            write("actual", c.actual.output);
            write("stderr", c.actual.error_output);
            write("report", record.text);
            write("rerun", "#!/bin/sh\n" + record.rerun + "\n");
            fs::permissions(folder / "rerun", fs::perms::owner_exec, fs::perm_options::add);
        }
    }
}

// The reports of the results `produce` hands over one at a time: the text
// report on the terminal, and --format into --report, the formats that list
// every case as each result comes; a format of one learner's submission, for
// several learners, one file per learner in the folder --report names.
int write_reports(const Options& options, const check::ReportContext& context,
                  const std::function<void(const std::function<void(check::ProgramResult&&)>&)>& produce) {
    const check::ReportFormat* format = check::find_report_format(options.format);
    const check::ReportFormat* text = check::find_report_format("text");
    auto open = [](const fs::path& file) {
        std::ofstream out(file, std::ios::binary);
        if (!out) throw UsageError("cannot write " + file.string());
        return out;
    };
    bool per_learner = format->write_learner && context.learners.size() > 1;
    if (per_learner && options.report.empty())
        throw UsageError("--format " + options.format +
                         " describes one learner: with several, --report DIR gets a "
                         "file for each");
    std::ofstream report_file;
    std::vector<check::ReportStream::Output> outputs;
    if (options.report.empty()) {
        outputs = {{format, &std::cout}};
    } else {
        // The text report is on the terminal also when another format goes to a file.
        outputs = {{text, &std::cout}};
        if (!per_learner) {
            report_file = open(options.report);
            outputs.push_back({format, &report_file});
        }
    }
    check::ReportStream stream(context, outputs);
    produce([&](check::ProgramResult&& result) {
        stream.add(std::move(result), [&](const check::ProgramRecord& record) {
            if (!options.keep.empty()) keep_failures(options.keep, record);
        });
    });
    stream.finish();
    if (per_learner) {
        fs::create_directories(options.report);
        for (const std::string& learner : stream.report().learners) {
            std::ofstream out = open(fs::path(options.report) / (learner + ".json"));
            format->write_learner(out, stream.report(), learner);
        }
    }
    return stream.failed() ? status_failed : 0;
}

// The candidates the command line names, learner by learner.
struct Gathered {
    std::vector<Submission> submissions;
    std::vector<std::string> learners;
    std::vector<check::SkippedFile> skipped;
};

// Throws a usage error as text; returns the candidates otherwise, each
// handed-in file taken into `intake`.
Gathered gather(const Options& options, const check::LanguageTable& languages, check::Intake& intake) {
    Gathered gathered;
    bool folders = !options.dirs.empty() || !options.class_dir.empty();
    if (folders && (!options.program.empty() || !options.command.empty() || options.given_input))
        throw UsageError("--dir and --class judge folders; give no PROGRAM, COMMAND or --input with them");
    if (!options.class_dir.empty()) {
        check::ClassFolder folder = check::read_class_folder(options.class_dir, languages, intake);
        note_skipped(options.class_dir, folder.skipped, gathered.skipped);
        for (const check::Learner& learner : folder.learners) {
            note_skipped(learner.folder, learner.skipped, gathered.skipped);
            gathered.learners.push_back(learner.name);
            for (const check::ClassCandidate& candidate : learner.candidates)
                gathered.submissions.push_back(submission_of(learner.name, candidate));
        }
    }
    for (const std::string& dir : options.dirs) {
        std::string learner = folder_name(dir);
        if (std::find(gathered.learners.begin(), gathered.learners.end(), learner) != gathered.learners.end())
            throw UsageError("two folders are named " + learner + "; a learner is named by the folder");
        gathered.learners.push_back(learner);
        std::vector<Submission> found =
            read_folder(dir, learner, languages, intake, options.dirs.size() == 1, gathered.skipped);
        if (found.empty() && options.class_dir.empty() && options.dirs.size() == 1)
            throw UsageError("no file in " + dir + " is a candidate for a program of the suite");
        gathered.submissions.insert(gathered.submissions.end(), found.begin(), found.end());
    }
    if (folders) return gathered;

    const catalog::Program* program = catalog::lookup(options.program);
    if (options.program.empty() || options.command.empty())
        throw UsageError("give PROGRAM FILE, PROGRAM -- COMMAND [ARG...], --dir DIR or --class DIR (--help for more)");
    if (!program) {
        std::string message = options.program + " is not a program of the suite; the programs are:";
        for (const catalog::Program& p : catalog::programs) message += " " + std::string(p.name);
        throw UsageError(message);
    }
    Submission single{.learner = "",
                      .program = program,
                      .candidate_file = options.command.front(),
                      .words = options.command,
                      .language = nullptr,
                      .copy = {}};
    // One word that names something is a file handed in, taken as a class's
    // files are, relative to its own folder; any other words a command.
    const fs::path file = options.command.front();
    struct stat info;
    if (options.command.size() == 1 && ::lstat(file.c_str(), &info) == 0) {
        std::variant<check::HandedIn, std::string> read = intake.read(file);
        if (auto* why = std::get_if<std::string>(&read)) throw UsageError(check::shell_quote(file) + ": " + *why);
        const check::HandedIn& taken = std::get<check::HandedIn>(read);
        std::string name = file.filename().string();
        if (!taken.executable) single.language = languages.by_extension(name);
        if (!single.language && !taken.runs_as_it_is())
            throw UsageError(check::shell_quote(file) +
                             " is neither executable, nor a script with a #! line, nor a source "
                             "in a language of the table");
        single.copy = intake.keep(taken, name);
        single.words = words_of(single.copy, single.language);
    }
    gathered.submissions.push_back(std::move(single));
    gathered.learners.push_back("");
    return gathered;
}

int run(Options& options, const std::vector<std::string>& rerun_options, const std::string& suite_check) {
    check::LanguageTable languages = check::LanguageTable::load(
        options.languages.empty() ? check::default_languages_file() : fs::path(options.languages));
    // The private copies of the files handed in and the compiled sources.
    BuildFolder build;
    check::Intake intake(build.path() / "handed-in", options.candidate_size_mib << 20);
    Gathered gathered = gather(options, languages, intake);
    std::vector<Submission>& submissions = gathered.submissions;
    if (submissions.empty()) throw UsageError("no candidate to judge");
    // A shard judges its part of the pairs; each keeps its place in the
    // whole run, so that merged shards come out in the same order.
    std::vector<std::size_t> submission_order;
    {
        std::vector<Submission> part;
        for (std::size_t i = 0; i < submissions.size(); ++i) {
            if (options.shard && !check::in_shard(*options.shard, submissions[i].learner, submissions[i].program->name))
                continue;
            part.push_back(std::move(submissions[i]));
            submission_order.push_back(i);
        }
        submissions = std::move(part);
    }

    auto cases_of = [&](const catalog::Program& program) -> std::vector<check::Case> {
        if (options.given_input || options.no_data_file)
            return {{.id = "given", .bytes = options.input, .no_data_file = options.no_data_file}};
        return check::all_cases(program, options.settings.seed, options.settings.generated);
    };
    if (!options.write_cases.empty()) {
        for (const Submission& submission : submissions)
            write_cases(options.write_cases, *submission.program, cases_of(*submission.program));
        return 0;
    }

    // One reference per program, shared by every learner: each input's
    // expected result is computed once for the whole class.
    fs::path references = reference_directory(options, catalog::programs[0].name);
    std::vector<std::string> own_programs;
    for (const catalog::Program& program : catalog::programs) own_programs.push_back(references / program.name);
    check::process::set_hidden_programs(own_programs);
    std::map<const catalog::Program*, std::unique_ptr<check::Reference>> reference_runs;
    std::map<const catalog::Program*, std::vector<check::Case>> program_cases;
    for (const Submission& submission : submissions) {
        const catalog::Program* program = submission.program;
        if (reference_runs.contains(program)) continue;
        check::Command reference = check::resolve({(references / program->name).string()});
        if (reference.path.empty()) {
            std::cerr << "suite-check: the suite's own " << program->name << " is not in " << references.string()
                      << " (--reference DIR says where it is)\n";
            return status_unavailable;
        }
        reference_runs[program] = std::make_unique<check::Reference>(*program, reference, options.settings.limits);
        program_cases[program] = cases_of(*program);
    }

    // Each source compiled (or its command made) once, in parallel.
    check::Compiler compiler(build.path(), check::compiler_limits(options.settings.limits));
    std::vector<std::optional<check::Compiled>> compiled(submissions.size());
    // A compiler's memory budget is larger than a run's: fewer at once where
    // they would not all fit.
    int compile_jobs =
        jobs_that_fit(options.settings.jobs, check::compiler_limits(options.settings.limits).memory_bytes);
    check::parallel_for(submissions.size(), compile_jobs, [&](std::size_t i) {
        const Submission& submission = submissions[i];
        if (submission.language)
            compiled[i] = compiler.compile(submission.copy.path, submission.copy.hash, *submission.language);
    });

    std::vector<check::ProgramResult> results(submissions.size());
    std::vector<check::Judge> judges;
    check::CaseLists cases;           // of each judge: its program's, shared
    std::vector<std::size_t> judged;  // the submission of each judge
    for (std::size_t i = 0; i < submissions.size(); ++i) {
        Submission& submission = submissions[i];
        check::Settings settings = options.settings;
        check::Command candidate;
        if (compiled[i] && !compiled[i]->ok()) {
            results[i] = check::not_compiled(std::string(submission.program->name),
                                             check::diagnostics_naming(*compiled[i], submission.candidate_file));
        } else if (compiled[i]) {
            candidate = compiled[i]->command;
            settings.limits.cpu_seconds *= compiled[i]->time_factor;
            settings.limits.wall_seconds *= compiled[i]->time_factor;
        } else {
            std::vector<std::string>& words = submission.words;
            // Every run has a working directory of its own, so a script named
            // by a relative path must still be found from there.
            if (submission.program->input == catalog::Input::data_file || check::sandboxed())
                for (std::size_t w = 1; w < words.size(); ++w)
                    if (words[w][0] != '-' && fs::exists(words[w])) words[w] = fs::absolute(words[w]).string();
            candidate = check::resolve(words);
            if (candidate.path.empty()) throw UsageError("cannot find the executable " + words.front());
        }
        if (candidate.path.empty()) continue;
        judges.emplace_back(*reference_runs[submission.program], candidate, settings);
        cases.push_back(&program_cases[submission.program]);
        judged.push_back(i);
    }

    // Progress: cases done, and learners whose every candidate is done.
    std::map<std::string, std::size_t> learner_index;
    for (std::size_t l = 0; l < gathered.learners.size(); ++l) learner_index[gathered.learners[l]] = l;
    std::vector<std::atomic<std::size_t>> cases_left(gathered.learners.size());
    std::size_t all_cases = 0;
    for (std::size_t j = 0; j < judges.size(); ++j) {
        std::size_t count = cases[j]->size() + (cases[j]->empty() ? 0 : 1);  // an upper bound: the run at a terminal
        if (judges[j].reference().program().input == catalog::Input::data_file ||
            judges[j].reference().program().input == catalog::Input::nothing)
            count = cases[j]->size();
        cases_left[learner_index[submissions[judged[j]].learner]] += count;
        all_cases += count;
    }
    check::Progress progress(all_cases, gathered.learners.size());
    for (std::size_t l = 0; l < cases_left.size(); ++l)
        if (cases_left[l] == 0) progress.learner_done();
    std::size_t judged_so_far = 0;
    std::optional<check::Points> points;
    if (!options.points.empty()) points = check::Points::load(options.points);
    check::ReportContext context{.rerun_options = rerun_options,
                                 .suite_check = suite_check,
                                 .settings = &options.settings,
                                 .learners = gathered.learners,
                                 .points = points ? &*points : nullptr,
                                 .partial = options.partial,
                                 .skipped = gathered.skipped};
    // Each result in the submissions' order, as soon as it is judged.
    auto named = [&](check::ProgramResult&& result, std::size_t i) {
        result.learner = submissions[i].learner;
        result.candidate_file = submissions[i].candidate_file;
        result.order = submission_order[i];
        // A rerun names the learner's file, which it takes (and compiles) again.
        if (!submissions[i].copy.path.empty())
            result.candidate = {.path = "", .argv = {fs::absolute(submissions[i].candidate_file).string()}};
        return std::move(result);
    };
    int status = write_reports(options, context, [&](const std::function<void(check::ProgramResult &&)>& finished) {
        std::size_t next = 0;  // the next submission to hand over
        auto not_compiled_before = [&](std::size_t end) {
            for (; next < end; ++next) finished(named(std::move(results[next]), next));
        };
        check::judge_each(
            judges, cases, options.settings,
            [&](check::ProgramResult&& result) {
                std::size_t j = judged_so_far++;
                not_compiled_before(judged[j]);
                finished(named(std::move(result), judged[j]));
                ++next;
            },
            [&](std::size_t j) {
                progress.case_done();
                if (--cases_left[learner_index[submissions[judged[j]].learner]] == 0) progress.learner_done();
            });
        not_compiled_before(submissions.size());
        progress.finish();
    });
    return status;
}

// The options of what is reported and how, which `merge` takes too.
void add_report_options(CLI::App& app, Options& options) {
    std::vector<std::string> format_names;
    for (const check::ReportFormat& format : check::report_formats()) format_names.emplace_back(format.name);
    std::string format_list;
    for (const std::string& name : format_names) format_list += (format_list.empty() ? "" : "|") + name;
    app.add_option("--format", options.format,
                   "report format; with --report the text report still goes to the terminal")
        ->capture_default_str()
        ->check(CLI::IsMember(format_names))
        ->type_name(format_list);
    app.add_option("--report", options.report, "write the report in --format to FILE")->type_name("FILE");
    app.add_option("--keep", options.keep,
                   "write each failing case as files (input, expected, actual, rerun) under DIR")
        ->type_name("DIR");
    app.add_option("--points", options.points, "each program's points, \"PROGRAM POINTS\" a line (default: 1 each)")
        ->type_name("FILE");
    app.add_flag("--partial", options.partial, "points in proportion to the cases passed, not all or nothing");
}

// suite-check merge FILE...: the JSON reports of a run's shards as one report.
int merge(int argc, char** argv) {
    Options options;
    std::vector<std::string> files;
    CLI::App app{
        "Joins the JSON reports of the shards of one run (--shard K/N) into one report, in any format, as "
        "one run over all the pairs would have written it.",
        "suite-check merge"};
    app.add_option("files", files, "the shards' JSON reports")->required()->check(CLI::ExistingFile);
    add_report_options(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error);
        return status == 0 ? 0 : status_usage;
    }
    try {
        check::MergedRun run;
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            check::read_json_report(in, file, run);
        }
        check::finish_merge(run);
        options.settings.limits.output_bytes = run.output_limit_bytes;
        std::optional<check::Points> points;
        if (!options.points.empty()) points = check::Points::load(options.points);
        check::ReportContext context{.rerun_options = run.rerun_options,
                                     .suite_check = run.suite_check,
                                     .settings = &options.settings,
                                     .learners = run.learners,
                                     .points = points ? &*points : nullptr,
                                     .partial = options.partial,
                                     .skipped = run.skipped};
        for (const check::ProgramResult& result : run.results)
            if (std::find(context.learners.begin(), context.learners.end(), result.learner) == context.learners.end())
                context.learners.push_back(result.learner);
        return write_reports(options, context, [&](const std::function<void(check::ProgramResult &&)>& finished) {
            for (check::ProgramResult& result : run.results) finished(std::move(result));
        });
    } catch (const check::MergeError& error) {
        std::cerr << "suite-check merge: " << check::shown(error.what(), check::ShownAs::text) << "\n";
        return status_usage;
    } catch (const std::exception& error) {
        std::cerr << "suite-check merge: " << check::shown(error.what(), check::ShownAs::text) << "\n";
        return status_usage;
    }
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
    if (argc > 1 && std::string_view(argv[1]) == "merge") return merge(argc - 1, argv + 1);
    Options options;
    options.settings.jobs = default_jobs();

    CLI::App app{std::string(catalog::suite_check.summary) + "\n\n" + std::string(catalog::suite_check.description),
                 std::string(catalog::suite_check.name)};
    app.footer(
        "Uses:\n"
        "  suite-check PROGRAM [OPTIONS] FILE                  judge FILE as PROGRAM: an executable, a\n"
        "      script with a #! line, or a source in a language of the table (compiled in the sandbox)\n"
        "  suite-check PROGRAM [OPTIONS] -- COMMAND [ARG...]   judge COMMAND as PROGRAM\n"
        "  suite-check --dir DIR [--dir DIR...] [OPTIONS]      judge each file in DIR named like a program:\n"
        "      NAME (executable or #!) or NAME.EXT in a language of the table; the files skipped and\n"
        "      the programs without a candidate are named on standard error, the files skipped in the\n"
        "      reports too\n"
        "  suite-check --class DIR [OPTIONS]                   each folder in DIR (not a link to one) a\n"
        "      learner's, one table\n\n"
        "A file handed in (FILE, or one in DIR) is read once into a private copy, and the copy is what runs\n"
        "or is compiled. Refused: a link out of the file's folder, a looping or dangling link, anything\n"
        "but a regular file, a file that cannot be read or is larger than --candidate-size-limit.\n\n"
        "Exit status: 0 every candidate passed every case, 1 a case failed, 64 usage error, 69 reference program not "
        "found, or no sandbox can be made (see --no-sandbox).\n\nEach kind of failure is shown once, shrunk to a small "
        "input, with a command that reruns it.");
    app.set_version_flag("--version", std::string(catalog::suite_version));
    app.add_option("program", options.program, "the program of the suite that COMMAND implements");
    app.add_option("command", options.command, "the candidate and its arguments, after --");
    app.add_option("--dir", options.dirs,
                   "judge each file in DIR named like a program of the suite (NAME, a #! script, or NAME.EXT "
                   "in a language of the table); again for more folders, each a learner")
        ->type_name("DIR")
        ->allow_extra_args(false);
    app.add_option("--class", options.class_dir, "judge a class: each folder in DIR is a learner's, as --dir takes it")
        ->type_name("DIR");
    app.add_option("--languages", options.languages,
                   "the language table to use (default: share/suite-check/languages.json beside bin/)")
        ->type_name("FILE");
    app.add_option("--cases", options.settings.generated, "generated cases per program")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber)
        ->type_name("N");
    app.add_option("--seed", options.settings.seed, "seed of the generated cases")
        ->capture_default_str()
        ->type_name("S");
    app.add_option("--time-limit", options.settings.limits.cpu_seconds,
                   "CPU seconds each run may use, all its processes together")
        ->capture_default_str()
        ->check(CLI::PositiveNumber)
        ->type_name("SECONDS");
    app.add_option("--wall-time-limit", options.wall_seconds,
                   "seconds of the clock each run may take (default: " + number_text(check::wall_per_cpu) +
                       " times --time-limit)")
        ->check(CLI::PositiveNumber)
        ->type_name("SECONDS");
    app.add_option("--memory-limit", options.memory_mib,
                   "resident memory of a run's processes together, and address space of each (default: " +
                       std::to_string(check::Limits{}.memory_bytes / check::mebibyte) + ")")
        ->check(CLI::PositiveNumber)
        ->type_name("MIB");
    app.add_option("--stack-limit", options.stack_mib,
                   "stack of each process of a run (default: " +
                       std::to_string(check::Limits{}.stack_bytes / check::mebibyte) + ")")
        ->check(CLI::PositiveNumber)
        ->type_name("MIB");
    app.add_option("--file-size-limit", options.file_size_mib,
                   "size of each file a run writes, and of its working directory (default: " +
                       std::to_string(check::Limits{}.file_size_bytes / check::mebibyte) + ")")
        ->check(CLI::PositiveNumber)
        ->type_name("MIB");
    app.add_option("--process-limit", options.settings.limits.processes, "processes and threads of a run at once")
        ->capture_default_str()
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    app.add_option("--open-file-limit", options.settings.limits.open_files, "open files of each process of a run")
        ->capture_default_str()
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    app.add_flag("--no-sandbox", options.no_sandbox,
                 "run the candidates and the suite's programs as you, with your files, network and processes");
    app.add_option("--output-limit", options.settings.limits.output_bytes,
                   "bytes of output compared; both runs are stopped there")
        ->capture_default_str()
        ->check(CLI::PositiveNumber)
        ->type_name("BYTES");
    app.add_option("--candidate-size-limit", options.candidate_size_mib,
                   "size of each file handed in; a larger one is skipped unread")
        ->capture_default_str()
        ->check(CLI::PositiveNumber)
        ->type_name("MIB");
    app.add_option("--jobs", options.settings.jobs,
                   "runs at the same time (default: the CPUs it may use, fewer where their memory limits would not "
                   "fit the memory available)")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    add_report_options(app, options);
    std::string shard;
    app.add_option("--shard", shard,
                   "judge only the K-th of N parts of the (learner, program) pairs, the same parts on every machine; "
                   "`suite-check merge` joins the parts' JSON reports")
        ->type_name("K/N");
    app.add_option("--input", options.input,
                   "judge only this input (for the program that reads a data file: the file's contents)")
        ->type_name("BYTES")
        ->allow_extra_args(false);
    app.add_flag("--strict", options.settings.strict,
                 "judge the suite's own choices too: inputs whose outcome is open, and statuses that are not "
                 "significant");
    app.add_flag("--no-data-file", options.no_data_file,
                 "judge the program that reads a data file with no such file at all");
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
    if (!shard.empty()) {
        try {
            options.shard = check::parse_shard(shard);
        } catch (const check::ShardError& error) {
            std::cerr << "suite-check: " << check::shown(error.what(), check::ShownAs::text) << "\n";
            return status_usage;
        }
    }
    // A given input is judged as it is: what is shown is what was asked.
    if (options.given_input || options.no_data_file) options.settings.shrink_budget = 0;
    apply_limit_options(options);
    // Every job may hold a run's whole memory budget at once.
    if (app.count("--jobs") == 0) {
        int fit = jobs_that_fit(options.settings.jobs, options.settings.limits.memory_bytes);
        if (fit < options.settings.jobs)
            std::cerr << "suite-check: --jobs " << fit << " (not " << options.settings.jobs << "): only " << fit
                      << " runs of " << mebibytes(options.settings.limits.memory_bytes) << " each fit the "
                      << mebibytes(memory_available()) << " of memory available\n";
        options.settings.jobs = fit;
    }

    // What a rerun of one case must repeat of this run.
    std::vector<std::string> rerun_options;
    for (const char* name : {"--time-limit", "--wall-time-limit", "--memory-limit", "--stack-limit",
                             "--file-size-limit", "--process-limit", "--open-file-limit", "--output-limit",
                             "--candidate-size-limit", "--reference", "--languages"}) {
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
    } catch (const UsageError& error) {
        std::cerr << "suite-check: " << check::shown(error.what(), check::ShownAs::text) << "\n";
        return status_usage;
    } catch (const std::exception& error) {
        std::cerr << "suite-check: " << check::shown(error.what(), check::ShownAs::text) << "\n";
        return status_usage;
    }
}
