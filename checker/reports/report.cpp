/*
 * Turns judged results into the records the writers share, and runs the writers in one of two
 * ways. make_report() builds all the records at once over results the caller holds; ReportStream
 * takes results one at a time, lets the streaming formats write each case, then keeps just the
 * shown ones for formats written at the end. Records point into their results and the context
 * rather than copying them, so both must outlive the records and stay where they are. A stream is
 * constructed, fed by add() for each program and closed by finish().
 */
#include "report.hpp"

#include <algorithm>
#include <map>

#include "class_reports.hpp"
#include "report_writers.hpp"

namespace check {

namespace {

constexpr std::size_t open_differences_shown = 3;  // named in the text report; the rest counted

// Only verdicts that occurred get an entry: without the test on counted, adding 0 would still
// create one for passes.
std::map<std::string, std::size_t> verdict_counts(const ProgramResult& result) {
    std::map<std::string, std::size_t> counts;
    for (const CaseResult& c : result.cases) ++counts[verdict_name(c.judgement.verdict)];
    // A passing case that no report lists is kept as its figures alone.
    if (!result.counted.empty()) counts[verdict_name(Verdict::pass)] += result.counted.size();
    return counts;
}

// The map is sorted by name, so the failures come out alphabetically and not by frequency: b 1, a
// 3 and some passes give "a x3, b x1".
std::string failures_text(const std::map<std::string, std::size_t>& counts) {
    std::string text;
    for (auto& [name, count] : counts)
        if (name != verdict_name(Verdict::pass))
            text += (text.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    return text;
}

std::string case_name(const CaseResult& c) {
    return c.input.id + (c.shrunk_from.empty() ? "" : "-shrunk");
}

// The record keeps the address of `c`, so it is good only as long as that case is.
CaseRecord case_record(const CaseResult& c, const ProgramResult& program, const ReportContext& context) {
    CaseRecord record;
    record.result = &c;
    record.name = case_name(c);
    record.title = case_title(c);
    record.data_file = reads_data_file(c);
    if (!c.passed()) {
        record.rerun = rerun_command(c, program.candidate, context);
        // A learner is named where there are several to tell apart.
        record.text = case_report(c, program.candidate, context, context.learners.size() > 1 ? program.learner : "");
    }
    return record;
}

}  // namespace

ProgramRecord make_program_record(const ProgramResult& program, const ReportContext& context) {
    ProgramRecord record;
    record.result = &program;
    record.context = &context;
    record.failed = program.failed();
    record.judged = program.cases.size() + program.counted.size();
    record.verdict_counts = verdict_counts(program);
    if (record.failed) record.verdicts = failures_text(record.verdict_counts);
    auto add = [&](const CaseResult& c) { record.cases.push_back(case_record(c, program, context)); };
    auto count = [&](const CountedCase& c) {
        record.total_seconds += c.seconds;
        record.max_seconds = std::max(record.max_seconds, c.seconds);
        record.max_cpu_seconds = std::max(record.max_cpu_seconds, c.cpu_seconds);
        record.max_peak_memory_bytes = std::max(record.max_peak_memory_bytes, c.peak_memory_bytes);
        // Pass here means the case has no open difference, so only its figures count.
        if (c.open_difference.verdict == Verdict::pass) return;
        // The count rises for each such case while only the first few are stored: five of them
        // leave open_count at 5 and three entries in open_first.
        if (record.open_count++ < open_differences_shown)
            record.open_first.push_back({.case_id = c.id, .strict = c.open_difference});
    };
    for (const CaseResult& c : program.cases) {
        add(c);
        // Pass doubles as "none found yet", so later failures leave the first one in place.
        if (!c.passed() && record.first_failure == Verdict::pass) {
            record.first_failure = c.judgement.verdict;
            record.first_failure_brief = verdict_brief(c.judgement, c.expected, c.actual);
        }
        count(counted_case(c));
    }
    // Only passing cases are counted, and then all of them: their open
    // differences are still in the cases' order.
    for (const CountedCase& c : program.counted) count(c);
    // Taken before any shrunk case is appended, so the search by id below looks at judged cases
    // alone. Unlike record.judged, it leaves out the counted ones.
    std::size_t judged = record.cases.size();
    for (const CaseResult& c : program.shown) {
        // A shrunk case is not among the program's cases, so its record is made here, after the
        // judged ones, and points into program.shown.
        if (!c.shrunk_from.empty()) {
            add(c);
            record.shown.push_back(record.cases.size() - 1);
            continue;
        }
        for (std::size_t i = 0; i < judged; ++i)
            if (record.cases[i].result->input.id == c.input.id) {
                record.shown.push_back(i);
                break;
            }
    }
    return record;
}

void for_each_case(const ProgramRecord& program, const std::function<void(const CaseRecord&)>& each) {
    const ProgramResult& result = *program.result;
    const std::vector<CountedCase>& counted = result.counted;
    // The shrunk records at the end of program.cases are not in program.judged, so the subtraction
    // gives the number of whole judged ones.
    std::size_t whole = 0, next_counted = 0, whole_judged = program.judged - counted.size();
    // The whole ones fill the places the counted ones leave.
    for (std::size_t place = 0; place < program.judged; ++place) {
        // Merges two lists, which needs counted to be sorted by place. With counted places 0 and 2
        // and one whole case, place 0 takes a counted one, place 1 the whole one since 2 is still
        // ahead, and place 2 the other counted one. Once the whole judged ones run out, counted
        // ones are taken whatever their place, so that no shrunk case is written among them.
        if (next_counted < counted.size() && (counted[next_counted].place <= place || whole == whole_judged)) {
            // This case lives for one call of `each`, which must not keep the record or its
            // pointer.
            CaseResult passing = passing_case(counted[next_counted++], result.program);
            each(case_record(passing, result, *program.context));
        } else {
            each(program.cases[whole++]);
        }
    }
    for (; whole < program.cases.size(); ++whole) each(program.cases[whole]);
}

namespace {

// The learners and the programs of the report, from the context and the
// programs it holds.
void name_learners_and_programs(Report& report, const ReportContext& context) {
    // The context's learners come first, so one without results is still listed; a learner known
    // only from the results is appended once, where first met.
    report.learners = context.learners;
    report.points = context.points;
    report.partial = context.partial;
    report.skipped = context.skipped;
    for (const ProgramRecord& program : report.programs)
        if (std::find(report.learners.begin(), report.learners.end(), program.result->learner) == report.learners.end())
            report.learners.push_back(program.result->learner);
    // Walking the catalog instead of the results gives the suite's order and names each program
    // once, however many learners handed it in.
    for (const catalog::Program& program : catalog::programs)
        if (std::any_of(report.programs.begin(), report.programs.end(),
                        [&](const ProgramRecord& r) { return r.result->program == program.name; }))
            report.program_names.emplace_back(program.name);
}

}  // namespace

// The records hold addresses of elements of `results`, so that vector must not be changed or
// destroyed while the report is in use.
Report make_report(const std::vector<ProgramResult>& results, const ReportContext& context) {
    Report report;
    report.settings = context.settings;
    report.context = &context;
    report.facts = context.facts;
    for (const ProgramResult& program : results) report.programs.push_back(make_program_record(program, context));
    name_learners_and_programs(report, context);
    return report;
}

// The shown cases stay, since kept records point at them. Clearing alone would keep the memory of
// the judged cases; shrink_to_fit() asks for it back.
ProgramResult kept_result(ProgramResult result) {
    result.cases.clear();
    result.cases.shrink_to_fit();
    result.counted.clear();
    result.counted.shrink_to_fit();
    return result;
}

ProgramRecord kept_record(ProgramRecord record, const ProgramResult& kept) {
    // Built afresh rather than cleared, since a cleared vector keeps the
    // room of every case, and a class keeps a record per learner and program.
    std::vector<CaseRecord> every = std::move(record.cases);
    std::vector<std::size_t> shown = std::move(record.shown);
    record.result = &kept;
    record.cases = {};
    record.shown = {};
    // Indices are renumbered to the shorter list: shown {4, 9} becomes two cases with shown {0,
    // 1}. They must be distinct, since each record is moved out of its old place.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        CaseRecord& added = record.cases.emplace_back(std::move(every[shown[i]]));
        // The old pointer may lead into the cases kept_result() dropped. Position i matches only
        // if every shown case found its record in make_program_record().
        added.result = &kept.shown[i];
        record.shown.push_back(i);
    }
    return record;
}

const ProgramRecord* Report::find(const std::string& learner, const std::string& program) const {
    for (const ProgramRecord& record : programs)
        if (record.result->learner == learner && record.result->program == program) return &record;
    return nullptr;
}

namespace {

// Taking the writer as a template argument makes each instance a plain function that fits
// ReportFormat::write. Here begin() gets a report already full, while ReportStream passes one with
// no programs, so a writer must work with either.
template <const StreamingWriter& writer>
void write_streamed(std::ostream& out, const Report& report) {
    ProgramStream stream;
    writer.begin(out, report);
    for (const ProgramRecord& program : report.programs) writer.program(out, program, stream);
    writer.end(out, stream, report);
}

}  // namespace

// Built once and never changed, so the pointers find_report_format() gives out stay good.
const std::vector<ReportFormat>& report_formats() {
    static const std::vector<ReportFormat> formats = {
        {"text", write_text_report},
        {"json", write_streamed<json_writer>, nullptr, &json_writer},
        {"junit", write_streamed<junit_writer>, nullptr, &junit_writer},
        {"tap", write_streamed<tap_writer>, nullptr, &tap_writer},
        {"html", write_html_report},
        {"csv", write_csv_report},
        {"gradescope", write_gradescope_report, write_gradescope_learner},
        {"classroom", write_classroom_report, write_classroom_learner},
    };
    return formats;
}

const ReportFormat* find_report_format(std::string_view name) {
    for (const ReportFormat& format : report_formats())
        if (format.name == name) return &format;
    return nullptr;
}

// streams_ is sized from the member outputs_, as the parameter has been moved from; this relies on
// outputs_ being declared first.
ReportStream::ReportStream(const ReportContext& context, std::vector<Output> outputs)
    : context_(context), outputs_(std::move(outputs)), streams_(outputs_.size()) {
    report_.settings = context.settings;
    report_.context = &context;
    report_.facts = context.facts;
    for (const Output& output : outputs_)
        if (output.format->streaming) output.format->streaming->begin(*output.out, report_);
}

// Streaming writers and `full` run first, while the result still has every case; after that it is
// moved into kept_ and cut down.
void ReportStream::add(ProgramResult&& result, const std::function<void(const ProgramRecord&)>& full) {
    ProgramRecord record = make_program_record(result, context_);
    for (std::size_t i = 0; i < outputs_.size(); ++i)
        if (outputs_[i].format->streaming)
            outputs_[i].format->streaming->program(*outputs_[i].out, record, streams_[i]);
    if (full) full(record);
    // A deque's elements stay put when one is added at its end, so earlier records' pointers into
    // kept_ hold; a vector could move them.
    const ProgramResult& kept = kept_.emplace_back(kept_result(std::move(result)));
    report_.programs.push_back(kept_record(std::move(record), kept));
}

// To be called once, after the last add(): a second call would append the program names again and
// write each ending twice.
void ReportStream::finish() {
    name_learners_and_programs(report_, context_);
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const Output& output = outputs_[i];
        if (output.format->streaming)
            output.format->streaming->end(*output.out, streams_[i], report_);
        else
            output.format->write(*output.out, report_);
        output.out->flush();
    }
}

// Reads the kept records, so it already answers for the programs added so far before finish().
bool ReportStream::failed() const {
    for (const ProgramRecord& program : report_.programs)
        if (program.failed > 0) return true;
    return false;
}

}  // namespace check
