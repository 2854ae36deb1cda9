#pragma once

// The reports of one run: the text a person reads on the terminal, and JSON,
// JUnit XML and TAP for machines. Each case is made into one record, its
// name, title, full text and rerun command, which every writer shares; a
// writer is chosen by its format's name.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "judge.hpp"
#include "points.hpp"

namespace check {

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
};

// A word as a POSIX shell reads it back unchanged: bare, '...' or $'...'.
std::string shell_quote(const std::string& word);
// The command that runs exactly this case again.
std::string rerun_command(const CaseResult& result, const Command& candidate, const ReportContext& context);

std::string xml_escape(const std::string& text);
// A TAP description: one line, with # and \ escaped.
std::string tap_escape(const std::string& text);

// Standard error as plain lines: the first ones, the last ones and how many
// between them were left out; control bytes as \xNN.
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

struct ProgramRecord {
    const ProgramResult* result = nullptr;
    std::vector<CaseRecord> cases;   // every case, then the shrunk ones
    std::vector<std::size_t> shown;  // in cases: one for each kind of failure
    std::size_t failed = 0;          // of the cases judged, shrunk ones not counted
    double max_seconds = 0;
    double max_cpu_seconds = 0;
    std::size_t max_peak_memory_bytes = 0;
};

struct Report {
    std::vector<ProgramRecord> programs;  // learner by learner
    const Settings* settings = nullptr;
    std::vector<std::string> learners;      // as the context gives them, else those of the results
    std::vector<std::string> program_names; // every program judged for someone, in the suite's order
    const Points* points = nullptr;
    bool partial = false;
    // The record of `learner`'s candidate for `program`, or nullptr.
    const ProgramRecord* find(const std::string& learner, const std::string& program) const;
};

// "pass", or a verdict's short name ("output", "crash", "compile"), as a
// class table's cell shows it.
std::string verdict_short_name(Verdict verdict);

Report make_report(const std::vector<ProgramResult>& results, const ReportContext& context);

struct ReportFormat {
    std::string_view name;  // as --format takes it
    void (*write)(std::ostream& out, const Report& report);
    // For a format that describes one learner's submission: that learner's
    // part of the report. A class writes one such file per learner.
    void (*write_learner)(std::ostream& out, const Report& report, const std::string& learner) = nullptr;
};

// text, json, junit, tap, html, gradescope, classroom.
const std::vector<ReportFormat>& report_formats();
// nullptr for a name that is none of them.
const ReportFormat* find_report_format(std::string_view name);

}  // namespace check
