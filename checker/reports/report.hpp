#pragma once

// The reports of one run: the text a person reads on the terminal, and JSON,
// JUnit XML and TAP for machines. Each case is made into one record, its
// name, title, full text and rerun command, which every writer shares; a
// writer is chosen by its format's name.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "escape.hpp"
#include "handed_in.hpp"
#include "judge.hpp"
#include "points.hpp"

namespace check {

// What a run was, shown at the head of every report, so that a grade can be
// given again and defended: who judged, when, how and which part.
struct RunFacts {
    std::string version;               // suite-check's
    std::string date;                  // UTC, as 2027-01-04T21:09:34Z
    std::string sandbox;               // the sandbox a learner's code ran in, and what it gives up
    std::vector<std::string> options;  // the options that change verdicts, as a rerun gives them
    std::string shard;                 // "K/N"; empty for a whole run
};

struct ReportContext {
    // Options a rerun needs besides the case itself ("--time-limit 1").
    std::vector<std::string> rerun_options;
    // suite-check as it was started, so that a rerun finds it again.
    std::string suite_check = "suite-check";
    const Settings* settings = nullptr;
    // Every learner of the run, those without any candidate too; empty for
    // a run without learners.
    std::vector<std::string> learners;
    const Points* points = nullptr;  // none: 1 point each
    bool partial = false;            // points in proportion to the cases passed
    // What was handed in and not judged: each report lists it.
    std::vector<SkippedFile> skipped;
    RunFacts facts;
};

// What a rerun of one case repeats of its run: the seed always, these
// options where they were given, each with its value, and these flags.
namespace rerun {
inline constexpr const char* repeated_with_values[] = {
    "--time-limit",           "--wall-time-limit", "--memory-limit",    "--stack-limit",
    "--file-size-limit",      "--process-limit",   "--open-file-limit", "--output-limit",
    "--candidate-size-limit", "--reference",       "--languages"};
inline constexpr const char* repeated_flags[] = {"--strict", "--no-sandbox"};
}  // namespace rerun

// The command that runs exactly this case again.
std::string rerun_command(const CaseResult& result, const Command& candidate, const ReportContext& context);

// Text for XML 1.0, made safe as `form` shows it (escape.hpp), whatever
// its bytes.
std::string xml_escape(const std::string& text, ShownAs form = ShownAs::text);
// A TAP description: one line, made safe as a name, with # and \ escaped.
std::string tap_escape(const std::string& text);

// Standard error as plain lines: the first ones, the last ones and how many
// between them were left out; made safe as text (escape.hpp).
std::string error_lines(const std::string& bytes, bool cut_at_capture, const std::string& indent);

// One failing case in full.
std::string case_report(const CaseResult& result, const Command& candidate, const ReportContext& context,
                        const std::string& learner = "");

// One case as every writer shows it.
struct CaseRecord {
    const CaseResult* result = nullptr;  // verdict, cause, input, outputs, standard error, time, memory
    std::string name;                    // "generated-12", "generated-12-shrunk"
    std::string title;                   // "output differs: trailing space"
    bool data_file = false;              // the input is ucenici.txt, not standard input
    std::string rerun;                   // failing cases only
    std::string text;                    // failing cases only: case_report()
};

// What a case of the suite's choice showed where the candidate chose otherwise.
struct OpenDifference {
    std::string case_id;
    Judgement strict;  // what a strict judgement would have said
};

struct ProgramRecord {
    const ProgramResult* result = nullptr;
    const ReportContext* context = nullptr;
    // Every case but the counted ones (ProgramResult::counted), then the
    // shrunk ones; once kept (kept_record()), only the shown ones.
    std::vector<CaseRecord> cases;
    std::vector<std::size_t> shown;  // in cases: one for each kind of failure
    std::size_t judged = 0;          // cases judged, shrunk ones not counted
    std::size_t failed = 0;          // of those
    std::string verdicts;            // "output differs x3, time limit x1"
    // Of the cases judged, by verdict_name(), passes too.
    std::map<std::string, std::size_t> verdict_counts;
    std::size_t open_count = 0;              // cases that differ where the choice is open
    std::vector<OpenDifference> open_first;  // the first few of them
    Verdict first_failure = Verdict::pass;   // the first failing case's, in the cases' order
    std::string first_failure_brief;         // verdict_brief() of that case, as its cell says it
    double total_seconds = 0;                // all the cases judged together
    double max_seconds = 0;
    double max_cpu_seconds = 0;
    std::size_t max_peak_memory_bytes = 0;
};

struct Report {
    std::vector<ProgramRecord> programs;  // learner by learner
    const Settings* settings = nullptr;
    const ReportContext* context = nullptr;  // the run's facts, its rerun options
    std::vector<std::string> learners;       // as the context gives them, else those of the results
    std::vector<std::string> program_names;  // every program judged for someone, in the suite's order
    const Points* points = nullptr;
    bool partial = false;
    std::vector<SkippedFile> skipped;  // as the context gives them
    RunFacts facts;                    // the context's, kept: a report may outlive its context
    // The record of `learner`'s candidate for `program`, or nullptr.
    const ProgramRecord* find(const std::string& learner, const std::string& program) const;
};

ProgramRecord make_program_record(const ProgramResult& result, const ReportContext& context);

// Every case of `program` in the cases' order, a counted one made whole
// (passing_case()) for the while `each` sees it, then the shrunk ones: what
// a format that lists every case writes. Not for a kept record.
void for_each_case(const ProgramRecord& program, const std::function<void(const CaseRecord&)>& each);

Report make_report(const std::vector<ProgramResult>& results, const ReportContext& context);

// The part of a program's result a report still needs once its every case
// has been written: the shown cases, the counts and the maxima.
ProgramResult kept_result(ProgramResult result);
// `record` over kept_result() of its result, its cases the shown ones.
ProgramRecord kept_record(ProgramRecord record, const ProgramResult& kept);

// A format that lists every case, written a program at a time as each is
// judged, so that no case waits in memory for the end of the run.
struct ProgramStream {
    std::size_t programs = 0;  // written so far
    std::size_t cases = 0;
};
struct StreamingWriter {
    // `report` holds its context and settings, no program yet.
    void (*begin)(std::ostream& out, const Report& report);
    void (*program)(std::ostream& out, const ProgramRecord& record, ProgramStream& stream);
    // `report` whole, its programs as kept_record() keeps them.
    void (*end)(std::ostream& out, const ProgramStream& stream, const Report& report);
};

struct ReportFormat {
    std::string_view name;  // as --format takes it
    // The whole report at once; for a streaming format, each program's every
    // case must still be in it.
    void (*write)(std::ostream& out, const Report& report);
    // For a format that describes one learner's submission: that learner's
    // part of the report. A class writes one such file per learner.
    void (*write_learner)(std::ostream& out, const Report& report, const std::string& learner) = nullptr;
    const StreamingWriter* streaming = nullptr;  // for a format that lists every case
};

// text, json, junit, tap, html, csv, gradescope, classroom.
const std::vector<ReportFormat>& report_formats();
// nullptr for a name that is none of them.
const ReportFormat* find_report_format(std::string_view name);

// A case as the JSON report holds it, naming its pair: a pass its input and
// figures, a failure everything any writer needs to show it again (merge.cpp
// reads it back).
nlohmann::json case_json(const CaseRecord& record, const ProgramRecord& program);

// The reports of one run written as its programs are judged: the streaming
// formats case by case, the others at the end from what each program kept.
class ReportStream {
public:
    struct Output {
        const ReportFormat* format;
        std::ostream* out;
    };
    ReportStream(const ReportContext& context, std::vector<Output> outputs);
    // `full` sees the record while it still holds every case.
    void add(ProgramResult&& result, const std::function<void(const ProgramRecord&)>& full = {});
    void finish();
    const Report& report() const { return report_; }
    bool failed() const;

private:
    const ReportContext& context_;
    std::vector<Output> outputs_;
    std::vector<ProgramStream> streams_;
    std::deque<ProgramResult> kept_;
    Report report_;
};

}  // namespace check
