/*
 * Builds the text and behaviour of suite-check's command line around CLI11, and holds the merge
 * and bundle subcommands. Each row of the table in subcommands() carries the function that runs
 * it, and the two commands read their summaries back from that table by position. Both go the same
 * way: they register options into local variables, parse, hand a parse error to parse_failure, and
 * do the work inside reporting_failures, which turns an exception into a message and an exit
 * status. merge reads the JSON reports into one run and passes its results to write_reports, while
 * bundle checks the assignment before it writes anything.
 */
#include "command_line.hpp"

#include <fstream>
#include <iostream>

#include "bundles.hpp"
#include "candidates.hpp"
#include "escape.hpp"
#include "exit_status.hpp"
#include "merge.hpp"
#include "points.hpp"
#include "report.hpp"
#include "subcommands.hpp"

#include "class_run.hpp"

namespace check {

// The options keep references into `options`, so that object must outlive the parse of `app`.
void add_report_options(CLI::App& app, RunOptions& options) {
    std::vector<std::string> format_names;
    // The accepted names come from report_formats(), the list help_text also prints, so a new
    // format is accepted and documented together.
    for (const ReportFormat& format : report_formats()) format_names.emplace_back(format.name);
    // Its values are in its help already: the check adds no second list.
    add_option(app, options::named("--format"), options.format)->check(CLI::IsMember(format_names).description(""));
    // CLI11 lets an option bound to a vector take several values in a row. With one value per
    // --report, `merge --report all.html a.json b.json` leaves a.json and b.json as the shards'
    // files; a further report needs its own --report.
    add_option(app, options::named("--report"), options.reports)->allow_extra_args(false);
    add_option(app, options::named("--keep"), options.keep);
    add_option(app, options::named("--points"), options.points);
    add_option(app, options::named("--partial"), options.partial);
}

// Both arguments go unused: the program's name is part of the text, and the uses come from
// options::uses.
std::string HelpFormatter::make_usage(const CLI::App*, std::string) const {
    std::string text = "Uses:\n";
    for (const options::Use& use : options::uses)
        text += "  suite-check " + std::string(use.words) + "\n      " + std::string(use.meaning) + "\n";
    return text + "\n" + std::string(options::handed_in) + "\n";
}

std::string help_footer() {
    std::string text = "Subcommands:\n";
    // Walks the same rows that run the subcommands, so a new row is listed here without another
    // edit. The two bundle rows give two entries.
    for (const Subcommand& subcommand : subcommands())
        text += "  suite-check " + std::string(subcommand.name) + " " + std::string(subcommand.words) + "\n      " +
                std::string(subcommand.summary) + "\n";
    text += "\nExit status:\n";
    for (const exit_status::Meaning& meaning : exit_status::meanings)
        text += "  " + std::to_string(meaning.status) + "  " + std::string(meaning.meaning) + "\n";
    text += "  " + std::to_string(exit_status::signalled) + "+N  ended by signal N\n";
    return text + "\n" + std::string(options::failures_shown);
}

// CLI11 throws for --help and --version as well, with exit code 0. app.exit prints the help or the
// message and returns the error's own code; any code but 0 becomes the one usage status, so
// CLI11's numbering never reaches the caller.
int parse_failure(const CLI::App& app, const CLI::ParseError& error) {
    int status = app.exit(error);
    return status == 0 ? exit_status::passed : exit_status::usage;
}

// Only exceptions derived from std::exception are caught; anything else passes through. The
// message may quote a file name or a file's contents, so it goes through shown() before it reaches
// the terminal.
int reporting_failures(std::string_view who, const std::function<int()>& job) {
    try {
        return job();
    } catch (const std::exception& error) {
        std::cerr << who << ": " << shown(error.what(), ShownAs::text) << "\n";
        return exit_status::of(error);
    }
}

namespace {

// suite-check merge FILE...: the JSON reports of a run's shards as one report.
int merge_command(int argc, char** argv) {
    RunOptions options;
    std::vector<std::string> files;
    // Relies on merge being the first row of subcommands().
    const Subcommand& merge = subcommands().front();
    CLI::App app{std::string(merge.summary), "suite-check merge"};
    app.add_option("files", files, "the shards' JSON reports")->required()->check(CLI::ExistingFile);
    add_report_options(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return parse_failure(app, error);
    }
    return reporting_failures("suite-check merge", [&] {
        MergedRun run;
        for (const std::string& file : files) {
            // Binary mode hands the reader the file's bytes with no newline translation.
            // ExistingFile was checked while parsing, but the file may still be unreadable or gone
            // by now, hence the test of the stream.
            std::ifstream in(file, std::ios::binary);
            if (!in) throw exit_status::InputError("cannot read " + file);
            read_json_report(in, file, run);
        }
        // Called once, after the last file has been read into `run`; everything below uses the
        // finished run.
        finish_merge(run);
        // The reports must describe the limits and seed the shards ran with, not this process's
        // defaults, so the run's values replace them before the context points at these settings.
        options.settings.limits.output_bytes = run.output_limit_bytes;
        if (run.seed) options.settings.seed = *run.seed;
        std::optional<Points> points;
        if (!options.points.empty()) points = Points::load(options.points);
        ReportContext context{.rerun_options = run.rerun_options,
                              .suite_check = run.suite_check,
                              // Parts without a case name no seed, and no case report needs the settings.
                              .settings = run.seed ? &options.settings : nullptr,
                              .learners = run.learners,
                              .points = points ? &*points : nullptr,
                              .partial = options.partial,
                              .skipped = run.skipped,
                              .facts = run.facts};
        // Adds learners known only from their results, once each and in the order they first
        // appear: learners {a} with results of b, a, b become {a, b}. This must come before
        // write_reports, since the sink below moves the results out of `run`.
        for (const ProgramResult& result : run.results)
            if (std::find(context.learners.begin(), context.learners.end(), result.learner) == context.learners.end())
                context.learners.push_back(result.learner);
        // The context holds pointers to `options.settings` and `points`, both of which live until
        // this call returns.
        return write_reports(options, context, [&](const ResultSink& finished) {
            for (ProgramResult& result : run.results) finished(std::move(result));
        });
    });
}

// suite-check bundle gradescope FILE.zip | classroom DIR, with the
// assignment's programs, points and cases.
int bundle_command(int argc, char** argv) {
    CLI::App app{"writes what a teaching platform grades with", "suite-check bundle"};
    // Exactly one subcommand is required, which is why the code below can take "not gradescope" to
    // mean classroom.
    app.require_subcommand(1);
    std::string zip, folder, programs, points;
    std::size_t cases = 0;
    // Takes its summary from row 1 of subcommands(), and classroom from row 2; reordering the
    // table would swap or misplace these texts.
    CLI::App* gradescope = app.add_subcommand("gradescope", std::string(subcommands()[1].summary));
    gradescope->add_option("file", zip, "the autograder's zip, made or replaced")->required();
    CLI::App* classroom = app.add_subcommand("classroom", std::string(subcommands()[2].summary));
    classroom->add_option("folder", folder, "the template repository's folder, made where missing")->required();
    // Both subcommands register the same options into the same variables. The two --cases options
    // are kept so that their counts can tell whether it was given.
    std::vector<CLI::Option*> cases_options;
    for (CLI::App* kind : {gradescope, classroom}) {
        add_option(*kind, options::named("--programs"), programs)->required();
        add_option(*kind, options::named("--points"), points)->check(CLI::ExistingFile);
        cases_options.push_back(add_option(*kind, options::named("--cases"), cases)->check(CLI::NonNegativeNumber));
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return parse_failure(app, error);
    }
    return reporting_failures("suite-check bundle", [&] {
        // The program list and the points file are dealt with before either bundle is written, so
        // an exception from them ends the command before the zip or folder is touched.
        Assignment assignment{.programs = assignment_programs(programs), .points = points, .cases = std::nullopt};
        // Looks at the count and not the value, because --cases 0 is a valid request: it is stored
        // as 0, while a missing --cases leaves nullopt.
        for (CLI::Option* given : cases_options)
            if (given->count()) assignment.cases = cases;
        // A points file is read here, so that a fault in it is found now, not where learners are graded.
        if (!points.empty()) Points::load(points);
        if (gradescope->parsed()) {
            write_gradescope_bundle(zip, assignment);
            std::cout << "wrote " << shown_name(zip) << ": upload it as the autograder of a Gradescope assignment\n";
        } else {
            write_classroom_bundle(folder, assignment);
            std::cout << "wrote " << shown_name(folder)
                      << "/.github/workflows/suite-check.yml and the sources it builds, in " << shown_name(folder)
                      << "/.suite-check: commit both to the assignment's template repository\n";
        }
        return 0;
    });
}

}  // namespace

// The order of the rows matters beyond --help: merge_command and bundle_command index them. The
// table is static, so the returned span stays valid after the call.
std::span<const Subcommand> subcommands() {
    static constexpr Subcommand table[] = {
        {"merge", "FILE... [--format F] [--report FILE] [--keep DIR] [--points FILE] [--partial]",
         "joins the JSON reports of the shards of one run (--shard K/N) into one report, in any format, as one run "
         "over all the pairs would have written it",
         merge_command},
        {"bundle", "gradescope FILE.zip --programs LIST [--points FILE] [--cases N]",
         "writes a Gradescope autograder: setup.sh installs the packages the suite needs and builds it from the "
         "sources the zip carries, run_autograder judges /autograder/submission with the assignment's programs and "
         "writes /autograder/results/results.json in every case",
         bundle_command},
        {"bundle", "classroom DIR --programs LIST [--points FILE] [--cases N]",
         "writes a GitHub Classroom workflow, DIR/.github/workflows/suite-check.yml, and the sources it builds, "
         "DIR/.suite-check: it installs, builds (cached), judges the repository's files with the assignment's "
         "programs and hands the result to the reporter",
         bundle_command},
    };
    return table;
}

}  // namespace check
