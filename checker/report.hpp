#pragma once

// The reports of one run: the text a person reads on the terminal, and JSON,
// JUnit XML and TAP for machines, all from the same results.

#include <ostream>
#include <string>
#include <vector>

#include "judge.hpp"

namespace check {

struct ReportContext {
    // Options a rerun needs besides the case itself ("--time-limit 1").
    std::vector<std::string> rerun_options;
    const Settings* settings = nullptr;
};

// A word as a POSIX shell reads it back unchanged: bare, '...' or $'...'.
std::string shell_quote(const std::string& word);
// The command that runs exactly this case again.
std::string rerun_command(const CaseResult& result, const Command& candidate, const ReportContext& context);

std::string xml_escape(const std::string& text);
// A TAP description: one line, with # and \ escaped.
std::string tap_escape(const std::string& text);

// One failing case in full.
std::string case_report(const CaseResult& result, const Command& candidate, const ReportContext& context);

void write_text(std::ostream& out, const std::vector<ProgramResult>& results, const ReportContext& context);
void write_json(std::ostream& out, const std::vector<ProgramResult>& results, const ReportContext& context);
void write_junit(std::ostream& out, const std::vector<ProgramResult>& results, const ReportContext& context);
void write_tap(std::ostream& out, const std::vector<ProgramResult>& results, const ReportContext& context);

}  // namespace check
