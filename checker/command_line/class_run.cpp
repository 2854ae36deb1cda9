#include "class_run.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "candidates.hpp"
#include "escape.hpp"
#include "exit_status.hpp"
#include "judge.hpp"
#include "platform_reports.hpp"
#include "points.hpp"
#include "process/start.hpp"
#include "progress.hpp"
#include "replace_all.hpp"
#include "temporary_folder.hpp"

namespace check {

namespace {

namespace fs = std::filesystem;
using exit_status::InputError;
using exit_status::OutputError;
using exit_status::UnavailableError;
using exit_status::UsageError;

// A folder for files suite-check writes, made where it is missing.
void make_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw OutputError("cannot make the folder " + folder.string() + ": " + error.message());
}

std::ofstream opened(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw OutputError("cannot write " + file.string());
    return out;
}

// A report written whole or not at all: to a short name of its own beside
// `file` (a learner's may already be as long as a name can be), which
// becomes `file` once the report is whole. A run ended before (an error, a
// signal, which removes it with the temporary folders) leaves no half report.
class WholeFile {
public:
    explicit WholeFile(const fs::path& file)
        : file_(file),
          partial_(fs::path(file).replace_filename(".suite-check-partial-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(next_number()))) {
        TemporaryFolders::all().add(partial_);
        out_ = opened(partial_);
    }
    ~WholeFile() {
        std::error_code ignored;
        if (!done_) fs::remove(partial_, ignored);
        TemporaryFolders::all().remove(partial_);
    }
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    std::ofstream& stream() { return out_; }
    void finish() {
        out_.close();
        std::error_code error;
        if (out_.fail() || (fs::rename(partial_, file_, error), error))
            throw OutputError("cannot write " + file_.string());
        done_ = true;
    }

private:
    static unsigned next_number() {
        static std::atomic<unsigned> count{0};
        return count++;
    }
    fs::path file_, partial_;
    std::ofstream out_;
    bool done_ = false;
};

void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream out = opened(file);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush())
        throw OutputError("cannot write " + file.string());
}

// Every case's input as a file, DIR/PROGRAM/CASE (a missing data file as no
// file), for running the same cases with other tools.
void write_cases(const std::string& directory, const catalog::Program& program, const CaseList& cases) {
    fs::path folder = fs::path(directory) / program.name;
    make_folder(folder);
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (Case c = cases[i]; !c.no_data_file) write_file(folder / c.id, c.bytes);
}

bool executable_file(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

RunFacts run_facts(const RunOptions& options, const std::vector<std::string>& rerun_options) {
    char date[32];
    std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return {.version = std::string(catalog::suite_version),
            .date = date,
            .sandbox = options.no_sandbox ? process::unsandboxed_description() : process::sandbox_description(),
            .options = rerun_options,
            .shard =
                options.shard ? std::to_string(options.shard->index) + "/" + std::to_string(options.shard->count) : ""};
}

// A build folder for the compiled candidates, removed at the end.
class BuildFolder {
public:
    BuildFolder() : folder_("suite-check-build") {
        // A sandboxed run, started by root, runs as another user.
        // Added to its mode, which marks its lock too.
        fs::permissions(folder_.path(),
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    const fs::path& path() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
};

// The folder of the suite's own programs: as given, else beside this
// executable, else build/bin.
fs::path reference_directory(const RunOptions& options, std::string_view some_program) {
    if (!options.reference.empty()) return options.reference;
    fs::path own = own_executable().parent_path();
    if (!own.empty() && executable_file(own / some_program)) return own;
    return "build/bin";
}

// Every failing case as files: its input, both outputs, the candidate's
// standard error, the report and a script that reruns it.
void keep_failures(const std::string& directory, const ProgramRecord& program) {
    for (const CaseRecord& record : program.cases) {
        const CaseResult& c = *record.result;
        if (c.passed() || c.judgement.verdict == Verdict::not_handed_in) continue;
        fs::path folder = fs::path(directory) / file_name_for(program.result->learner, "") / c.program / record.name;
        make_folder(folder);
        auto write = [&](const std::string& file, const std::string& bytes) { write_file(folder / file, bytes); };
        if (!c.input.no_data_file)
            write(record.data_file ? std::string(catalog::data_file_name) : "input", c.input.bytes);
        write("expected", c.expected.output);
        write("actual", c.actual.output);
        write("stderr", c.actual.error_output);
        write("report", record.text);
        write("rerun", "#!/bin/sh\n" + record.rerun + "\n");
        std::error_code error;
        fs::permissions(folder / "rerun", fs::perms::owner_exec, fs::perm_options::add, error);
        if (error) throw OutputError("cannot make " + (folder / "rerun").string() + " executable");
    }
}

}  // namespace

std::size_t memory_available() {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);)
        if (line.starts_with("MemAvailable:")) return std::stoull(line.substr(13)) * 1024;
    return 0;
}

int jobs_that_fit(int jobs, std::size_t budget) {
    std::size_t available = memory_available();
    if (available == 0 || budget == 0) return jobs;
    return static_cast<int>(std::clamp<std::size_t>(available / budget, 1, static_cast<std::size_t>(jobs)));
}

namespace {

// Where one --report goes: FORMAT:FILE, else the format FILE's extension
// names, else --format.
struct ReportFile {
    const ReportFormat* format = nullptr;
    fs::path path;
};

ReportFile report_file(const std::string& given, const std::string& default_format) {
    if (std::size_t colon = given.find(':'); colon != std::string::npos)
        if (const ReportFormat* format = find_report_format(given.substr(0, colon)))
            return {format, given.substr(colon + 1)};
    static const std::pair<const char*, const char*> extensions[] = {
        {".html", "html"}, {".json", "json"}, {".xml", "junit"}, {".tap", "tap"}, {".csv", "csv"}};
    std::string extension = fs::path(given).extension().string();
    for (auto [ending, name] : extensions)
        if (extension == ending && default_format == "text") return {find_report_format(name), given};
    return {find_report_format(default_format), given};
}

}  // namespace

int write_reports(const RunOptions& options, const ReportContext& context,
                  const std::function<void(const ResultSink&)>& produce) {
    const ReportFormat* format = find_report_format(options.format);
    const ReportFormat* text = find_report_format("text");
    bool several = context.learners.size() > 1;
    std::vector<ReportFile> files;
    for (const std::string& given : options.reports) files.push_back(report_file(given, options.format));
    if (files.empty() && format->write_learner && several)
        throw UsageError("--format " + options.format +
                         " describes one learner: with several, --report DIR gets a "
                         "file for each");
    std::deque<WholeFile> opened_files;
    std::vector<ReportStream::Output> outputs;
    if (files.empty()) outputs = {{format, &std::cout}};
    // The text report is on the terminal also when other formats go to files.
    if (!files.empty()) outputs = {{text, &std::cout}};
    for (const ReportFile& file : files) {
        if (file.format->write_learner && several) {
            // A folder only where one was named, never in place of a file.
            if (file.path.has_extension())
                throw UsageError("--report " + file.path.string() + ": " + std::string(file.format->name) +
                                 " describes one learner; for several, name a folder, which gets a file for each");
            continue;
        }
        outputs.push_back({file.format, &opened_files.emplace_back(file.path).stream()});
    }
    ReportStream stream(context, outputs);
    produce([&](ProgramResult&& result) {
        stream.add(std::move(result), [&](const ProgramRecord& record) {
            if (!options.keep.empty()) keep_failures(options.keep, record);
        });
    });
    stream.finish();
    for (WholeFile& file : opened_files) file.finish();
    for (const ReportFile& file : files) {
        if (!file.format->write_learner || !several) continue;
        make_folder(file.path);
        for (const std::string& learner : stream.report().learners) {
            WholeFile out(file.path / file_name_for(learner, ".json"));
            file.format->write_learner(out.stream(), stream.report(), learner);
            out.finish();
        }
    }
    return stream.failed() ? exit_status::failed : 0;
}

void write_failure_reports(const RunOptions& options, const std::string& why) {
    // A platform's file describes one submission; a class has a file per
    // learner, and no learner is known here.
    if (!options.class_dir.empty() || options.dirs.size() > 1) return;
    LearnerSummary assignment;
    try {
        std::optional<Points> points;
        if (!options.points.empty()) points = Points::load(options.points);
        if (!options.programs.empty())
            for (const catalog::Program* program : assignment_programs(options.programs)) {
                ProgramSummary& entry = assignment.programs.emplace_back();
                entry.program = program->name;
                entry.max_points = points ? points->of(program->name) : 1;
            }
    } catch (const std::exception&) {
        // The list or the points are what went wrong: `why` says so, over no program.
        assignment.programs.clear();
    }
    for (const std::string& given : options.reports) {
        ReportFile file = report_file(given, options.format);
        std::error_code error;
        if (file.format->name != "gradescope" || fs::is_directory(file.path, error)) continue;
        try {
            WholeFile out(file.path);
            write_gradescope_failure(out.stream(), assignment, why);
            out.finish();
        } catch (const std::exception& failure) {
            std::cerr << "suite-check: " << shown(failure.what(), ShownAs::text) << "\n";
        }
    }
}

int run_candidates(RunOptions& options, const std::vector<std::string>& rerun_options, const std::string& suite_check) {
    LanguageTable languages =
        LanguageTable::load(options.languages.empty() ? default_languages_file() : fs::path(options.languages));
    // Known before the files handed in are taken: one that is a copy of
    // them is judged unrun.
    fs::path references = reference_directory(options, catalog::programs[0].name);
    std::vector<std::string> own_programs;
    for (const catalog::Program& program : catalog::programs) own_programs.push_back(references / program.name);
    process::set_hidden_programs(own_programs);
    if (sandboxed()) process::look_for_copies_of_the_suite();
    // The private copies of the files handed in and the compiled sources.
    BuildFolder build;
    Intake intake(build.path() / "handed-in", options.candidate_size_mib << 20);
    Gathered gathered = gather(options, languages, intake);
    std::vector<Submission>& submissions = gathered.submissions;
    if (submissions.empty()) throw UsageError("no candidate to judge");
    // A shard judges its part of the pairs; each keeps its place in the
    // whole run, so that merged shards come out in the same order.
    std::vector<std::size_t> submission_order;
    {
        std::vector<Submission> part;
        for (std::size_t i = 0; i < submissions.size(); ++i) {
            if (options.shard && !in_shard(*options.shard, submissions[i].learner, submissions[i].program->name))
                continue;
            part.push_back(std::move(submissions[i]));
            submission_order.push_back(i);
        }
        submissions = std::move(part);
    }

    auto cases_of = [&](const catalog::Program& program) {
        if (options.given_input || options.no_data_file)
            return CaseList({.id = "given", .bytes = options.input, .no_data_file = options.no_data_file});
        return CaseList(program, options.settings.seed, options.settings.generated);
    };
    if (!options.write_cases.empty()) {
        for (const Submission& submission : submissions)
            write_cases(options.write_cases, *submission.program, cases_of(*submission.program));
        return 0;
    }

    // One reference per program, shared by every learner: each input's
    // expected result is computed once for the whole class.
    std::error_code error;
    bool beside_checker = fs::equivalent(references, own_executable().parent_path(), error);
    // Each program's reference and cases are made on several threads at
    // once: a reference that reads standard input is run at a terminal for
    // its prompt, which waits for the terminal to be quiet. Every map entry
    // is there before, so that the threads only fill them in.
    std::map<const catalog::Program*, std::unique_ptr<Reference>> reference_runs;
    std::map<const catalog::Program*, std::optional<CaseList>> program_cases;
    std::vector<std::pair<const catalog::Program*, Command>> references_to_make;
    for (const Submission& submission : submissions) {
        const catalog::Program* program = submission.program;
        if (!submission.handed_in || reference_runs.contains(program)) continue;
        Command reference = resolve({(references / program->name).string()});
        if (reference.path.empty()) {
            throw UnavailableError("the suite's own " + std::string(program->name) + " is not in " +
                                   references.string() + " (--reference DIR says where it is)");
        }
        reference.beside_checker = beside_checker;
        reference_runs[program] = nullptr;
        program_cases[program] = {};
        references_to_make.emplace_back(program, std::move(reference));
    }
    parallel_for(references_to_make.size(), options.settings.jobs, [&](std::size_t i) {
        const auto& [program, reference] = references_to_make[i];
        reference_runs.at(program) = std::make_unique<Reference>(*program, reference, options.settings.limits);
        program_cases.at(program).emplace(cases_of(*program));
    });

    // Each source compiled (or its command made) once, in parallel.
    Compiler compiler(build.path(), compiler_limits(options.settings.limits));
    std::vector<std::optional<Compiled>> compiled(submissions.size());
    // A compiler's memory budget is larger than a run's: fewer at once where
    // they would not all fit.
    int compile_jobs = jobs_that_fit(options.settings.jobs, compiler_limits(options.settings.limits).memory_bytes);
    parallel_for(submissions.size(), compile_jobs, [&](std::size_t i) {
        const Submission& submission = submissions[i];
        if (submission.language)
            compiled[i] = compiler.compile(submission.copy.path, submission.copy.hash, *submission.language);
    });

    std::vector<ProgramResult> results(submissions.size());
    std::vector<Judge> judges;
    CaseLists cases;                  // of each judge: its program's, shared
    std::vector<std::size_t> judged;  // the submission of each judge
    for (std::size_t i = 0; i < submissions.size(); ++i) {
        Submission& submission = submissions[i];
        Settings settings = options.settings;
        Command candidate;
        if (!submission.handed_in) {
            results[i] = not_handed_in(std::string(submission.program->name));
        } else if (submission.suites_own) {
            results[i] = suites_own_program(std::string(submission.program->name));
        } else if (compiled[i] && !compiled[i]->ok()) {
            results[i] = not_compiled(std::string(submission.program->name),
                                      diagnostics_naming(*compiled[i], submission.candidate_file));
        } else if (compiled[i]) {
            candidate = compiled[i]->command;
            settings.limits.cpu_seconds *= compiled[i]->time_factor;
            settings.limits.wall_seconds *= compiled[i]->time_factor;
        } else {
            std::vector<std::string>& words = submission.words;
            // Every run has a working directory of its own, so a script named
            // by a relative path must still be found from there.
            if (submission.program->input == catalog::Input::data_file || sandboxed())
                for (std::size_t w = 1; w < words.size(); ++w)
                    if (words[w][0] != '-' && fs::exists(words[w])) words[w] = fs::absolute(words[w]).string();
            candidate = resolve(words);
            if (candidate.path.empty()) throw InputError("cannot find the executable " + words.front());
            if (!submission.copy.path.empty()) candidate.folder_shown = submission.copy.path.parent_path().string();
        }
        if (candidate.path.empty()) continue;
        judges.emplace_back(*reference_runs[submission.program], candidate, settings);
        cases.push_back(&*program_cases[submission.program]);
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
    Progress progress(all_cases, gathered.learners.size());
    for (std::size_t l = 0; l < cases_left.size(); ++l)
        if (cases_left[l] == 0) progress.learner_done();
    std::size_t judged_so_far = 0;
    std::optional<Points> points;
    if (!options.points.empty()) points = Points::load(options.points);
    ReportContext context{.rerun_options = rerun_options,
                          .suite_check = suite_check,
                          .settings = &options.settings,
                          .learners = gathered.learners,
                          .points = points ? &*points : nullptr,
                          .partial = options.partial,
                          .skipped = gathered.skipped,
                          .facts = run_facts(options, rerun_options)};
    // Each result in the submissions' order, as soon as it is judged.
    auto named = [&](ProgramResult&& result, std::size_t i) {
        result.learner = submissions[i].learner;
        result.candidate_file = submissions[i].candidate_file;
        result.order = submission_order[i];
        // What a run wrote naming the judge's copy of the learner's file (a
        // traceback) names the learner's file, as a compiler's messages do:
        // the copy is gone once the run is.
        if (std::string copy = submissions[i].copy.path.string(); !copy.empty())
            for (auto* cases : {&result.cases, &result.shown})
                for (CaseResult& c : *cases)
                    c.actual.error_output = replace_all(std::move(c.actual.error_output), fs::absolute(copy).string(),
                                                        result.candidate_file);
        // A rerun names the learner's file, which it takes (and compiles) again.
        if (!submissions[i].copy.path.empty() || submissions[i].suites_own)
            result.candidate = {.path = "", .argv = {fs::absolute(submissions[i].candidate_file).string()}};
        return std::move(result);
    };
    int status = write_reports(options, context, [&](const ResultSink& finished) {
        std::size_t next = 0;  // the next submission to hand over
        auto not_compiled_before = [&](std::size_t end) {
            for (; next < end; ++next) finished(named(std::move(results[next]), next));
        };
        judge_each(
            judges, cases, options.settings,
            [&](ProgramResult&& result) {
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

}  // namespace check
