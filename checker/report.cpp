#include "report.hpp"

#include <algorithm>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace check {

namespace {

constexpr std::size_t partial_output_shown = 400;  // bytes of a stopped run's output

bool data_file(const CaseResult& result) {
    const catalog::Program* program = catalog::lookup(result.program);
    return program && program->input == catalog::Input::data_file;
}

std::string title(const CaseResult& result) {
    std::string text = verdict_name(result.judgement.verdict);
    if (!result.judgement.cause.empty()) text += ": " + result.judgement.cause;
    return text;
}

std::string shown_bytes(const std::string& bytes, const std::string& indent) {
    if (bytes.size() <= partial_output_shown) return visible_text(bytes, indent);
    return visible_text(bytes.substr(bytes.size() - partial_output_shown), indent) + "\n" + indent +
           "(the first " + std::to_string(bytes.size() - partial_output_shown) + " bytes not shown)";
}

std::string seconds_text(double seconds) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << seconds;
    return out.str();
}

std::string verdict_counts(const ProgramResult& result) {
    std::map<std::string, int> counts;
    for (const CaseResult& c : result.cases)
        if (!c.passed()) ++counts[verdict_name(c.judgement.verdict)];
    std::string text;
    for (auto& [name, count] : counts) text += (text.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    return text;
}

// Every case of every program, in order, for the machine formats: the
// shrunk cases stand beside the cases they came from.
template <typename Visit>
void each_case(const std::vector<ProgramResult>& results, Visit visit) {
    for (const ProgramResult& program : results) {
        for (const CaseResult& c : program.cases) visit(program, c);
        for (const CaseResult& c : program.shown)
            if (!c.shrunk_from.empty()) visit(program, c);
    }
}

std::string case_name(const CaseResult& c) { return c.input.id + (c.shrunk_from.empty() ? "" : "-shrunk"); }

}  // namespace

std::string shell_quote(const std::string& word) {
    if (!word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("/._-+=:,@%").find(c) != std::string_view::npos;
        }))
        return word;
    bool printable = std::all_of(word.begin(), word.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    });
    if (printable) {
        std::string quoted = "'";
        for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (char c : word) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') quoted += "\\n";
        else if (c == '\t') quoted += "\\t";
        else if (c == '\r') quoted += "\\r";
        else if (c == '\\' || c == '\'') quoted += std::string("\\") + c;
        else if (u < 0x20 || u >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            quoted += hex;
        } else quoted += c;
    }
    return quoted + "'";
}

std::string rerun_command(const CaseResult& result, const Command& candidate, const ReportContext& context) {
    std::string command = "suite-check " + result.program;
    for (const std::string& option : context.rerun_options) command += " " + shell_quote(option);
    if (result.input.no_data_file) command += " --no-data-file";
    else command += " --input " + shell_quote(result.input.input);
    command += " --";
    for (const std::string& word : candidate.argv) command += " " + shell_quote(word);
    return command;
}

std::string xml_escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default:
                // XML 1.0 has no way to write the other control characters.
                if (u < 0x20 && c != '\n' && c != '\t' && c != '\r') {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", u);
                    escaped += hex;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

std::string tap_escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '#' || c == '\\') escaped += '\\';
        escaped += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return escaped;
}

std::string case_report(const CaseResult& result, const Command& candidate, const ReportContext& context) {
    const std::string indent = "    ";
    std::ostringstream out;
    out << "FAIL " << result.program << " " << result.input.id << ": " << title(result) << "\n";
    std::string label = data_file(result) ? "ucenici.txt" : "input";
    if (result.input.no_data_file) out << "  " << label << ": (no such file)\n";
    else out << "  " << label << ":\n" << indent << visible_text(result.input.input, indent) << "\n";
    if (!result.shrunk_from.empty())
        out << "  (shrunk from " << result.shrunk_from.size() << " bytes: "
            << visible_text(result.shrunk_from.substr(0, 60)) << (result.shrunk_from.size() > 60 ? " ..." : "")
            << ")\n";
    const Outcome& expected = result.expected;
    const Outcome& actual = result.actual;
    switch (result.judgement.verdict) {
        case Verdict::output_differs:
            out << difference(expected.output, actual.output);
            if (expected.output_limited)
                out << "  (both outputs went past the limit and are compared up to it)\n";
            break;
        case Verdict::runtime_error:
        case Verdict::status_differs:
            out << "  expected " << status_text(expected) << ", actual " << status_text(actual) << "\n";
            if (expected.output != actual.output) out << difference(expected.output, actual.output);
            else out << "  output (the same on both sides):\n" << indent << shown_bytes(actual.output, indent) << "\n";
            break;
        case Verdict::time_limit:
            out << "  stopped after " << seconds_text(actual.seconds) << " s with its whole process group, "
                << (actual.waiting_for_input ? "waiting for input" : "still computing") << "\n"
                << "  output so far:\n" << indent << shown_bytes(actual.output, indent) << "\n"
                << "  expected (" << seconds_text(expected.seconds) << " s):\n" << indent
                << shown_bytes(expected.output, indent) << "\n";
            break;
        case Verdict::output_limit: {
            std::size_t limit = context.settings ? context.settings->limits.output_bytes : 0;
            out << "  output limit " << limit << " bytes; expected " << expected.output.size()
                << (expected.output_limited ? "+" : "") << " bytes, actual " << actual.output.size()
                << (actual.output_limited ? "+" : "") << " bytes\n";
            out << difference(expected.output, actual.output);
            break;
        }
        case Verdict::prompt_late:
            out << "  at a terminal, before it first waits for input, the screen must show:\n" << indent
                << visible_text(result.prompt.expected, indent) << "\n"
                << "  the candidate's screen at that moment:\n" << indent
                << visible_text(result.prompt.screen.text, indent) << "\n";
            break;
        case Verdict::pass: break;
    }
    out << "  rerun: " << rerun_command(result, candidate, context) << "\n";
    return out.str();
}

void write_text(std::ostream& out, const std::vector<ProgramResult>& results, const ReportContext& context) {
    for (const ProgramResult& program : results) {
        for (const CaseResult& shown : program.shown) out << case_report(shown, program.candidate, context) << "\n";
        std::size_t left = program.failed() - std::min(program.failed(), program.shown.size());
        if (left > 0)
            out << program.program << ": " << left << " more failing case" << (left == 1 ? "" : "s")
                << " of the same kinds (--format json lists every case)\n\n";
        std::vector<const CaseResult*> open;
        for (const CaseResult& c : program.cases)
            if (c.open_difference.verdict != Verdict::pass) open.push_back(&c);
        if (!open.empty()) {
            out << program.program << ": " << open.size() << " case" << (open.size() == 1 ? "" : "s")
                << (open.size() == 1 ? " differs" : " differ") << " where the choice is open (information, not failures; --strict judges them):";
            for (std::size_t i = 0; i < open.size() && i < 3; ++i) {
                std::string cause = open[i]->open_difference.cause;
                out << (i ? "," : "") << " " << open[i]->input.id << " ("
                    << verdict_name(open[i]->open_difference.verdict) << (cause.empty() ? "" : ": " + cause) << ")";
            }
            out << (open.size() > 3 ? ", ..." : "") << "\n\n";
        }
    }
    std::size_t width = 7;
    for (const ProgramResult& program : results) width = std::max(width, program.program.size());
    out << std::left << std::setw(static_cast<int>(width)) << "program" << std::right << "  cases  passed  failed"
        << "  verdicts\n";
    std::size_t cases = 0, failed = 0, failing_programs = 0;
    for (const ProgramResult& program : results) {
        std::size_t f = program.failed();
        cases += program.cases.size();
        failed += f;
        failing_programs += f ? 1 : 0;
        out << std::left << std::setw(static_cast<int>(width)) << program.program << std::right << std::setw(7)
            << program.cases.size() << std::setw(8) << program.cases.size() - f << std::setw(8) << f << "  "
            << (f ? verdict_counts(program) : "pass") << "\n";
    }
    out << results.size() << " program" << (results.size() == 1 ? "" : "s") << ", " << cases << " case"
        << (cases == 1 ? "" : "s") << ": ";
    if (failed == 0) out << "all passed\n";
    else out << failed << " failed, in " << failing_programs << " program" << (failing_programs == 1 ? "" : "s") << "\n";
}

void write_json(std::ostream& out, const std::vector<ProgramResult>& results, const ReportContext& context) {
    using nlohmann::json;
    json records = json::array();
    auto side = [](const Outcome& outcome) {
        json record{{"output", outcome.output},
                    {"status", outcome.exit_code},
                    {"signal", outcome.signal ? json(signal_name(outcome.signal)) : json(nullptr)},
                    {"timed_out", outcome.timed_out},
                    {"output_limited", outcome.output_limited},
                    {"time", outcome.seconds}};
        return record;
    };
    each_case(results, [&](const ProgramResult& program, const CaseResult& c) {
        json record{{"program", c.program},
                    {"case", case_name(c)},
                    {"input", c.input.no_data_file ? json(nullptr) : json(c.input.input)},
                    {"input_is_data_file", data_file(c)},
                    {"expected", side(c.expected)},
                    {"actual", side(c.actual)},
                    {"verdict", verdict_name(c.judgement.verdict)},
                    {"cause", c.judgement.cause},
                    {"time", c.actual.seconds}};
        if (!c.shrunk_from.empty()) record["shrunk_from"] = c.shrunk_from;
        // A passing case with large outputs keeps only their first 64 KiB.
        if (c.outputs_cut) record["outputs_cut"] = true;
        if (c.prompt.checked) record["screen_when_waiting"] = c.prompt.screen.text;
        if (!c.passed()) record["rerun"] = rerun_command(c, program.candidate, context);
        records.push_back(std::move(record));
    });
    // Outputs are bytes, not always UTF-8: a byte that is not is replaced.
    out << records.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

void write_junit(std::ostream& out, const std::vector<ProgramResult>& results, const ReportContext& context) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"suite-check\">\n";
    for (const ProgramResult& program : results) {
        double time = 0;
        std::size_t count = 0, failures = 0;
        std::vector<const CaseResult*> cases;
        for (const CaseResult& c : program.cases) cases.push_back(&c);
        for (const CaseResult& c : program.shown)
            if (!c.shrunk_from.empty()) cases.push_back(&c);
        for (const CaseResult* c : cases) {
            time += c->actual.seconds;
            ++count;
            failures += c->passed() ? 0 : 1;
        }
        out << "  <testsuite name=\"" << xml_escape(program.program) << "\" tests=\"" << count << "\" failures=\""
            << failures << "\" errors=\"0\" time=\"" << seconds_text(time) << "\">\n";
        for (const CaseResult* c : cases) {
            out << "    <testcase classname=\"" << xml_escape(program.program) << "\" name=\""
                << xml_escape(case_name(*c)) << "\" time=\"" << seconds_text(c->actual.seconds) << "\"";
            if (c->passed()) {
                out << "/>\n";
                continue;
            }
            out << ">\n      <failure type=\"" << xml_escape(verdict_name(c->judgement.verdict)) << "\" message=\""
                << xml_escape(title(*c)) << "\">" << xml_escape(case_report(*c, program.candidate, context))
                << "</failure>\n    </testcase>\n";
        }
        out << "  </testsuite>\n";
    }
    out << "</testsuites>\n";
}

void write_tap(std::ostream& out, const std::vector<ProgramResult>& results, const ReportContext& context) {
    std::size_t total = 0;
    each_case(results, [&](auto&, auto&) { ++total; });
    out << "TAP version 13\n1.." << total << "\n";
    std::size_t number = 0;
    each_case(results, [&](const ProgramResult& program, const CaseResult& c) {
        ++number;
        out << (c.passed() ? "ok " : "not ok ") << number << " - " << tap_escape(c.program + " " + case_name(c));
        if (c.passed()) {
            out << "\n";
            return;
        }
        out << " # " << tap_escape(title(c)) << "\n  ---\n  message: " << nlohmann::json(title(c)).dump()
            << "\n  report: |\n";
        std::istringstream lines(case_report(c, program.candidate, context));
        for (std::string line; std::getline(lines, line);) out << "    " << line << "\n";
        out << "  ...\n";
    });
}

}  // namespace check
