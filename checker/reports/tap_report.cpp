// The TAP report: a test point per case, its details in YAML.

#include <algorithm>
#include <nlohmann/json.hpp>

#include "report_writers.hpp"

namespace check {

// Line breaks become spaces before shown_name() sees them, and escaping comes last so that it
// covers whatever shown_name() returns. An unescaped # could start a TAP directive.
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

namespace {

// The plan comes last, as TAP allows, since the count is known only then.
void tap_begin(std::ostream& out, const Report&) {
    out << "TAP version 13\n";
}

// A YAML string that shows `text` on one line.
std::string yaml_string(const std::string& text) {
    // A JSON string is also a double-quoted YAML one, so dump() supplies the quotes and escapes.
    return nlohmann::json(shown_name(text)).dump();
}

// Writes each case as a test line followed by its YAML block, which TAP wants indented under it.
void tap_program(std::ostream& out, const ProgramRecord& program, ProgramStream& stream) {
    for_each_case(program, [&](const CaseRecord& record) {
        const CaseResult& c = *record.result;
        // The counter belongs to the stream, not the program, so numbers start at 1 and run on
        // across programs.
        out << (c.passed() ? "ok " : "not ok ") << ++stream.cases << " - "
            << tap_escape(learner_prefix(program.result->learner) + c.program + " " + record.name);
        if (!c.passed()) out << " # " << tap_escape(record.title);
        out << "\n  ---\n  learner: " << yaml_string(program.result->learner)
            << "\n  candidate_file: " << yaml_string(program.result->candidate_file)
            << "\n  seconds: " << seconds_text(c.actual.seconds)
            << "\n  cpu_seconds: " << seconds_text(c.actual.cpu_seconds)
            << "\n  peak_memory_bytes: " << c.actual.peak_memory_bytes << "\n";
        if (!c.passed()) {
            out << "  message: " << yaml_string(record.title) << "\n  report: |\n";
            // The bar above opens a literal block, whose lines must be indented deeper than the
            // report key: four spaces against two.
            for (const std::string& line : lines_of(record.text)) out << "    " << line << "\n";
        }
        out << "  ...\n";
    });
    ++stream.programs;
}

void tap_end(std::ostream& out, const ProgramStream& stream, const Report&) {
    // The last number given equals the count; a run without cases gives "1..0".
    out << "1.." << stream.cases << "\n";
}

}  // namespace

const StreamingWriter tap_writer{tap_begin, tap_program, tap_end};

}  // namespace check
