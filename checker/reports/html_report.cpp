/*
 * Builds one self-contained HTML page from an HtmlClass: the run's facts, the class table, what
 * was not handed in or not judged, and a fold-out section for each failed program that has cases
 * to show. ClassTable settles its programs, totals and direction in its constructor and only then
 * draws; its cells link to the sections through ids made from the same learner and program
 * indexes. Text from the report goes through html_text or html_visible, which both escape it in
 * append_character. The page grows by appending to a string, so the order of calls is the order of
 * the markup, and write_run relies on the list that write_case has opened.
 */
#include "html_report.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "class_table.hpp"
#include "difference.hpp"
#include "escape.hpp"
#include "number_text.hpp"
#include "verdict.hpp"
#include "visible.hpp"

namespace check {

namespace {

// Appends the character at `at`, made safe (escape.hpp) and HTML-escaped,
// and returns how many bytes it took. With `marks`, in visible marks, a
// newline's mark followed by a real line break; without, as lines of text.
std::size_t append_character(std::string& out, std::string_view bytes, std::size_t at, bool marks) {
    // The character is made displayable first and escaped second, so that whatever append_shown
    // puts in its place is escaped for HTML too.
    std::string piece;
    std::size_t length = append_shown(piece, bytes, at, marks ? ShownAs::marks : ShownAs::text);
    append_markup_escaped(out, piece, Markup::html);
    if (marks && bytes[at] == '\n') out += '\n';
    return length;
}

// The part of an output shown: all of it when short, else a window that
// starts a little before `centre`, on a character's first byte.
struct Window {
    std::size_t from = 0, to = 0;
};

// A quarter of the window lies before `centre`, the rest after it. Were the window 400 bytes, a
// centre of 1000 in 5000 bytes would give 900 to 1300, and a centre at the very end 4600 to 5000,
// since the start is pulled back to keep the window full.
Window window_of(std::string_view bytes, std::size_t centre) {
    std::size_t size = bytes.size();
    if (size <= html_output_window) return {0, size};
    centre = std::min(centre, size);
    std::size_t before = html_output_window / 4;
    std::size_t from = centre > before ? centre - before : 0;
    // The subtraction cannot wrap: outputs no longer than the window have already returned.
    from = std::min(from, size - html_output_window);
    return {character_start(bytes, from), character_start(bytes, from + html_output_window)};
}

void append_cut_note(std::string& out, std::size_t bytes, const char* where) {
    out += "<span class=\"cut\">[" + std::to_string(bytes) + " bytes " + where + " not shown]</span>";
}

void append_lines_note(std::string& out, const std::string& note) {
    out += "<span class=\"cut\">" + html_text(note) + "</span>";
}

// Bytes of a long line shown around the difference's column: about what
// one side's half of the page holds, so a picture's lines seldom wrap.
constexpr std::size_t line_width = 80;

// Bytes `from` to `to` in visible marks, the character that holds `marked`
// inside <mark>.
void append_marked(std::string& out, std::string_view bytes, std::size_t from, std::size_t to,
                   std::optional<std::size_t> marked) {
    // `at` moves on by whole characters, so `from` has to be the first byte of one. A character
    // that begins before `to` is written in full.
    for (std::size_t at = from; at < to;) {
        std::string piece;
        std::size_t length = append_character(piece, bytes, at, true);
        // The difference is found byte by byte and may fall inside a character of several bytes,
        // so the whole range the character takes is compared with it.
        bool here = marked && *marked >= at && *marked < at + length;
        // The real line break is taken off the piece and put back after the mark, so that the
        // highlight covers the newline's visible mark and does not run on to the next line.
        bool line_break = piece.back() == '\n';
        if (line_break) piece.pop_back();
        out += here ? "<mark>" + piece + "</mark>" : piece;
        if (line_break) out += '\n';
        at += length;
    }
}

// The lines around `marked`, the rest counted; every long line cut to the
// same columns, so that the lines of a picture stay under one another.
// Whether the window reaches the end.
bool append_line_window(std::string& out, std::string_view bytes, std::size_t marked) {
    LineWindow window = line_window(bytes, marked);
    if (window.first > 0) append_lines_note(out, lines_before_text(window.first));
    // The column is counted in bytes from the start of the line that holds the difference.
    // `marked` may lie past the end when this output is the shorter one, hence the clamp to its
    // size.
    std::size_t column = std::min(marked, bytes.size()) - window.line_start;
    // Leaves about a third of the width before the difference. With a width of 80, a difference at
    // column 100 skips 74 bytes, and one at column 26 or less skips none.
    std::size_t skip = column > line_width / 3 ? column - line_width / 3 : 0;
    for (std::size_t start = window.from; start < window.to;) {
        // `end` is one past the line's newline. On a last line without one, find returns npos,
        // which the clamp turns into the last byte, so `end` becomes the size: in "ab\ncd" the
        // line from 3 ends at 5.
        std::size_t end = std::min(bytes.find('\n', start), bytes.size() - 1) + 1;
        if (end - start <= line_width) {
            append_marked(out, bytes, start, end, marked);
        } else {
            // A line too short for the full skip is shown by its last 80 bytes instead. With a
            // skip of 74, a line of 200 bytes shows 74 to 154 and one of 120 bytes shows 40 to
            // 120, before either end is moved to a character's first byte.
            std::size_t from = character_start(bytes, start + std::min(skip, end - start - line_width));
            std::size_t to = character_start(bytes, from + line_width);
            if (from > start) out += "<span class=\"more\">[" + std::to_string(from - start) + " more bytes]</span> ";
            append_marked(out, bytes, from, to, marked);
            // The line's newline is among the bytes cut off here and counted in the note, so a
            // plain one is added to keep the next line from joining this one.
            if (to < end)
                out += " <span class=\"more\">[" + std::to_string(end - to) + " more bytes]</span>" +
                       (bytes[end - 1] == '\n' ? "\n" : "");
        }
        start = end;
    }
    if (window.after > 0) append_lines_note(out, lines_after_text(window.after));
    return window.after == 0;
}

// A peak of 0 was never measured, as at a terminal.
std::string resources_text(double seconds, std::size_t peak_memory_bytes) {
    return seconds_text(seconds) + " s" + (peak_memory_bytes ? ", " + memory_text(peak_memory_bytes) : "");
}

// Used both for a section's id and for the link to it, so the two must pass the same numbers:
// indexes into the report's learners and programs, not positions in the drawn table. Learner 0 and
// program 2 give "cell-0-2".
std::string cell_id(std::size_t learner, std::size_t program) {
    return "cell-" + std::to_string(learner) + "-" + std::to_string(program);
}

// A position given with the case wins; otherwise it is the first byte at which the outputs part.
// The comparison stops at the end of the shorter one, so "abc" against "ab" gives 2, and equal
// outputs give their common size.
std::size_t difference_of(const HtmlCase& shown) {
    if (shown.first_difference) return *shown.first_difference;
    auto [e, a] = std::mismatch(shown.expected.begin(), shown.expected.end(), shown.actual.begin(), shown.actual.end());
    return static_cast<std::size_t>(e - shown.expected.begin());
}

// Inline: the page loads nothing from anywhere, itself included.
constexpr std::string_view style = R"(
body { font-family: system-ui, sans-serif; margin: 1.5rem; color: #1b1b1b; background: #fff; }
h1 { font-size: 1.4rem; margin: 0 0 .5rem; }
h2 { font-size: 1.15rem; margin-top: 2rem; }
.run { display: flex; flex-wrap: wrap; gap: .1rem 1.2rem; margin: 0 0 .6rem; color: #333; font-size: .9rem; }
.run div { display: flex; gap: .4rem; min-width: 0; }
.run dt { margin: 0; }
.run dd { overflow-wrap: anywhere; }
.table-box { overflow: auto; max-width: 100%; max-height: 90vh; }
table.class { border-collapse: separate; border-spacing: 0; }
table.class caption { text-align: left; padding: .3rem 0; color: #444; position: sticky; left: 0; }
.legend { color: #444; margin-bottom: .2rem; }
table.class th, table.class td { border: solid #bbb; border-width: 0 1px 1px 0; padding: .25rem .5rem; text-align: center; }
table.class tr > :first-child { border-left-width: 1px; }
table.class thead th { border-top-width: 1px; background: #f0f0f0; font-weight: 600; position: sticky; top: 0; z-index: 2; }
table.class tbody th { text-align: left; background: #f8f8f8; position: sticky; left: 0; z-index: 1; }
table.class thead th:first-child { left: 0; z-index: 3; }
th.learner, th.program { overflow-wrap: anywhere; }
th.learner { min-width: 6em; }
tbody th.program { min-width: 8em; }
th .totals { display: block; font-weight: normal; font-size: .8em; color: #333; }
td.pass { background: #d3f2d3; color: #0b4a0b; }
td.failed { background: #f8d3d0; color: #6b0d06; font-weight: 600; }
td.failed a { color: inherit; }
td.missing { background: #e8e8e8; color: #555; }
td .count, td .points { display: block; font-weight: normal; font-size: .8em; }
details.failure { border: 1px solid #d9a5a0; border-radius: 4px; margin: .6rem 0; padding: .3rem .6rem; }
details.failure > summary { cursor: pointer; font-weight: 600; }
details.failure:target, details.failure[open] { background: #fffaf9; }
.case { border-top: 1px solid #e3c4c0; margin-top: .5rem; padding-top: .3rem; }
.case h3 { font-size: 1rem; margin: .3rem 0; }
.sides { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); gap: .8rem; }
pre { background: #f6f6f6; border: 1px solid #ddd; padding: .4rem; margin: .2rem 0 .6rem; white-space: pre-wrap; word-break: break-all; font-size: .85rem; }
mark { background: #ffd84d; color: #000; outline: 2px solid #b38600; }
.cut { color: #8a5a00; font-style: italic; display: block; }
.more { color: #8a5a00; font-style: italic; }
.facts { color: #444; font-size: .9rem; }
.unclaimed { color: #444; }
.skipped, .unclaimed, summary { overflow-wrap: anywhere; }
dt { font-weight: 600; margin-top: .3rem; }
dd { margin-left: 0; }
/* A phone: the names' column narrow, so that the cells have the room; one output above the other. */
@media (max-width: 40rem) {
  body { margin: .75rem; }
  table.class th, table.class td { padding: .25rem .4rem; }
  table.class tr > :first-child { width: 6rem; min-width: 6rem; max-width: 6rem; font-size: .85rem; }
  .sides { grid-template-columns: minmax(0, 1fr); gap: 0; }
}
)";

// Opens the failure a link points at; without it a click on the summary does.
constexpr std::string_view script = R"(
function openTarget() {
  var target = document.getElementById(location.hash.slice(1));
  if (target && target.tagName === 'DETAILS') target.open = true;
}
addEventListener('hashchange', openTarget);
openTarget();
)";

// A case's input, and the one it was shrunk from.
void write_input(std::string& page, const HtmlCase& shown) {
    // Called with no mark, so html_visible shows a long input from its start and counts the rest.
    page += "<dt>" + html_text(shown.input_label) + "</dt><dd><pre class=\"input\">" + html_visible(shown.input) +
            "</pre></dd>\n";
    // The case it came from, for whoever wants to see the whole of it.
    if (!shown.shrunk_from.empty())
        page += "<dt>Shrunk from</dt><dd><details class=\"shrunk-from\"><summary>the case it came from, " +
                std::to_string(shown.shrunk_from.size()) + " bytes</summary><pre class=\"input\">" +
                html_visible(shown.shrunk_from) + "</pre></details></dd>\n";
}

// What a case that ran shows past its input: both outputs, the first
// difference, time and memory.
void write_run(std::string& page, const HtmlCase& shown) {
    std::size_t difference = difference_of(shown);
    if (!shown.status.empty()) page += "<dt>Status</dt><dd>" + html_text(shown.status) + "</dd>\n";
    // Closes the list write_case opened, because the two outputs stand side by side outside it.
    // The last line of this function opens a new one, which write_case goes on filling and closes;
    // dropping either half would leave the markup unbalanced.
    page += "</dl><div class=\"sides\">";
    // Both sides get the same byte position, so the highlights belong together. On the side that
    // ends there, the mark falls on its end.
    page += "<div><strong>Expected</strong><pre class=\"expected\">" + html_visible(shown.expected, difference) +
            "</pre></div>";
    page += "<div><strong>Actual</strong><pre class=\"actual\">" + html_visible(shown.actual, difference) +
            "</pre></div></div>\n";
    // Figures say whose they are; outputs that do not differ have no first difference.
    std::string where = shown.expected == shown.actual
                            ? std::string("The outputs are the same. ")
                            : "First difference at byte " + std::to_string(difference) + ". ";
    page += "<p class=\"facts\">" + where +
            (shown.peak_memory_bytes ? "Time and peak memory: the suite's " : "Time: the suite's ") +
            resources_text(shown.expected_seconds, shown.expected_peak_memory_bytes) + "; yours " +
            resources_text(shown.seconds, shown.peak_memory_bytes) + ".</p>\n<dl>";
}

// Writes one case into the page, with `run` choosing the parts. A case that ran has them all;
// `not_started` leaves out input and outputs but keeps standard error, and `not_run` keeps the
// input alone. The heading and the command to run it again are there in each state.
void write_case(std::string& page, const HtmlCase& shown) {
    page += "<section class=\"case\"><h3>" + html_text(shown.case_id) + ": " + html_text(shown.verdict);
    if (!shown.cause.empty()) page += " — " + html_text(shown.cause);
    page += "</h3>\n<dl>";
    // A shrunk case's name is its original's, which the shrinking may have taken apart.
    if (!shown.exercises.empty())
        page += std::string(shown.shrunk_from.empty() ? "<dt>Exercises</dt><dd>"
                                                      : "<dt>Exercised before shrinking</dt><dd>") +
                html_text(shown.exercises) + "</dd>\n";
    if (shown.run != HtmlRun::not_started) write_input(page, shown);
    if (shown.run == HtmlRun::ran) write_run(page, shown);
    // A case not run has no outputs, nor any standard error: the heading says why.
    if (shown.run != HtmlRun::not_run) {
        page += "<dt>Standard error</dt><dd>";
        if (shown.standard_error.empty()) {
            page += "<p class=\"facts\">(empty)</p>";
        } else {
            // Centred on 0, the window starts at the first byte, so only its end is needed for the
            // cut.
            Window window = window_of(shown.standard_error, 0);
            page += "<pre class=\"stderr\">" + html_text(shown.standard_error.substr(0, window.to));
            if (window.to < shown.standard_error.size())
                append_cut_note(page, shown.standard_error.size() - window.to, "after");
            page += "</pre>";
        }
        page += "</dd>\n";
    }
    page += "<dt>Run it again</dt><dd><pre class=\"rerun\"><code>" + html_text(shown.rerun) +
            "</code></pre></dd></dl></section>\n";
}

// About the characters of the table's text that a 1400-pixel-wide screen
// shows, padding included; past it the headings wrap at their hyphens first.
constexpr std::size_t html_table_characters = 140;

// A type of this file's own, apart from the LearnerTotals in class_reports.hpp. Including that
// header here would make the name ambiguous in html_report, which lies outside the unnamed
// namespace.
struct LearnerTotals {
    std::size_t programs_passed = 0, handed_in = 0, cases_passed = 0, cases_total = 0;
    double points = 0, max_points = 0;  // over every program, those not handed in too
};

// "3 / 5": a cell's points, as a gradebook writes them.
std::string points_text(double points, double max_points) {
    return number_text(points) + " / " + number_text(max_points);
}

// The class's table: the programs it shows, which way it lies, and each
// learner's totals, which go beside the learner's name so that they stay in
// sight with it.
class ClassTable {
public:
    explicit ClassTable(const HtmlClass& report);
    std::string html() const;

    // Indexes into the report's programs, in the report's order. Together with `unclaimed` they
    // hold each program once, and only these get a row or column.
    std::vector<std::size_t> programs;   // someone handed each in
    std::vector<std::size_t> unclaimed;  // nobody did
    std::vector<LearnerTotals> totals;   // by learner

private:
    const HtmlCell& cell(std::size_t learner, std::size_t program) const;
    std::string learner_heading(std::size_t learner, const char* scope) const;
    std::string program_heading(std::size_t program, const char* scope) const;
    std::string cell_html(std::size_t learner, std::size_t program) const;

    // A reference, not a copy: the HtmlClass has to outlive the table.
    const HtmlClass& report;
    bool rows_are_learners = true;
};

// Splits the programs first, because the direction of the table depends on the names of those it
// will show. Calling cell() from the body is sound, since the `report` member is bound before the
// body starts.
ClassTable::ClassTable(const HtmlClass& report) : report(report) {
    for (std::size_t p = 0; p < report.programs.size(); ++p) {
        bool handed_in = false;
        for (std::size_t l = 0; l < report.learners.size(); ++l)
            handed_in = handed_in || cell(l, p).state != HtmlCellState::missing;
        (handed_in ? programs : unclaimed).push_back(p);
    }
    std::vector<std::string> learner_names, program_names;
    for (const HtmlLearner& learner : report.learners) {
        learner_names.push_back(learner.name);
        LearnerTotals& sum = totals.emplace_back();
        // Runs over all of the learner's cells, also those of programs nobody handed in, so their
        // worth still counts in `max_points` although the table has no column for them.
        for (const HtmlCell& c : learner.cells) {
            sum.programs_passed += c.state == HtmlCellState::pass;
            sum.handed_in += c.state != HtmlCellState::missing;
            sum.cases_passed += c.cases_passed;
            sum.cases_total += c.cases_total;
            sum.points += c.points;
            sum.max_points += c.max_points;
        }
    }
    for (std::size_t p : programs) program_names.push_back(report.programs[p]);
    // With learner names of up to 7 characters and program names of up to 8, each program takes 10
    // characters beside the first 7. Thirteen programs make 137 and fit in 140; fourteen make 147,
    // and with five learners the table turns, as that way it takes only 57 if the program names
    // are no longer than 7.
    rows_are_learners = class_rows_are_learners(learner_names, program_names, html_table_characters);
}

// A row may hold fewer cells than there are programs; the rest read as a default cell, the state
// html_class leaves for a program not handed in. That cell is static so that the returned
// reference stays valid.
const HtmlCell& ClassTable::cell(std::size_t learner, std::size_t program) const {
    static const HtmlCell none;
    const std::vector<HtmlCell>& cells = report.learners[learner].cells;
    return program < cells.size() ? cells[program] : none;
}

std::string ClassTable::learner_heading(std::size_t learner, const char* scope) const {
    const LearnerTotals& sum = totals[learner];
    return std::string("<th scope=\"") + scope + "\" class=\"learner\">" + html_text(report.learners[learner].name) +
           "<span class=\"totals\">" + std::to_string(sum.programs_passed) + " of " + std::to_string(sum.handed_in) +
           " handed in pass</span><span class=\"totals\">" + std::to_string(sum.cases_passed) + " of " +
           std::to_string(sum.cases_total) + " cases</span><span class=\"totals points\">" + number_text(sum.points) +
           " of " + number_text(sum.max_points) + " points</span></th>";
}

std::string ClassTable::program_heading(std::size_t program, const char* scope) const {
    return std::string("<th scope=\"") + scope + "\" class=\"program\">" + html_text(report.programs[program]) +
           "</th>";
}

// Takes report indexes, whichever way the table lies. A missing cell has no count of cases, but
// shows its points when the report asks for points in cells.
std::string ClassTable::cell_html(std::size_t learner, std::size_t program) const {
    const HtmlCell& c = cell(learner, program);
    std::string points =
        report.points_in_cells ? "<span class=\"points\">" + points_text(c.points, c.max_points) + "</span>" : "";
    std::string count = "<span class=\"count\">" + std::to_string(c.cases_passed) + "/" +
                        std::to_string(c.cases_total) + "</span>" + points;
    switch (c.state) {
        case HtmlCellState::pass:
            return "<td class=\"pass\">pass" + count + "</td>";
        case HtmlCellState::failed: {
            std::string name = html_text(c.verdict.empty() ? std::string("failed") : c.verdict);
            // Linked only when there are cases to show, the condition under which html_report
            // writes the section the link leads to.
            if (!c.shown.empty()) name = "<a href=\"#" + cell_id(learner, program) + "\">" + name + "</a>";
            return "<td class=\"failed\">" + name + count + "</td>";
        }
        case HtmlCellState::missing:
            break;
    }
    return "<td class=\"missing\" title=\"no candidate\">-" + points + "</td>";
}

std::string ClassTable::html() const {
    std::size_t rows = rows_are_learners ? report.learners.size() : programs.size();
    std::size_t columns = rows_are_learners ? programs.size() : report.learners.size();
    // For a program, `index` is a position in `programs` and is turned into the report's own index
    // here. Learners are all shown, so theirs needs no turning.
    auto heading = [&](bool learner, std::size_t index, const char* scope) {
        return learner ? learner_heading(index, scope) : program_heading(programs[index], scope);
    };
    std::string table =
        // The legend is a paragraph rather than the caption, which is only as wide as the table.
        "<p class=\"legend\" id=\"legend\">Each learner's result per program: pass, a failed program's "
        "verdict and cause in a few words (a link to its cases), or - where no candidate was handed in; cases passed "
        "of all under it" +
        std::string(report.points_in_cells ? ", then the points scored of the program's worth" : "") +
        ". Beside each learner's name, how many of the programs handed in pass, the cases passed and the points "
        "scored of all the programs' worth.</p>\n"
        "<div class=\"table-box\">\n<table class=\"class\" aria-describedby=\"legend\">\n<caption>Results by learner "
        "and program</caption>\n"
        "<thead><tr><th scope=\"col\">";
    table += rows_are_learners ? "Learner" : "Program";
    table += "</th>";
    // The headings across the top are of the kind that the rows are not, hence the negation.
    for (std::size_t c = 0; c < columns; ++c) table += heading(!rows_are_learners, c, "col");
    table += "</tr></thead>\n<tbody>\n";
    for (std::size_t r = 0; r < rows; ++r) {
        table += "<tr>" + heading(rows_are_learners, r, "row");
        // Only the program's position goes through `programs`, and it is the column or the row
        // depending on the direction; cell_html takes the learner first in both.
        for (std::size_t c = 0; c < columns; ++c)
            table += rows_are_learners ? cell_html(r, programs[c]) : cell_html(c, programs[r]);
        table += "</tr>\n";
    }
    return table + "</tbody>\n</table>\n</div>\n";
}

}  // namespace

std::string html_text(const std::string& bytes) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) at += append_character(out, bytes, at, false);
    return out;
}

// Shows bytes in visible marks, cut when long, with a note on how they end. An empty output has no
// character to highlight, so the word standing for it is marked instead. The note at the end is
// written only when the end itself is in view.
std::string html_visible(const std::string& bytes, std::optional<std::size_t> marked) {
    if (bytes.empty()) return marked ? "<mark>(empty)</mark>" : "(empty)";
    std::string out;
    // Around a difference, a window of lines; else the start, by bytes.
    if (marked) {
        if (!append_line_window(out, bytes, *marked)) return out;
    } else {
        Window window = window_of(bytes, 0);
        append_marked(out, bytes, 0, window.to, marked);
        if (window.to < bytes.size()) {
            append_cut_note(out, bytes.size() - window.to, "after");
            return out;
        }
    }
    // A difference at or past the size means this output stopped while the other went on, or that
    // both are equal. No character holds it, so the mark goes on the end.
    bool at_end = marked && *marked >= bytes.size();
    // For "a\n" against "a\nb" the difference is at 2: the first side ends in a marked "(end)",
    // the second marks its "b" and then gets the unmarked note that the final newline is absent. A
    // final newline with no difference at the end adds nothing.
    std::string end =
        bytes.back() == '\n' ? std::string(at_end ? "(end)" : "") : std::string(visible::no_final_newline);
    out += at_end ? "<mark>" + end + "</mark>" : end;
    return out;
}

std::string html_report(const HtmlClass& report) {
    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The policy lets only inline styles and scripts work. A stylesheet, font or image added by
    // address would be blocked by the browser, so additions to the page have to be inline as well.
    page +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + html_text(report.title) + "</title>\n<style>";
    page += style;
    page += "</style>\n</head>\n<body>\n<h1>" + html_text(report.title) + "</h1>\n";
    if (!report.facts.empty()) {
        page += "<dl class=\"run\">";
        for (const HtmlFact& fact : report.facts)
            page += "<div><dt>" + html_text(fact.name) + "</dt><dd>" + html_text(fact.value) + "</dd></div>";
        page += "</dl>\n";
    }

    ClassTable table(report);
    std::size_t cells_passed = 0, cells_handed_in = 0;
    // Summed over the learners' totals, so a program handed in by three learners counts three
    // times. class_summary takes this from learners times programs, unsigned; html_class gives
    // each learner one cell per program, which keeps the product from being the smaller.
    for (const LearnerTotals& totals : table.totals) {
        cells_passed += totals.programs_passed;
        cells_handed_in += totals.handed_in;
    }
    page += "<p class=\"facts\">" +
            class_summary(report.learners.size(), report.programs.size(), cells_passed, cells_handed_in) + ".</p>\n";
    page += table.html();
    if (!table.unclaimed.empty()) {
        page += "<p class=\"unclaimed\">Not handed in by anyone: ";
        for (std::size_t i = 0; i < table.unclaimed.size(); ++i)
            page += (i ? ", " : "") + html_text(report.programs[table.unclaimed[i]]);
        page += ".</p>\n";
    }
    if (!report.skipped.empty()) {
        page += "<h2>Not judged</h2>\n<ul class=\"skipped\">\n";
        for (const HtmlSkipped& skipped : report.skipped)
            page += "<li><code>" + html_text(skipped.file) + "</code>: " + html_text(skipped.reason) + "</li>\n";
        page += "</ul>\n";
    }

    // Collected apart from the page, so that the heading and the legend of marks are written
    // before them, and only when there is at least one section.
    std::string failures;
    for (std::size_t l = 0; l < report.learners.size(); ++l) {
        const HtmlLearner& learner = report.learners[l];
        for (std::size_t p = 0; p < learner.cells.size(); ++p) {
            const HtmlCell& cell = learner.cells[p];
            // Must stay the same test as the one for the link in cell_html: a looser one there
            // would leave links that lead nowhere.
            if (cell.state != HtmlCellState::failed || cell.shown.empty()) continue;
            // A row with more cells than the report has programs names the extra ones by their
            // position, counted from one.
            std::string program = p < report.programs.size() ? report.programs[p] : std::to_string(p + 1);
            failures += "<details class=\"failure\" id=\"" + cell_id(l, p) + "\"><summary>" + html_text(learner.name) +
                        ", " + html_text(program) + ": " + html_text(cell.verdict) + " (" +
                        std::to_string(cell.cases_passed) + " of " + std::to_string(cell.cases_total) +
                        " cases passed)</summary>\n";
            for (const HtmlCase& shown : cell.shown) write_case(failures, shown);
            failures += "</details>\n";
        }
    }
    // The marks are read once for every case below.
    if (!failures.empty())
        page +=
            "<h2>Failed programs</h2>\n<p class=\"legend facts\">" + html_text(marks_legend()) + "</p>\n" + failures;
    // The script comes last because it calls openTarget at once, and the sections must already be
    // in the document for the one named in the address to be found and opened.
    page += "<script>";
    page += script;
    page += "</script>\n</body>\n</html>\n";
    return page;
}

void write_html(std::ostream& out, const HtmlClass& report) {
    // The page is built whole in memory before anything goes to `out`, so an exception while
    // building it leaves the stream untouched.
    out << html_report(report);
}

}  // namespace check
