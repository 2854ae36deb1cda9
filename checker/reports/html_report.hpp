#pragma once

// The class report as one self-contained HTML page: a table of learners and
// programs, and each failing cell's shown cases with their outputs in visible
// marks and the first difference marked. A pure writer over a structure of
// its own, filled from the judged results by the caller.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace check {

// How far a case went, and so what of it there is to show.
enum class HtmlRun {
    ran,          // its input, both outputs, the statuses, time and memory
    not_started,  // the candidate never ran (its source did not compile): only its standard error, the compiler's
    not_run,      // left out after the candidate's time limits: only its input, to run it again
};

struct HtmlCase {
    std::string case_id;                // "case 17", "shrunk from case 17"
    std::string verdict;                // "output differs"
    std::string cause;                  // "missing final newline"; may be empty
    std::string exercises;              // what the case exercises: "the largest int"; may be empty
    std::string input_label = "input";  // "ucenici.txt" for the program that reads that file
    std::string input;
    std::string shrunk_from;  // the input of the case it was shrunk from; empty for none
    std::string status;       // both runs': "expected exit status 1, actual exit status 0"; empty for none
    std::string expected;
    std::string actual;
    // Byte offset of the first difference between expected and actual; when
    // unset, the first byte where they differ.
    std::optional<std::size_t> first_difference;
    std::string standard_error;
    std::string rerun;   // a shell command that runs the case again
    double seconds = 0;  // the candidate's
    std::size_t peak_memory_bytes = 0;
    double expected_seconds = 0;  // the suite's own program's
    std::size_t expected_peak_memory_bytes = 0;
    HtmlRun run = HtmlRun::ran;
};

enum class HtmlCellState { pass, failed, missing };

struct HtmlCell {
    HtmlCellState state = HtmlCellState::missing;
    std::string verdict;  // a failed cell's verdict and cause in a few words: "output: other text"
    std::size_t cases_passed = 0;
    std::size_t cases_total = 0;
    std::vector<HtmlCase> shown;
    double points = 0;      // scored
    double max_points = 1;  // the program's worth; a missing program's too
};

struct HtmlLearner {
    std::string name;
    std::vector<HtmlCell> cells;  // one per program, in the class's order
};

// A file handed in and not judged.
struct HtmlSkipped {
    std::string file;  // "ana/greeting.sh"
    std::string reason;
};

// A fact of the run, at the page's head: "seed" and its value.
struct HtmlFact {
    std::string name;
    std::string value;
};

struct HtmlClass {
    std::string title;
    std::vector<std::string> programs;
    std::vector<HtmlLearner> learners;
    std::vector<HtmlSkipped> skipped;  // listed below the table
    std::vector<HtmlFact> facts = {};  // what the run was, so that a grade can be given again and defended
    // The programs' worths were given: each cell says its points, not only
    // each learner's total.
    bool points_in_cells = false;
};

// Text longer than this is cut after it; around a difference an output is a
// window of lines instead, as in the text report (difference.hpp).
inline constexpr std::size_t html_output_window = 4096;

void write_html(std::ostream& out, const HtmlClass& report);
std::string html_report(const HtmlClass& report);

// Text for a page: HTML-escaped, valid UTF-8 kept, other bytes as \xNN.
std::string html_text(const std::string& bytes);
// Bytes in visible marks, HTML-escaped, the byte at `marked` (or the end, when
// `marked` is the size) inside <mark> and the lines around it.
std::string html_visible(const std::string& bytes, std::optional<std::size_t> marked = std::nullopt);

}  // namespace check
