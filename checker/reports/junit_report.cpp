// The JUnit XML report: a test suite per program, a test case per case.

#include "report_writers.hpp"

namespace check {

// shown() goes first, so that markup characters in what it returns are escaped too; the result is
// used in attributes and as element text.
std::string xml_escape(const std::string& text, ShownAs form) {
    std::string escaped;
    append_markup_escaped(escaped, shown(text, form), Markup::xml);
    return escaped;
}

namespace {

// The root element carries no totals, as it is written before any program's cases are counted.
void junit_begin(std::ostream& out, const Report&) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"suite-check\">\n";
}

// Goes over the cases twice: the suite's opening tag holds its counts and total time, so they must
// be known before the first case is written. With three cases, one of them failed, it says
// tests="3" failures="1".
void junit_program(std::ostream& out, const ProgramRecord& program, ProgramStream& stream) {
    // Writes the value as it stands: text must come through xml_escape() first, while numbers need
    // no escaping.
    auto property = [&](const char* name, const std::string& value, const char* indent) {
        out << indent << "<property name=\"" << name << "\" value=\"" << value << "\"/>\n";
    };
    // Summed in the cases' order, as they are listed.
    double time = 0;
    std::size_t tests = 0, failures = 0;
    for_each_case(program, [&](const CaseRecord& record) {
        time += record.result->actual.seconds;
        ++tests;
        failures += record.result->passed() ? 0 : 1;
    });
    std::string name = xml_escape(learner_prefix(program.result->learner) + program.result->program);
    out << "  <testsuite name=\"" << name << "\" tests=\"" << tests << "\" failures=\"" << failures
        << "\" errors=\"0\" time=\"" << seconds_text(time) << "\">\n    <properties>\n";
    // The suite's name joins learner and program; here the learner stands alone, so that a reader
    // need not split the name.
    property("learner", xml_escape(program.result->learner, ShownAs::name), "      ");
    property("candidate_file", xml_escape(program.result->candidate_file, ShownAs::name), "      ");
    property("max_seconds", seconds_text(program.max_seconds), "      ");
    property("max_cpu_seconds", seconds_text(program.max_cpu_seconds), "      ");
    property("max_peak_memory_bytes", std::to_string(program.max_peak_memory_bytes), "      ");
    out << "    </properties>\n";
    for_each_case(program, [&](const CaseRecord& record) {
        const Outcome& actual = record.result->actual;
        out << "    <testcase classname=\"" << name << "\" name=\"" << xml_escape(record.name) << "\" time=\""
            << seconds_text(actual.seconds) << "\">\n      <properties>\n";
        property("cpu_seconds", seconds_text(actual.cpu_seconds), "        ");
        property("peak_memory_bytes", std::to_string(actual.peak_memory_bytes), "        ");
        out << "      </properties>\n";
        // Whatever its verdict, a case that did not pass is a failure, by the same test as the
        // count in the opening tag; errors stays 0.
        if (!record.result->passed())
            out << "      <failure type=\"" << xml_escape(verdict_name(record.result->judgement.verdict))
                << "\" message=\"" << xml_escape(record.title) << "\">" << xml_escape(record.text) << "</failure>\n";
        out << "    </testcase>\n";
    });
    out << "  </testsuite>\n";
    ++stream.programs;
    stream.cases += tests;
}

// Has no summary to write: each suite was closed with its own counts.
void junit_end(std::ostream& out, const ProgramStream&, const Report&) {
    out << "</testsuites>\n";
}

}  // namespace

const StreamingWriter junit_writer{junit_begin, junit_program, junit_end};

}  // namespace check
