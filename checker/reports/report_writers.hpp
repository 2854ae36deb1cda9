#pragma once

// The writers behind the registry of formats (report.cpp), a file each, and
// the pieces of text more than one of them writes.

#include <ostream>
#include <string>
#include <vector>

#include "report.hpp"

namespace check {

void write_text_report(std::ostream& out, const Report& report);  // text_report.cpp
extern const StreamingWriter json_writer;                         // json_report.cpp
extern const StreamingWriter junit_writer;                        // junit_report.cpp
extern const StreamingWriter tap_writer;                          // tap_report.cpp

// "ana " before a line about ana's candidate, made safe as a name; nothing
// for a run without learners.
std::string learner_prefix(const std::string& learner);
std::vector<std::string> lines_of(const std::string& text);
// "output differs: trailing space"
std::string case_title(const CaseResult& result);
// The program reads its input from ucenici.txt, not standard input.
bool reads_data_file(const CaseResult& result);
// What a case's input is called: "input", "ucenici.txt" for the program that
// reads that file, "typed at a terminal, a line at a time".
std::string input_label(const CaseResult& result);
// Both runs' statuses: "exit status 0 on both sides", "expected exit status
// 1, actual signal SIGSEGV"; empty where there are none to compare, at a
// terminal or at the time limit.
std::string status_line(const CaseResult& result);

}  // namespace check
