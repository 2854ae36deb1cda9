/*
 * Turns judged program results into the checker's reports. make_program_record builds one record
 * per program, with the totals and the finished text of its failing cases, and the text, JSON,
 * JUnit and TAP writers print from such records. Two paths lead there: make_report takes results
 * that are all at hand, while ReportStream hands each full record to the streaming formats as it
 * comes, cuts it down to its shown cases, and writes the other formats in finish. Records point at
 * their results and context instead of holding them, so whatever they point at has to stay in
 * place as long as they are read.
 */
#include "report.hpp"

#include <algorithm>
#include <iomanip>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "class_reports.hpp"
#include "difference.hpp"
#include "json_forms.hpp"

namespace check {

namespace {

constexpr std::size_t partial_output_shown = 400;  // bytes of a stopped run's output
constexpr std::size_t shrunk_from_shown = 300;     // bytes of the input a shown case was shrunk from
constexpr std::size_t error_lines_shown = 10;      // lines of standard error, when that is all
constexpr std::size_t error_line_width = 200;      // bytes of one line of standard error
constexpr std::size_t open_differences_shown = 3;  // named in the text report; the rest counted

// A program the catalog does not know gives false, so its case is labelled as having plain input.
bool data_file(const CaseResult& result) {
    const catalog::Program* program = catalog::lookup(result.program);
    return program && program->input == catalog::Input::data_file;
}

std::string title(const CaseResult& result) {
    std::string text = verdict_name(result.judgement.verdict);
    if (!result.judgement.cause.empty()) text += ": " + result.judgement.cause;
    return text;
}

// Keeps the end of a long output, where bytes_from keeps what follows an offset. For 1000 bytes
// `from` starts as 600, character_start puts it on a character's first byte, and the note gives
// the count really left out.
std::string shown_bytes(const std::string& bytes, const std::string& indent) {
    if (bytes.size() <= partial_output_shown) return visible_text(bytes, indent);
    std::size_t from = character_start(bytes, bytes.size() - partial_output_shown);
    return visible_text(bytes.substr(from), indent) + "\n" + indent + "(the first " + std::to_string(from) +
           " bytes not shown)";
}

// `bytes` from `from` (a character's first byte) on, as much as
// partial_output_shown, and what is left out.
std::string bytes_from(const std::string& bytes, std::size_t from, const std::string& indent) {
    // Offset 0 passes even for empty bytes, which visible_text then lays out. A later offset at or
    // past the end is answered here, since substr throws when its start lies past the end.
    if (from > 0 && from >= bytes.size()) return "(nothing from there)";
    // The end is put on a character's first byte too, so that no multi-byte character is split.
    // With 1000 bytes and `from` 100, `to` is 500 if a character starts there, and the note counts
    // the 500 bytes after it.
    std::size_t to = character_start(bytes, std::min(bytes.size(), from + partial_output_shown));
    std::string text = visible_text(bytes.substr(from, to - from), indent);
    if (to < bytes.size()) text += "\n" + indent + "(" + std::to_string(bytes.size() - to) + " bytes after not shown)";
    return text;
}

std::string seconds_text(double seconds) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << seconds;
    return out.str();
}

std::string resources_text(const Outcome& outcome) {
    return seconds_text(outcome.seconds) + " s (CPU " + seconds_text(outcome.cpu_seconds) + " s), " +
           memory_text(outcome.peak_memory_bytes);
}

// How a run ended; one stopped by the checker has no status of its own.
std::string ended_text(const Outcome& outcome) {
    // The limits are asked before the status, and the time limit first, so a run marked with both
    // is reported as out of time.
    if (outcome.timed_out) return "stopped at the time limit";
    if (outcome.output_limited) return "stopped at the output limit";
    return status_text(outcome);
}

// Counts failing cases by verdict name. The map sorts the names, so the text does not depend on
// the order of the cases; a program without failures gives an empty string.
std::string verdict_counts(const ProgramResult& result) {
    std::map<std::string, int> counts;
    for (const CaseResult& c : result.cases)
        if (!c.passed()) ++counts[verdict_name(c.judgement.verdict)];
    std::string text;
    for (auto& [name, count] : counts) text += (text.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    return text;
}

// The suffix keeps a shrunk case apart from a judged case with the same id, as both may stand in
// one record.
std::string case_name(const CaseResult& c) {
    return c.input.id + (c.shrunk_from.empty() ? "" : "-shrunk");
}

// The input a case was shrunk from, laid out as the input itself is.
std::string shrunk_from_text(const std::string& input, const std::string& indent) {
    // `shown` may differ from the limit once it is put on a character's first byte, so the count
    // of bytes left out is taken from `shown` and not from the constant.
    std::size_t shown = character_start(input, std::min(input.size(), shrunk_from_shown));
    std::string text = visible_text(input.substr(0, shown), indent);
    if (input.size() > shown)
        text += "\n" + indent + "(" + std::to_string(input.size() - shown) + " bytes more not shown)";
    return text;
}

// getline drops the newline and gives no extra line after a final one: "a\n\nb\n" becomes "a", ""
// and "b", and empty text becomes no lines at all.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Picks the plainest form the shell reads back as the same word: bare, in single quotes, or as
// $'...'. The empty word is kept out of the bare form, since all_of holds for it and an unquoted
// empty argument would vanish from the command.
std::string shell_quote(const std::string& word) {
    if (!word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) ||
                   std::string_view("/._-+=:,@%").find(c) != std::string_view::npos;
        }))
        return word;
    // Readable as it is (escape.hpp): quoted; else with the other bytes as
    // $'...' escapes, which the shell reads back as those bytes.
    if (shown_name(word) == word) {
        std::string quoted = "'";
        // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
        // escaped quote and opens them again: it's becomes 'it'\''s'.
        for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (std::size_t at = 0; at < word.size();) {
        char c = word[at];
        // These are written here because backslash and quote have a meaning inside $'...', and
        // line breaks and tabs have short escapes there. Other bytes go to append_shown, which
        // returns how many bytes it took, so the loop can step over a whole character.
        if (c == '\n' || c == '\t' || c == '\r' || c == '\\' || c == '\'') {
            quoted += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : std::string("\\") + c;
            ++at;
        } else {
            at += append_shown(quoted, word, at, ShownAs::name);
        }
    }
    return quoted + "'";
}

// Builds the command in the order program, options, input, then the candidate after a bare "--",
// which keeps the candidate's own words from being read as options. Options, input bytes and
// candidate words each go through shell_quote, so the line can be pasted as it is.
std::string rerun_command(const CaseResult& result, const Command& candidate, const ReportContext& context) {
    std::string command = shell_quote(context.suite_check) + " " + result.program;
    for (const std::string& option : context.rerun_options) command += " " + shell_quote(option);
    if (result.judgement.verdict == Verdict::compile_error) {
        // Not a case: the source again, which is compiled again.
    } else if (result.input.no_data_file)
        command += " --no-data-file";
    else
        command += " --input " + shell_quote(result.input.bytes);
    command += " --";
    for (const std::string& word : candidate.argv) command += " " + shell_quote(word);
    return command;
}

// The text goes through `shown` first and the characters with a meaning in XML are replaced after
// that, one at a time in a single pass, so the ampersand of an entity just written is not escaped
// again. Both quotes are covered because the result is used in attributes as well as in element
// text.
std::string xml_escape(const std::string& text, ShownAs form) {
    std::string escaped;
    for (char c : shown(text, form)) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A TAP test line ends at the line break, and a "#" in it starts a directive. Line breaks
// therefore become spaces before shown_name sees them, and "#" and backslash are escaped after it,
// which includes the backslashes that shown_name itself wrote.
std::string tap_escape(const std::string& text) {
    std::string line = text;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::string escaped;
    for (char c : shown_name(line)) {
        if (c == '#' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Shows at most error_lines_shown lines, counting the note about the lines left out.
// `cut_at_capture` says that the bytes were already incomplete when they came here, which gets a
// note of its own at the end.
std::string error_lines(const std::string& bytes, bool cut_at_capture, const std::string& indent) {
    std::vector<std::string> lines = lines_of(bytes);
    auto plain = [&](const std::string& line) {
        // The cut is made on the raw line, before `shown` can lengthen it, so the number of bytes
        // left out is that of the program's own output.
        std::size_t kept = character_start(line, std::min(line.size(), error_line_width));
        std::string text = indent + shown(std::string_view(line).substr(0, kept), ShownAs::text);
        if (line.size() > kept) text += " [" + std::to_string(line.size() - kept) + " more bytes]";
        return text + "\n";
    };
    // A long message keeps its end too: a traceback names its error last.
    bool all = lines.size() <= error_lines_shown;
    // With more than ten lines, three are kept from the end and 10 - 3 - 1 = 6 from the start, the
    // one being the note between them. For 25 lines the note says 16; for 11, the fewest that are
    // cut, it says 2, so the two parts never overlap.
    std::size_t tail = all ? 0 : 3;
    std::size_t head = all ? lines.size() : error_lines_shown - tail - 1;
    std::string text;
    for (std::size_t i = 0; i < head; ++i) text += plain(lines[i]);
    if (!all) {
        text += indent + "(" + std::to_string(lines.size() - head - tail) + " lines not shown)\n";
        for (std::size_t i = lines.size() - tail; i < lines.size(); ++i) text += plain(lines[i]);
    }
    if (cut_at_capture) text += indent + "(it wrote more than was kept)\n";
    return text;
}

// Writes the full text of one failing case: title, input, what differed by verdict, then resources
// and the rerun command. A compile error and a case that was not run return early, as they have no
// two outcomes to compare. `learner` is left empty where the report has no need to name one.
std::string case_report(const CaseResult& result, const Command& candidate, const ReportContext& context,
                        const std::string& learner) {
    const std::string indent = "    ";
    std::ostringstream out;
    out << "FAIL " << (learner.empty() ? "" : shown_name(learner) + " ") << result.program << " " << result.input.id
        << ": " << title(result) << "\n";
    if (result.judgement.verdict == Verdict::compile_error) {
        out << "  the compiler's first lines:\n"
            << error_lines(result.actual.error_output, false, indent)
            << "  rerun: " << rerun_command(result, candidate, context) << "\n";
        return out.str();
    }
    // The terminal comes first: a case typed there gets that label even if its program is one that
    // reads a data file.
    std::string label = result.at_terminal  ? "typed at a terminal, a line at a time"
                        : data_file(result) ? std::string(catalog::data_file_name)
                                            : "input";
    if (result.input.no_data_file)
        out << "  " << label << ": (no such file)\n";
    else
        out << "  " << label << ":\n" << indent << visible_text(result.input.bytes, indent) << "\n";
    if (!result.shrunk_from.empty())
        out << "  shrunk from " << result.shrunk_from.size() << " bytes:\n"
            << indent << shrunk_from_text(result.shrunk_from, indent) << "\n";
    if (result.judgement.verdict == Verdict::not_run) {
        out << "  not run: the candidate had run into the time limit " << time_limits_allowed << " times\n"
            << "  rerun: " << rerun_command(result, candidate, context) << "\n";
        return out.str();
    }
    const Outcome& expected = result.expected;
    const Outcome& actual = result.actual;
    Verdict verdict = result.judgement.verdict;
    // A run that was stopped has no status; the one at a terminal is judged by its screen.
    if (!result.at_terminal && verdict != Verdict::time_limit) {
        // Compared as texts, so that two runs stopped at the same limit, or with the same status,
        // give one line instead of an expected and an actual that look alike.
        std::string expected_status = ended_text(expected), actual_status = ended_text(actual);
        if (expected_status == actual_status)
            out << "  status: " << actual_status << " on both sides\n";
        else
            out << "  status: expected " << expected_status << ", actual " << actual_status << "\n";
    }
    switch (verdict) {
        case Verdict::output_differs:
            out << difference(expected.output, actual.output);
            if (expected.output_limited) out << "  (both outputs went past the limit and are compared up to it)\n";
            break;
        case Verdict::time_limit: {
            out << "  stopped after " << seconds_text(actual.seconds) << " s (CPU " << seconds_text(actual.cpu_seconds)
                << " s) with its whole process group, "
                << (actual.waiting_for_input ? "waiting for input" : "still computing") << "\n";
            // Both sides from the same byte, so that equal output looks equal,
            // and a character's first byte on both.
            std::size_t from =
                actual.output.size() > partial_output_shown ? actual.output.size() - partial_output_shown : 0;
            // Moves forward to the first byte that starts a character in both outputs. With 1000
            // bytes of actual output `from` begins at 600, and becomes 602 if a three-byte
            // character on either side began at 599. The bound stops it at the end of the actual
            // output, where bytes_from says that nothing is left.
            while (from > 0 && from < actual.output.size() &&
                   (character_start(actual.output, from) != from || character_start(expected.output, from) != from))
                ++from;
            std::string at = from > 0 ? ", from byte " + std::to_string(from) : "";
            out << "  output so far (" << actual.output.size() << " bytes)" << at << ":\n"
                << indent << bytes_from(actual.output, from, indent) << "\n"
                << "  expected (" << expected.output.size() << " bytes in " << seconds_text(expected.seconds) << " s)"
                << at << ":\n"
                << indent << bytes_from(expected.output, from, indent) << "\n";
            // Tells a run that was right but slow from one that had already gone wrong. An empty
            // output is the start of anything, so the last branch leaves it out and no line is
            // written for it.
            if (!expected.output.starts_with(actual.output))
                out << difference(expected.output, actual.output);
            else if (!actual.output.empty())
                out << "  (the output so far is the start of the expected output)\n";
            break;
        }
        case Verdict::output_limit: {
            // The settings may be absent, and then the limit is given as 0. A "+" after a size
            // marks an output that was stopped at the limit, so the number is only what was
            // captured.
            std::size_t limit = context.settings ? context.settings->limits.output_bytes : 0;
            out << "  output limit " << limit << " bytes; expected " << expected.output.size()
                << (expected.output_limited ? "+" : "") << " bytes, actual " << actual.output.size()
                << (actual.output_limited ? "+" : "") << " bytes\n";
            out << difference(expected.output, actual.output);
            break;
        }
        case Verdict::prompt_late:
            out << "  at a terminal, before it first waits for input, the screen must show:\n"
                << indent << visible_text(result.prompt.expected, indent) << "\n"
                << "  the candidate's screen at that moment:\n"
                << indent << bytes_from(result.prompt.screen.text, 0, indent) << "\n";
            break;
        case Verdict::answer_late:
            out << "  the suite's program answered and ended; its screen:\n"
                << indent << visible_text(expected.output, indent) << "\n"
                << "  the candidate's screen after the last line, when it waited for more input:\n"
                << indent << visible_text(actual.output, indent) << "\n";
            break;
        case Verdict::status_differs:
        case Verdict::runtime_error:
        case Verdict::memory_limit:
        case Verdict::compile_error:
            // The outputs can be equal here, since these verdicts come from how the run ended. A
            // difference would then have nothing to point at, so the end of the common output is
            // shown as a clue to where it stopped.
            if (expected.output != actual.output)
                out << difference(expected.output, actual.output);
            else
                out << "  output (the same on both sides):\n" << indent << shown_bytes(actual.output, indent) << "\n";
            break;
        case Verdict::pass:
        case Verdict::not_run:
            break;
    }
    // At a terminal standard error goes to the same screen as the output, so there is no separate
    // text of it to show.
    if (!result.at_terminal) {
        if (actual.error_output.empty())
            out << "  standard error: (nothing)\n";
        else
            out << "  standard error:\n" << error_lines(actual.error_output, actual.error_output_cut, indent);
        out << "  time and memory: expected " << resources_text(expected) << "; actual " << resources_text(actual)
            << "\n";
    }
    out << "  rerun: " << rerun_command(result, candidate, context) << "\n";
    return out.str();
}

// Gathers what the writers need from one program. The record's cases are the judged ones in their
// order, followed by the shrunk ones, and `shown` holds indexes into that list. It keeps pointers
// to `program`, its cases and `context`, so none of them may move or go away while the record is
// used.
ProgramRecord make_program_record(const ProgramResult& program, const ReportContext& context) {
    ProgramRecord record;
    record.result = &program;
    record.context = &context;
    record.failed = program.failed();
    record.judged = program.cases.size();
    if (record.failed) record.verdicts = verdict_counts(program);
    auto add = [&](const CaseResult& c) {
        // The reference holds only until the next emplace_back, which may move the records; that
        // is why `shown` keeps indexes and not pointers.
        CaseRecord& added = record.cases.emplace_back();
        added.result = &c;
        added.name = case_name(c);
        added.title = title(c);
        added.data_file = data_file(c);
        if (!c.passed()) {
            // Made for failing cases alone. The texts are built once here, and each format that
            // prints them reads the same ones.
            added.rerun = rerun_command(c, program.candidate, context);
            // A learner is named where there are several to tell apart.
            added.text = case_report(c, program.candidate, context, context.learners.size() > 1 ? program.learner : "");
        }
    };
    for (const CaseResult& c : program.cases) {
        add(c);
        // Verdict::pass stands for "no failure yet", so only the first failing case in order sets
        // it. The class table prints this verdict in the program's cell.
        if (!c.passed() && record.first_failure == Verdict::pass) record.first_failure = c.judgement.verdict;
        record.total_seconds += c.actual.seconds;
        record.max_seconds = std::max(record.max_seconds, c.actual.seconds);
        record.max_cpu_seconds = std::max(record.max_cpu_seconds, c.actual.cpu_seconds);
        record.max_peak_memory_bytes = std::max(record.max_peak_memory_bytes, c.actual.peak_memory_bytes);
        if (c.open_difference.verdict == Verdict::pass) continue;
        // The count goes up for each open difference, while only the first three are stored: with
        // five, open_count is 5 and open_first has three entries, from which the text report knows
        // to add "...".
        if (record.open_count++ < open_differences_shown)
            record.open_first.push_back({.case_id = c.input.id, .strict = c.open_difference});
    }
    // Taken before any shrunk case is added, so that the search below stays among the judged
    // cases.
    std::size_t judged = record.cases.size();
    for (const CaseResult& c : program.shown) {
        // A shrunk case has an input of its own and no place among the judged cases, so it gets a
        // new record at the end. The totals above are complete by now, and it changes neither the
        // times nor the number judged.
        if (!c.shrunk_from.empty()) {
            add(c);
            record.shown.push_back(record.cases.size() - 1);
            continue;
        }
        // A shown case that was not shrunk already has its record and is found by its input's id;
        // the first match is taken.
        for (std::size_t i = 0; i < judged; ++i)
            if (record.cases[i].result->input.id == c.input.id) {
                record.shown.push_back(i);
                break;
            }
    }
    return record;
}

namespace {

// The learners and the programs of the report, from the context and the
// programs it holds.
void name_learners_and_programs(Report& report, const ReportContext& context) {
    report.learners = context.learners;
    report.points = context.points;
    report.partial = context.partial;
    report.skipped = context.skipped;
    // The context's learners keep their order and their place even with nothing handed in. Those
    // known only from their results follow, each once, in the order they first appear, so
    // report.programs has to be filled before this runs.
    for (const ProgramRecord& program : report.programs)
        if (std::find(report.learners.begin(), report.learners.end(), program.result->learner) == report.learners.end())
            report.learners.push_back(program.result->learner);
    // Goes through the catalog and not the records, so the names come in the catalog's order and
    // each once, however many learners handed the program in.
    for (const catalog::Program& program : catalog::programs)
        if (std::any_of(report.programs.begin(), report.programs.end(),
                        [&](const ProgramRecord& r) { return r.result->program == program.name; }))
            report.program_names.emplace_back(program.name);
}

}  // namespace

// For results that are all in memory. The records point into `results` and `context`, which have
// to outlive the report; nothing is cut down here, so the streaming formats can be written from it
// too.
Report make_report(const std::vector<ProgramResult>& results, const ReportContext& context) {
    Report report;
    report.settings = context.settings;
    for (const ProgramResult& program : results) report.programs.push_back(make_program_record(program, context));
    name_learners_and_programs(report, context);
    return report;
}

// Drops the judged cases, which can hold large outputs, and keeps the shown ones and the rest of
// the result. clear alone would leave the vector's room allocated, hence shrink_to_fit.
ProgramResult kept_result(ProgramResult result) {
    result.cases.clear();
    result.cases.shrink_to_fit();
    return result;
}

// Cuts a full record down to its shown cases and points it at `kept` in place of the result it was
// made from. The totals, counts and verdicts in the record stay those of all the cases, so tables
// made from it later are still complete.
ProgramRecord kept_record(ProgramRecord record, const ProgramResult& kept) {
    // Built afresh rather than cleared, since a cleared vector keeps the
    // room of every case, and a class keeps a record per learner and program.
    std::vector<CaseRecord> every = std::move(record.cases);
    std::vector<std::size_t> shown = std::move(record.shown);
    record.result = &kept;
    record.cases = {};
    record.shown = {};
    // The shown cases are renumbered from 0: indexes 4 and 17 become 0 and 1. Entry i is paired
    // with kept.shown[i], so `shown` has to match kept.shown one for one and in order, with no
    // index twice, as each record is moved out of `every`. The old result pointers lead to cases
    // given up or moved, so each is set anew.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        CaseRecord& added = record.cases.emplace_back(std::move(every[shown[i]]));
        added.result = &kept.shown[i];
        record.shown.push_back(i);
    }
    return record;
}

// Looks through the records in turn and returns nullptr where this learner has no record for the
// program; the class table and the totals take that as not handed in. The pointer holds until
// `programs` changes.
const ProgramRecord* Report::find(const std::string& learner, const std::string& program) const {
    for (const ProgramRecord& record : programs)
        if (record.result->learner == learner && record.result->program == program) return &record;
    return nullptr;
}

namespace {

std::string learner_prefix(const ProgramResult& result) {
    return result.learner.empty() ? "" : shown_name(result.learner) + " ";
}

// A candidate's cell in the class table: pass, its first failure's short
// verdict, or - for none handed in.
std::string class_cell(const Report& report, const std::string& learner, const std::string& program) {
    const ProgramRecord* record = report.find(learner, program);
    if (!record) return "-";
    return verdict_short_name(record->first_failure);
}

std::string number_text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// One learner's totals: programs passed, cases passed, points.
std::string learner_totals(const Report& report, const std::string& learner) {
    std::size_t handed_in = 0, programs_passed = 0, cases = 0, cases_passed = 0;
    double points = 0, max_points = 0;
    for (const std::string& program : report.program_names) {
        // Without a table of points each program is worth 1. The worth is added to the maximum
        // before the record is looked up, so a program that was not handed in still counts against
        // the learner.
        double worth = report.points ? report.points->of(program) : 1;
        max_points += worth;
        const ProgramRecord* record = report.find(learner, program);
        if (!record) continue;
        // `judged` leaves out shrunk cases, which would otherwise count a failure twice. With 10
        // judged and 1 failed, 9 cases pass, but the program does not count as passed.
        std::size_t total = record->judged, passed = total - record->failed;
        ++handed_in;
        programs_passed += record->failed == 0;
        cases += total;
        cases_passed += passed;
        points += score(worth, passed, total, report.partial);
    }
    return std::to_string(programs_passed) + " of " + std::to_string(report.program_names.size()) + " programs pass (" +
           std::to_string(handed_in) + " handed in), " + std::to_string(cases_passed) + " of " + std::to_string(cases) +
           " cases, " + number_text(points) + " of " + number_text(max_points) + " points";
}

constexpr std::size_t table_width = 100;

// A row per learner and a column per program; where that is wider than the
// terminal, a row per program and a column per learner.
void write_class_table(std::ostream& out, const Report& report) {
    auto width_of = [](const std::vector<std::string>& names, std::size_t least) {
        std::size_t width = least;
        for (const std::string& name : names) width = std::max(width, name.size());
        return width;
    };
    constexpr std::size_t cell = 8;  // the longest short verdict
    auto row_width = [&](const std::vector<std::string>& rows, const std::vector<std::string>& columns) {
        // Seven is the length of both "learner" and "program", the two possible heads of the first
        // column. Each further column takes two spaces and at least the eight of a cell.
        std::size_t width = width_of(rows, 7);
        for (const std::string& column : columns) width += 2 + std::max(cell, column.size());
        return width;
    };
    std::vector<std::string> learners;  // as shown
    for (const std::string& learner : report.learners) learners.push_back(shown_name(learner));
    // With names no longer than those least widths, nine programs take 7 + 9 * 10 = 97 and fit
    // with a row per learner; ten take 107, and the table is turned. The turned table is not
    // measured, so with many learners it may be wider than the limit.
    bool by_learner = row_width(learners, report.program_names) <= table_width;
    const std::vector<std::string>& rows = by_learner ? learners : report.program_names;
    const std::vector<std::string>& columns = by_learner ? report.program_names : learners;
    std::size_t first = width_of(rows, 7);
    auto write_row = [&](const std::string& head, const std::function<std::string(std::size_t)>& cell_of) {
        std::ostringstream line;
        line << std::left << std::setw(static_cast<int>(first)) << head;
        for (std::size_t c = 0; c < columns.size(); ++c)
            line << "  " << std::setw(static_cast<int>(std::max(cell, columns[c].size()))) << cell_of(c);
        // setw pads the last column as well, so the trailing spaces are cut. For a line of spaces
        // alone find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an empty line.
        std::string text = line.str();
        out << text.substr(0, text.find_last_not_of(' ') + 1) << "\n";
    };
    write_row(by_learner ? "learner" : "program", [&](std::size_t c) { return columns[c]; });
    for (std::size_t r = 0; r < rows.size(); ++r)
        write_row(rows[r], [&](std::size_t c) {
            // Turns row and column back into learner and program. The lookup uses report.learners
            // and not the shown names, since the records hold the name as it was given; both lists
            // have the same order, so one index serves for both.
            std::size_t learner = by_learner ? r : c, program = by_learner ? c : r;
            return class_cell(report, report.learners[learner], report.program_names[program]);
        });
    out << "\n";
    for (std::size_t l = 0; l < learners.size(); ++l)
        out << learners[l] << ": " << learner_totals(report, report.learners[l]) << "\n";
}

// What was not judged, a line each, after the table.
void write_skipped(std::ostream& out, const Report& report) {
    if (!report.skipped.empty()) out << "\n";
    for (const SkippedFile& skipped : report.skipped)
        out << "skipped " << shell_quote(skipped.shown_name()) << ": " << skipped.reason << "\n";
}

// Writes the details first and the table last, where a terminal leaves it in view. It reads only
// the shown cases and the record's totals, so it works the same on records that kept_record has
// cut down.
void write_text(std::ostream& out, const Report& report) {
    for (const ProgramRecord& program : report.programs) {
        for (std::size_t shown : program.shown) out << program.cases[shown].text << "\n";
        // The sizes are unsigned, so the min keeps the difference from wrapping when more cases
        // are shown than failed. With 12 failed and 2 shown, 10 are left.
        std::size_t left = program.failed - std::min(program.failed, program.shown.size());
        if (left > 0)
            out << learner_prefix(*program.result) << program.result->program << ": " << left << " more failing case"
                << (left == 1 ? "" : "s") << " of the same kinds (--format json lists every case)\n\n";
        std::size_t open = program.open_count;
        if (open > 0) {
            out << learner_prefix(*program.result) << program.result->program << ": " << open << " case"
                << (open == 1 ? "" : "s") << (open == 1 ? " differs" : " differ")
                << " where the choice is open (information, not failures; --strict judges them):";
            for (std::size_t i = 0; i < program.open_first.size(); ++i) {
                const OpenDifference& difference = program.open_first[i];
                std::string cause = difference.strict.cause;
                out << (i ? "," : "") << " " << difference.case_id << " (" << verdict_name(difference.strict.verdict)
                    << (cause.empty() ? "" : ": " + cause) << ")";
            }
            out << (open > program.open_first.size() ? ", ..." : "") << "\n\n";
        }
    }
    // More than one learner gets the class table in place of the table per program, whose rows do
    // not name a learner.
    if (report.learners.size() > 1) {
        write_class_table(out, report);
        write_skipped(out, report);
        return;
    }
    std::size_t width = 7;
    for (const ProgramRecord& program : report.programs) width = std::max(width, program.result->program.size());
    out << std::left << std::setw(static_cast<int>(width)) << "program" << std::right
        << "  cases  passed  failed  max s  max CPU s  max memory  verdicts\n";
    std::size_t cases = 0, failed = 0, failing_programs = 0;
    for (const ProgramRecord& program : report.programs) {
        std::size_t f = program.failed;
        std::size_t count = program.judged;
        cases += count;
        failed += f;
        failing_programs += f ? 1 : 0;
        // The widths are those of the heads above with their two leading spaces: 7 for "  cases",
        // 8 for "  passed" and "  failed", 7, 11 and 12 for the maxima. A change to a head needs
        // the same change here.
        out << std::left << std::setw(static_cast<int>(width)) << program.result->program << std::right << std::setw(7)
            << count << std::setw(8) << count - f << std::setw(8) << f << std::setw(7)
            << seconds_text(program.max_seconds) << std::setw(11) << seconds_text(program.max_cpu_seconds)
            << std::setw(12) << memory_text(program.max_peak_memory_bytes) << "  " << (f ? program.verdicts : "pass")
            << "\n";
    }
    std::size_t programs = report.programs.size();
    out << programs << " program" << (programs == 1 ? "" : "s") << ", " << cases << " case" << (cases == 1 ? "" : "s")
        << ": ";
    if (failed == 0)
        out << "all passed\n";
    else
        out << failed << " failed, in " << failing_programs << " program" << (failing_programs == 1 ? "" : "s") << "\n";
    write_skipped(out, report);
}

using nlohmann::json;

// The JSON report is one array, a record per case, written as each program
// is judged.
void json_begin(std::ostream& out) {
    out << "[";
}

// Adds one program's cases to the open array. The count in `stream` runs on over all programs, and
// it alone tells the first case of the report, so the same `stream` has to be passed for each
// program.
void json_program(std::ostream& out, const ProgramRecord& program, ProgramStream& stream) {
    for (const CaseRecord& record : program.cases) {
        json entry = case_json(record, program);
        // A class's learners, on its first case: those with no candidate have
        // no case of their own, and merged shards must still show them.
        const std::vector<std::string>& learners = program.context->learners;
        // Both tests for the first case have to come before the count goes up below. A list
        // holding only empty names, as where the candidate has no learner, is not written.
        if (stream.cases == 0 && std::any_of(learners.begin(), learners.end(), [](auto& l) { return !l.empty(); }))
            entry["learners"] = learners;
        // What was not judged, on the first case too, for merged shards.
        if (stream.cases == 0 && !program.context->skipped.empty()) entry["skipped"] = program.context->skipped;
        // Outputs and names are bytes, not always UTF-8: kept exactly, and the
        // text all ASCII, so that a terminal that shows it obeys nothing.
        keep_bytes(entry);
        // The separator goes before each record, so nothing needs to know which case is the last.
        // Without indentation each record stays on one line, and the error handler replaces text
        // that is not UTF-8 where dump would otherwise throw.
        out << (stream.cases++ ? ",\n" : "\n") << entry.dump(-1, ' ', true, json::error_handler_t::replace);
    }
    ++stream.programs;
}

// With no cases this directly follows the opening bracket and still closes a valid, empty array.
void json_end(std::ostream& out, const ProgramStream&) {
    out << "\n]\n";
}

void junit_begin(std::ostream& out) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"suite-check\">\n";
}

void junit_program(std::ostream& out, const ProgramRecord& program, ProgramStream& stream) {
    // Writes `value` as it is, so text from outside has to go through xml_escape first; the
    // numbers need no escaping.
    auto property = [&](const char* name, const std::string& value, const char* indent) {
        out << indent << "<property name=\"" << name << "\" value=\"" << value << "\"/>\n";
    };
    double time = 0;
    std::size_t failures = 0;
    // The opening tag states the time and the failures, so they are summed before it is written.
    // They are taken from the record's cases, shrunk ones included, to agree with the testcase
    // elements below.
    for (const CaseRecord& record : program.cases) {
        time += record.result->actual.seconds;
        failures += record.result->passed() ? 0 : 1;
    }
    std::string name = xml_escape(learner_prefix(*program.result) + program.result->program);
    out << "  <testsuite name=\"" << name << "\" tests=\"" << program.cases.size() << "\" failures=\"" << failures
        << "\" errors=\"0\" time=\"" << seconds_text(time) << "\">\n    <properties>\n";
    property("learner", xml_escape(program.result->learner, ShownAs::name), "      ");
    property("candidate_file", xml_escape(program.result->candidate_file, ShownAs::name), "      ");
    property("max_seconds", seconds_text(program.max_seconds), "      ");
    property("max_cpu_seconds", seconds_text(program.max_cpu_seconds), "      ");
    property("max_peak_memory_bytes", std::to_string(program.max_peak_memory_bytes), "      ");
    out << "    </properties>\n";
    for (const CaseRecord& record : program.cases) {
        const Outcome& actual = record.result->actual;
        out << "    <testcase classname=\"" << name << "\" name=\"" << xml_escape(record.name) << "\" time=\""
            << seconds_text(actual.seconds) << "\">\n      <properties>\n";
        property("cpu_seconds", seconds_text(actual.cpu_seconds), "        ");
        property("peak_memory_bytes", std::to_string(actual.peak_memory_bytes), "        ");
        out << "      </properties>\n";
        if (!record.result->passed())
            out << "      <failure type=\"" << xml_escape(verdict_name(record.result->judgement.verdict))
                << "\" message=\"" << xml_escape(record.title) << "\">" << xml_escape(record.text) << "</failure>\n";
        out << "    </testcase>\n";
    }
    out << "  </testsuite>\n";
    ++stream.programs;
    stream.cases += program.cases.size();
}

void junit_end(std::ostream& out, const ProgramStream&) {
    out << "</testsuites>\n";
}

// The plan comes last, as TAP allows, since the count is known only then.
void tap_begin(std::ostream& out) {
    out << "TAP version 13\n";
}

// A YAML string that shows `text` on one line.
std::string yaml_string(const std::string& text) {
    // A JSON string is also a double-quoted YAML one. This dump has no error handler and throws on
    // text that is not UTF-8, so other bytes have to be gone after shown_name.
    return nlohmann::json(shown_name(text)).dump();
}

void tap_program(std::ostream& out, const ProgramRecord& program, ProgramStream& stream) {
    for (const CaseRecord& record : program.cases) {
        const CaseResult& c = *record.result;
        // Test numbers run on through all programs, since the count is kept in `stream`, and it
        // goes up before it is printed, so they start at 1 and the last one is the end of the
        // plan.
        out << (c.passed() ? "ok " : "not ok ") << ++stream.cases << " - "
            << tap_escape(learner_prefix(*program.result) + c.program + " " + record.name);
        if (!c.passed()) out << " # " << tap_escape(record.title);
        out << "\n  ---\n  learner: " << yaml_string(program.result->learner)
            << "\n  candidate_file: " << yaml_string(program.result->candidate_file)
            << "\n  seconds: " << seconds_text(c.actual.seconds)
            << "\n  cpu_seconds: " << seconds_text(c.actual.cpu_seconds)
            << "\n  peak_memory_bytes: " << c.actual.peak_memory_bytes << "\n";
        if (!c.passed()) {
            out << "  message: " << yaml_string(record.title) << "\n  report: |\n";
            // The report is a YAML literal block, which needs no escaping but ends at the first
            // line indented less. So the text is split and each line is set in by four, two more
            // than the key.
            for (const std::string& line : lines_of(record.text)) out << "    " << line << "\n";
        }
        out << "  ...\n";
    }
    ++stream.programs;
}

void tap_end(std::ostream& out, const ProgramStream& stream) {
    out << "1.." << stream.cases << "\n";
}

constexpr StreamingWriter json_writer{json_begin, json_program, json_end};
constexpr StreamingWriter junit_writer{junit_begin, junit_program, junit_end};
constexpr StreamingWriter tap_writer{tap_begin, tap_program, tap_end};

// Makes a plain function out of a streaming writer, so that such a format can also be written from
// a whole report. It needs records with all their cases; on those cut down by kept_record it would
// write only the shown ones.
template <const StreamingWriter& writer>
void write_streamed(std::ostream& out, const Report& report) {
    ProgramStream stream;
    writer.begin(out);
    for (const ProgramRecord& program : report.programs) writer.program(out, program, stream);
    writer.end(out, stream);
}

}  // namespace

// The one table of formats by name. An entry has the function that writes a whole report, then
// where there is one the function for a single learner, then the streaming writer. It is built on
// the first call and lives until the program ends, so pointers into it stay good.
const std::vector<ReportFormat>& report_formats() {
    static const std::vector<ReportFormat> formats = {
        {"text", write_text},
        {"json", write_streamed<json_writer>, nullptr, &json_writer},
        {"junit", write_streamed<junit_writer>, nullptr, &junit_writer},
        {"tap", write_streamed<tap_writer>, nullptr, &tap_writer},
        {"html", write_html_report},
        {"gradescope", write_gradescope_report, write_gradescope_learner},
        {"classroom", write_classroom_report, write_classroom_learner},
    };
    return formats;
}

// The name has to match exactly; an unknown one gives nullptr, which the caller has to check.
const ReportFormat* find_report_format(std::string_view name) {
    for (const ReportFormat& format : report_formats())
        if (format.name == name) return &format;
    return nullptr;
}

// Makes the JSON record of one case. Keys that depend on the case, such as "shrunk_from" or
// "rerun", are left out where they do not apply, while "input" is always there and null for a
// missing data file, which keeps that apart from an empty one.
json case_json(const CaseRecord& record, const ProgramRecord& program) {
    const CaseResult& c = *record.result;
    json entry{{"learner", program.result->learner},
               {"candidate_file", program.result->candidate_file},
               {"pair", program.result->order},
               {"program", c.program},
               {"case", record.name},
               {"id", c.input.id},
               {"input", c.input.no_data_file ? json(nullptr) : json(c.input.bytes)},
               {"input_is_data_file", record.data_file},
               {"generated", c.input.generated},
               {"suite_choice", c.input.kind == CaseClass::suite_choice},
               {"status_fixed", c.input.status_fixed},
               {"expected", c.expected},
               {"actual", c.actual},
               {"verdict", verdict_name(c.judgement.verdict)},
               {"cause", c.judgement.cause},
               {"candidate", {{"path", program.result->candidate.path}, {"argv", program.result->candidate.argv}}}};
    if (c.open_difference.verdict != Verdict::pass)
        entry["open_difference"] = {{"verdict", verdict_name(c.open_difference.verdict)},
                                    {"cause", c.open_difference.cause}};
    if (!c.shrunk_from.empty()) entry["shrunk_from"] = c.shrunk_from;
    // A case not shown, with large outputs, keeps only their first 64 KiB.
    if (c.outputs_cut) entry["outputs_cut"] = true;
    // Typed at a terminal: the outputs are the two screens.
    if (c.at_terminal) entry["at_terminal"] = true;
    if (c.prompt.checked) entry["screen_when_waiting"] = c.prompt.screen.text;
    if (c.prompt.checked || c.prompt.answer_checked) entry["prompt"] = c.prompt;
    // The index comes from the record's address, so `record` has to be an element of program.cases
    // itself and not a copy.
    std::size_t index = static_cast<std::size_t>(&record - program.cases.data());
    auto shown = std::find(program.shown.begin(), program.shown.end(), index);
    // The value is the case's place among the shown ones, from 0: if `shown` holds 4 and 1, case 1
    // gets the value 1. Cases not shown have no such key.
    if (shown != program.shown.end()) entry["shown"] = shown - program.shown.begin();
    if (!c.passed()) {
        // What the report of this case is made from besides the case itself,
        // so that merged shards show it the same.
        const ReportContext& context = *program.context;
        entry["rerun"] = record.rerun;
        entry["suite_check"] = context.suite_check;
        entry["rerun_options"] = context.rerun_options;
        if (context.settings) entry["output_limit_bytes"] = context.settings->limits.output_bytes;
    }
    return entry;
}

// `outputs` is already moved from when streams_ is made, so the size is taken from outputs_, which
// therefore has to be declared before streams_. Each output has its own stream state, so the
// counts of one do not touch another's.
ReportStream::ReportStream(const ReportContext& context, std::vector<Output> outputs)
    : context_(context), outputs_(std::move(outputs)), streams_(outputs_.size()) {
    report_.settings = context.settings;
    for (const Output& output : outputs_)
        if (output.format->streaming) output.format->streaming->begin(*output.out);
}

// Takes one judged program, and the order matters: the streaming formats and `full` need all the
// cases, so they come before the record is cut down. What `full` is given lasts only for the call.
void ReportStream::add(ProgramResult&& result, const std::function<void(const ProgramRecord&)>& full) {
    ProgramRecord record = make_program_record(result, context_);
    for (std::size_t i = 0; i < outputs_.size(); ++i)
        if (outputs_[i].format->streaming)
            outputs_[i].format->streaming->program(*outputs_[i].out, record, streams_[i]);
    if (full) full(record);
    // The result is moved from here, and until kept_record sets its pointers anew the record must
    // not be read through them. The records in report_ point into kept_, which has to leave its
    // elements in place as it grows.
    const ProgramResult& kept = kept_.emplace_back(kept_result(std::move(result)));
    report_.programs.push_back(kept_record(std::move(record), kept));
}

// To be called once, after the last add, since the names are gathered from all the records and the
// formats that do not stream are written only now.
void ReportStream::finish() {
    name_learners_and_programs(report_, context_);
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const Output& output = outputs_[i];
        // A streaming format has had its cases already and needs only its closing part. Its
        // `write` would start the report again, and from records that hold just the shown cases.
        if (output.format->streaming)
            output.format->streaming->end(*output.out, streams_[i]);
        else
            output.format->write(*output.out, report_);
        output.out->flush();
    }
}

// Reads the counts in the records, which stay complete when their cases are dropped, so it can be
// asked before or after finish and covers the programs added so far.
bool ReportStream::failed() const {
    for (const ProgramRecord& program : report_.programs)
        if (program.failed > 0) return true;
    return false;
}

}  // namespace check
