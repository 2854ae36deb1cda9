#include "merge.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <streambuf>

#include "escape.hpp"
#include "json_forms.hpp"
#include "number_text.hpp"
#include "shard.hpp"

namespace check {

namespace {

using nlohmann::json;

// No run lasts a year, and no count of bytes or of anything reaches 2^48,
// the address space of x86-64 and arm64.
constexpr double longest_run_seconds = 365.0 * 24 * 60 * 60;
constexpr double largest_count = static_cast<double>(std::uint64_t{1} << 48);

// The largest value a number under `key` may have.
double most_of(std::string_view key) {
    if (key == "status") return 255;
    if (key == "signal_number") return NSIG - 1;
    if (key == "seconds" || key == "cpu_seconds") return longest_run_seconds;
    if (key == "seed") return static_cast<double>(UINT64_MAX);
    return largest_count;
}

// A name or a text in quotes, its start only where it is long.
std::string in_quotes(std::string_view text) {
    constexpr std::size_t longest = 80;
    if (text.size() <= longest) return "\"" + shown_name(text) + "\"";
    return "\"" + shown_name(text.substr(0, character_start(text, longest))) + "\"...";
}

// Every number in `value`, found under `key`, from 0 to most_of(key).
void check_numbers(const json& value, std::string_view key) {
    if (value.is_object()) {
        for (auto& [inner, part] : value.items()) check_numbers(part, inner);
    } else if (value.is_array()) {
        for (const json& part : value) check_numbers(part, key);
    } else if (value.is_number()) {
        double number = value.get<double>();
        if (!(number >= 0 && number <= most_of(key)))
            throw MergeError(in_quotes(key) + " is " + value.dump() + ", not from 0 to " + number_text(most_of(key)));
    }
}

// What nlohmann-json says is wrong, without its "[json.exception...] ", and
// its start only: it quotes the token it read, which may be a whole output.
std::string reason(const json::exception& error) {
    constexpr std::size_t longest = 200;
    std::string_view what = error.what();
    std::size_t end = what.find("] ");
    std::string text = shown_name(end == std::string_view::npos ? what : what.substr(end + 2));
    if (text.size() <= longest) return text;
    return text.substr(0, character_start(text, longest)) + "...";
}

const json& member(const json& object, const char* key) {
    try {
        return object.at(key);
    } catch (const json::exception& error) {
        throw MergeError(in_quotes(key) + ": " + reason(error));
    }
}

template <class T>
T get(const json& object, const char* key) {
    try {
        return member(object, key).get<T>();
    } catch (const json::exception& error) {
        throw MergeError(in_quotes(key) + ": " + reason(error));
    }
}

// A count or a place: a whole number as JSON writes one, not 2.0 or -1.
std::size_t whole(const json& object, const char* key) {
    if (!member(object, key).is_number_unsigned()) throw MergeError(in_quotes(key) + " is not a whole number");
    return get<std::size_t>(object, key);
}

// Text that suite-check writes itself (a cause, what a case exercises):
// nothing in it would be shown escaped.
std::string own_text(const json& object, const char* key) {
    std::string text = get<std::string>(object, key);
    if (shown_name(text) != text)
        throw MergeError(in_quotes(key) + " is not text suite-check writes: " + in_quotes(text));
    return text;
}

// One name within a folder, as a learner, a case and a file handed in are
// named: --keep and a report per learner make folders and files of them.
bool one_name(std::string_view name) {
    constexpr std::size_t name_max = 255;  // NAME_MAX
    return !name.empty() && name.size() <= name_max && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The words a rerun repeats of the run, as suite-check writes them (the
// --keep folders' rerun scripts run them): its options, each given once,
// with their values as text, the seed's a whole number, and its flags.
std::vector<std::string> rerun_words(const json& run) {
    auto words = get<std::vector<std::string>>(run, "options");
    std::set<std::string> given;
    auto is_one_of = [](const std::string& word, const auto& names) {
        return std::any_of(std::begin(names), std::end(names), [&](const char* name) { return word == name; });
    };
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (!given.insert(word).second) throw MergeError("\"options\" names " + in_quotes(word) + " twice");
        if (is_one_of(word, rerun::repeated_flags)) continue;
        bool seed = word == "--seed";
        if (!seed && !is_one_of(word, rerun::repeated_with_values))
            throw MergeError("\"options\" holds " + in_quotes(word) + ", which no rerun repeats");
        if (++at == words.size()) throw MergeError("\"options\" gives " + in_quotes(word) + " no value");
        const std::string& value = words[at];
        if (value.empty() || shown_name(value) != value || value.find('\n') != std::string::npos ||
            (seed && value.find_first_not_of("0123456789") != std::string::npos))
            throw MergeError("\"options\" gives " + in_quotes(word) + " the value " + in_quotes(value));
    }
    return words;
}

// The suite-check a rerun starts: one named so, as its run was started.
std::string suite_check_named(const json& record) {
    std::string path = get<std::string>(record, "suite_check");
    if (path.empty() || shown_name(path) != path || path.find('\n') != std::string::npos ||
        (path != "suite-check" && !path.ends_with("/suite-check")))
        throw MergeError("\"suite_check\" is " + in_quotes(path) + ", no suite-check");
    return path;
}

// A class's folder name, or "" for a candidate judged on its own.
std::string learner_name(const std::string& name) {
    if (!name.empty() && !one_name(name)) throw MergeError("no learner's folder is named " + in_quotes(name));
    return name;
}

// `key` read as a T, refused unless T writes it back the same: a Stop of
// another name, a fraction for a count or a field too many.
template <class T>
T as_written(const json& object, const char* key) {
    T read = get<T>(object, key);
    if (json(read) != member(object, key)) throw MergeError(in_quotes(key) + " is not as suite-check writes it");
    return read;
}

Verdict verdict_of(const json& object) {
    std::string name = get<std::string>(object, "verdict");
    std::optional<Verdict> verdict = verdict_named(name);
    if (!verdict) throw MergeError("no verdict is named " + in_quotes(name));
    return *verdict;
}

// Both runs were stopped at the output limit; a screen holds the echo too.
// Checked before the outputs are read, each of which may be that large.
void check_output_sizes(const json& record, std::size_t output_limit) {
    if (record.contains("at_terminal")) return;
    for (const char* side : {"expected", "actual"}) {
        if (!record.contains(side)) continue;  // a case not run; a missing side of another is refused after
        const json& output = member(member(record, side), "output");
        if (output.is_string() && output.get_ref<const std::string&>().size() > output_limit)
            throw MergeError("an output of " + std::to_string(output.get_ref<const std::string&>().size()) +
                             " bytes, past the output limit of " + std::to_string(output_limit));
    }
}

CaseResult case_of(const json& record, std::size_t output_limit) {
    CaseResult c;
    c.input.id = get<std::string>(record, "id");
    if (!one_name(c.input.id)) throw MergeError("no case is named " + in_quotes(c.input.id));
    c.input.no_data_file = member(record, "input").is_null();
    if (!c.input.no_data_file) c.input.bytes = get<std::string>(record, "input");
    if (record.contains("at_terminal")) c.at_terminal = get<bool>(record, "at_terminal");
    if (record.contains("open_difference")) {
        const json& open = record.at("open_difference");
        c.open_difference = {.verdict = verdict_of(open), .cause = own_text(open, "cause")};
    }
    if (!record.contains("verdict")) {
        // A pass keeps its figures only.
        c.actual.seconds = get<double>(record, "seconds");
        c.actual.cpu_seconds = get<double>(record, "cpu_seconds");
        c.actual.peak_memory_bytes = whole(record, "peak_memory_bytes");
        if (record.contains("shown")) throw MergeError("a passing case is shown");
        return c;
    }
    check_output_sizes(record, output_limit);
    if (record.contains("exercises")) c.input.exercises = own_text(record, "exercises");
    c.input.generated = get<bool>(record, "generated");
    c.input.kind = get<bool>(record, "suite_choice") ? CaseClass::suite_choice : CaseClass::specified;
    c.input.status_fixed = get<bool>(record, "status_fixed");
    c.judgement = {.verdict = verdict_of(record), .cause = own_text(record, "cause")};
    // A pass is written without its verdict.
    if (c.passed()) throw MergeError("\"verdict\" is \"pass\" on a case written as failing");
    // A case not run has no outcomes: they stay as they were before a run.
    bool ran = c.judgement.verdict != Verdict::not_run;
    for (const char* side : {"expected", "actual"})
        if (!ran && record.contains(side)) throw MergeError(in_quotes(side) + " of a case not run");
    if (ran) c.expected = as_written<Outcome>(record, "expected");
    if (ran) c.actual = as_written<Outcome>(record, "actual");
    if (record.contains("shrunk_from")) c.shrunk_from = get<std::string>(record, "shrunk_from");
    if (record.contains("outputs_cut")) c.outputs_cut = get<bool>(record, "outputs_cut");
    if (record.contains("prompt")) c.prompt = as_written<Prompt>(record, "prompt");
    return c;
}

struct Pair {
    ProgramResult result;
    std::vector<std::pair<std::size_t, CaseResult>> shown;  // by place among the shown
    std::set<std::pair<std::string, bool>> cases;           // each case's id, and whether it is shrunk
    bool summed_up = false;                                 // its record among the pairs is read
};

// One report as it is read: its sections in their order, and its pairs.
struct Reading {
    MergedRun& run;
    std::map<std::size_t, Pair> pairs;
    std::size_t sections = 0;  // of json_report_keys, begun so far
    std::size_t records = 0;   // of the section being read
    RunFacts facts;
    Shard shard;
};

std::string shard_text(const Shard& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

std::vector<std::string> distinct_learners(const json& run) {
    auto learners = get<std::vector<std::string>>(run, "learners");
    std::set<std::string> distinct;
    for (const std::string& name : learners)
        if (!distinct.insert(learner_name(name)).second) throw MergeError("the learner " + in_quotes(name) + " twice");
    return learners;
}

std::vector<SkippedFile> skipped_files(const json& run) {
    auto skipped = as_written<std::vector<SkippedFile>>(run, "skipped");
    for (const SkippedFile& file : skipped) {
        learner_name(file.learner);
        if (!one_name(file.file)) throw MergeError("no file is named " + in_quotes(file.file));
        if (shown_name(file.reason) != file.reason)
            throw MergeError("a reason that is not text suite-check writes: " + in_quotes(file.reason));
    }
    return skipped;
}

std::string words_text(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return in_quotes(text);
}

// What a report's head says of its run.
struct RunHead {
    RunFacts facts;
    Shard shard;  // 1/1 for a whole run
    std::uint64_t seed = 0;
    std::string suite_check;
    std::size_t output_limit_bytes = 0;
    std::vector<std::string> learners;
    std::vector<SkippedFile> skipped;
};

RunHead head_of(const json& head) {
    check_numbers(head, "");
    RunHead read;
    read.facts.version = own_text(head, "suite_check_version");
    read.facts.date = own_text(head, "date");
    read.facts.sandbox = own_text(head, "sandbox");
    read.facts.options = rerun_words(head);
    if (!member(head, "shard").is_null()) {
        try {
            read.shard = parse_shard(get<std::string>(head, "shard"));
        } catch (const ShardError& error) {
            throw MergeError("\"shard\": " + shown_name(error.what()));
        }
        read.facts.shard = shard_text(read.shard);
    }
    if (!member(head, "seed").is_number_unsigned()) throw MergeError("\"seed\" is not a whole number");
    read.seed = get<std::uint64_t>(head, "seed");
    read.suite_check = suite_check_named(head);
    read.output_limit_bytes = whole(head, "output_limit_bytes");
    if (read.output_limit_bytes == 0) throw MergeError("\"output_limit_bytes\" is 0");
    read.learners = distinct_learners(head);
    read.skipped = skipped_files(head);
    return read;
}

// The run a report is part of, which must be the run of the reports read
// before it.
void join_run(RunHead head, Reading& reading) {
    MergedRun& run = reading.run;
    reading.facts = head.facts;
    reading.shard = head.shard;
    if (run.first_report.empty()) {
        run.seed = head.seed;
        run.facts = std::move(head.facts);
        run.facts.shard.clear();
        run.rerun_options = run.facts.options;
        run.suite_check = std::move(head.suite_check);
        run.output_limit_bytes = head.output_limit_bytes;
        run.learners = std::move(head.learners);
        run.skipped = std::move(head.skipped);
        run.shard_count = head.shard.count;
        return;
    }
    // Parts of other runs judged other cases, or judged them otherwise:
    // joined, they would be no run.
    const std::string but = ", but " + run.first_report + ": ";
    const RunFacts& facts = head.facts;
    if (head.seed != *run.seed)
        throw MergeError("seed " + std::to_string(head.seed) + but + "seed " + std::to_string(*run.seed) +
                         ": the shards of one run share one --seed");
    if (facts.version != run.facts.version)
        throw MergeError("suite-check " + in_quotes(facts.version) + but + in_quotes(run.facts.version) +
                         ": the shards of one run are judged by one suite-check");
    if (facts.options != run.facts.options)
        throw MergeError("the options " + words_text(facts.options) + but + words_text(run.facts.options) +
                         ": the shards of one run are judged with the same options");
    if (head.shard.count != run.shard_count)
        throw MergeError((facts.shard.empty() ? "a whole run" : "shard " + facts.shard) + but + "a run in " +
                         std::to_string(run.shard_count) + ": the shards of one run are cut into one number of parts");
    if (head.learners != run.learners)
        throw MergeError("other learners" + but + "the shards of one run judge one class");
}

void add_case(const json& record, Reading& reading) {
    check_numbers(record, "");
    std::size_t order = whole(record, "pair");
    Pair& pair = reading.pairs[order];
    if (pair.summed_up) throw MergeError("a case of pair " + std::to_string(order) + " after its summary");
    CaseResult c = case_of(record, reading.run.output_limit_bytes);
    if (!pair.cases.emplace(c.input.id, !c.shrunk_from.empty()).second)
        throw MergeError("pair " + std::to_string(order) + " has the case " + in_quotes(c.input.id) +
                         (c.shrunk_from.empty() ? "" : " shrunk") + " twice");
    if (record.contains("shown")) pair.shown.emplace_back(whole(record, "shown"), c);
    if (c.shrunk_from.empty()) pair.result.cases.push_back(std::move(c));
}

// A pair's summary: whose it is, which names its cases, and their counts,
// which must be those of its cases.
void add_pair(const json& record, Reading& reading) {
    check_numbers(record, "");
    std::size_t order = whole(record, "pair");
    Pair& pair = reading.pairs[order];
    if (pair.summed_up) throw MergeError("pair " + std::to_string(order) + " is summed up twice");
    pair.summed_up = true;
    ProgramResult& result = pair.result;
    result.order = order;
    result.learner = learner_name(get<std::string>(record, "learner"));
    result.program = get<std::string>(record, "program");
    if (!catalog::lookup(result.program))
        throw MergeError("no program of the suite is named " + in_quotes(result.program));
    result.candidate_file = get<std::string>(record, "candidate_file");
    result.candidate = {.path = get<std::string>(member(record, "candidate"), "path"),
                        .argv = get<std::vector<std::string>>(member(record, "candidate"), "argv")};
    std::map<std::string, std::size_t> counts;
    for (CaseResult& c : result.cases) {
        c.program = result.program;
        ++counts[verdict_name(c.judgement.verdict)];
    }
    for (auto& [place, c] : pair.shown) c.program = result.program;
    if (whole(record, "cases") != result.cases.size() ||
        get<std::map<std::string, std::size_t>>(record, "verdicts") != counts)
        throw MergeError("pair " + std::to_string(order) + " counts other cases than it holds");
}

void add_learner(const json& record, Reading&) {
    learner_name(get<std::string>(record, "learner"));  // the totals are counted again from the cases
}

// Each section's records, as they are read.
void add_record(json& record, Reading& reading) {
    std::string_view section = json_report_keys[reading.sections - 1];
    if (!record.is_object()) throw MergeError("is not an object");
    restore_bytes(record);
    if (section == "cases") add_case(record, reading);
    if (section == "pairs") add_pair(record, reading);
    if (section == "learners") add_learner(record, reading);
}

std::string larger_than(const MergeBounds& bounds) {
    return "larger than the " + std::to_string(bounds.report_bytes) +
           " bytes all the reports of a merge may hold together";
}

// A report's bytes as the parser reads them, held to two bounds: the bytes
// the merge has left, and the characters of one string (an escape one
// character), which the parser would read whole before it hands it on.
// Past either, reading throws MergeError: the parser then keeps no more.
class BoundedReport : public std::streambuf {
public:
    BoundedReport(std::streambuf& source, const MergeBounds& bounds, std::size_t bytes_left)
        : source_(source), bounds_(bounds), left_(bytes_left) {}
    std::size_t taken() const { return taken_; }

private:
    int_type underflow() override {
        std::streamsize got = left_ == 0 ? 0 : source_.sgetn(buffer_, std::min(sizeof buffer_, left_));
        if (got <= 0) {
            if (left_ == 0 && source_.sgetc() != traits_type::eof()) throw MergeError(larger_than(bounds_));
            return traits_type::eof();
        }
        left_ -= static_cast<std::size_t>(got);
        taken_ += static_cast<std::size_t>(got);
        check_strings(static_cast<std::size_t>(got));
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(buffer_[0]);
    }

    void check_strings(std::size_t size) {
        for (std::size_t at = 0; at < size; ++at) {
            char c = buffer_[at];
            if (hex_left_ > 0) {
                --hex_left_;  // of \uXXXX, counted at its backslash
            } else if (escaped_) {
                escaped_ = false;
                if (c == 'u') hex_left_ = 4;
            } else if (!in_string_) {
                in_string_ = c == '"';
                length_ = 0;
            } else if (c == '"') {
                in_string_ = false;
            } else {
                escaped_ = c == '\\';
                if (++length_ > bounds_.string_characters)
                    throw MergeError("a string longer than " + std::to_string(bounds_.string_characters) +
                                     " characters");
            }
        }
    }

    std::streambuf& source_;
    const MergeBounds& bounds_;
    std::size_t left_;
    std::size_t taken_ = 0;
    bool in_string_ = false, escaped_ = false;
    int hex_left_ = 0;
    std::size_t length_ = 0;
    char buffer_[64 << 10];
};

// The sections of `in`, the report `name`, each record checked and added to
// `run` as soon as it is read.
void read_records(std::istream& in, const std::string& name, MergedRun& run) {
    const MergeBounds& bounds = run.bounds;
    std::size_t left = bounds.report_bytes - std::min(bounds.report_bytes, run.bytes_read);
    std::streampos start = in.tellg();
    if (start != std::streampos(-1) && in.seekg(0, std::ios::end)) {
        std::streamoff size = in.tellg() - start;
        in.seekg(start);
        if (size > static_cast<std::streamoff>(left)) throw MergeError(larger_than(bounds));
    }
    in.clear();
    BoundedReport bounded(*in.rdbuf(), bounds, left);
    std::istream bounded_in(&bounded);
    Reading reading{.run = run, .pairs = {}, .sections = 0, .records = 0, .facts = {}, .shard = {}};
    constexpr std::size_t section_count = std::size(json_report_keys);
    auto section = [&] { return json_report_keys[reading.sections - 1]; };
    const std::string not_a_report = "not a JSON report of suite-check, version " +
                                     std::to_string(json_report_version) + " (an object that begins with its \"" +
                                     std::string(json_report_keys[0]) + "\")";
    auto each = [&](int depth, json::parse_event_t event, json& parsed) {
        using enum json::parse_event_t;
        bool opens = event == object_start || event == array_start;
        if (opens && depth + 1 > bounds.depth)
            throw MergeError("nested deeper than " + std::to_string(bounds.depth) + " arrays and objects");
        if (depth == 0) {
            if (event != object_start && event != object_end) throw MergeError(not_a_report);
            if (event == object_end && reading.sections < section_count)
                throw MergeError("has no " + in_quotes(json_report_keys[reading.sections]));
            return true;
        }
        if (depth == 1 && event == key) {
            if (reading.sections == section_count || parsed != json_report_keys[reading.sections])
                throw MergeError(reading.sections == 0 ? not_a_report
                                                       : "holds " + in_quotes(parsed.get<std::string>()) + " where " +
                                                             (reading.sections == section_count
                                                                  ? std::string("it ends")
                                                                  : in_quotes(json_report_keys[reading.sections])) +
                                                             " is written");
            ++reading.sections;
            reading.records = 0;
            return true;
        }
        if (depth == 1 && section() == json_report_keys[0]) {
            if (event != value || !parsed.is_number_unsigned() || parsed != json(json_report_version))
                throw MergeError("version " +
                                 (event == value && parsed.is_number() ? parsed.dump() : std::string("of no number")) +
                                 ", and this suite-check reads version " + std::to_string(json_report_version) +
                                 " only: merge the reports with the suite-check that wrote them");
            return false;
        }
        if (section() == json_report_keys[1]) {
            if (depth > 1) return true;  // within the head, read whole at its end
            if (event == object_start) return true;
            if (event != object_end) throw MergeError(in_quotes(section()) + " is not an object");
            RunHead head;
            try {
                restore_bytes(parsed);
                head = head_of(parsed);
            } catch (const MergeError& error) {
                throw MergeError(in_quotes(section()) + ": " + error.what());
            } catch (const std::invalid_argument& error) {
                throw MergeError(in_quotes(section()) + ": " + shown_name(error.what()));
            } catch (const json::exception& error) {
                throw MergeError(in_quotes(section()) + ": " + reason(error));
            }
            join_run(std::move(head), reading);
            return false;
        }
        if (depth == 1) {
            if (event != array_start && event != array_end) throw MergeError(in_quotes(section()) + " is not an array");
            return event == array_start;  // the array, emptied as it was read, goes
        }
        if (depth != 2 || event == key || event == object_start) return true;
        // In a case, a pair or a learner.
        std::string which = std::string(section() == "cases"   ? "record"
                                        : section() == "pairs" ? "pair record"
                                                               : "learner record") +
                            " " + std::to_string(++reading.records);
        try {
            if (event != object_end) throw MergeError("is not an object");
            add_record(parsed, reading);
        } catch (const MergeError& error) {
            throw MergeError(which + ": " + error.what());
        } catch (const std::invalid_argument& error) {
            throw MergeError(which + ": " + shown_name(error.what()));
        } catch (const json::exception& error) {
            throw MergeError(which + ": " + reason(error));
        }
        return false;  // the record is read: its JSON goes
    };
    try {
        json emptied = json::parse(bounded_in, each);  // each record went once read
    } catch (const json::exception& error) {
        throw MergeError("not JSON: " + reason(error));
    }
    run.bytes_read += bounded.taken();
    std::string shard = reading.facts.shard.empty() ? "the whole run" : "shard " + reading.facts.shard;
    if (auto [other, added] = run.shards.emplace(reading.shard.index, shown_name(name)); !added)
        throw MergeError(shard + " twice: " + other->second + " is " + shard + " too");
    if (run.first_report.empty()) run.first_report = shown_name(name);
    for (auto& [order, pair] : reading.pairs) {
        const ProgramResult& result = pair.result;
        if (!pair.summed_up) throw MergeError("pair " + std::to_string(order) + " has cases and no summary");
        std::string named = (result.learner.empty() ? "" : in_quotes(result.learner) + " ") + in_quotes(result.program);
        if (!run.orders.insert(order).second)
            throw MergeError("pair " + std::to_string(order) +
                             " is in another report too: are these shards of one run?");
        if (!run.pair_names.emplace(result.learner, result.program).second)
            throw MergeError(named + " is judged twice: are these shards of one run?");
        std::sort(pair.shown.begin(), pair.shown.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& shown : pair.shown) pair.result.shown.push_back(std::move(shown.second));
        run.results.push_back(std::move(pair.result));
    }
}

}  // namespace

void read_json_report(std::istream& in, const std::string& name, MergedRun& run) {
    try {
        read_records(in, name, run);
    } catch (const MergeError& error) {
        throw MergeError(shown_name(name) + ": " + error.what());
    }
}

void finish_merge(MergedRun& run) {
    // A run cut in N parts is whole with each of them.
    std::string missing;
    for (std::uint64_t index = 1; index <= run.shard_count; ++index)
        if (!run.shards.contains(index))
            missing += (missing.empty() ? "" : ", ") + std::to_string(index) + "/" + std::to_string(run.shard_count);
    if (!missing.empty())
        throw MergeError("shard" + std::string(missing.find(',') == std::string::npos ? " " : "s ") + missing +
                         " missing: a merge takes every shard of one run, each once");
    std::sort(run.results.begin(), run.results.end(),
              [](const ProgramResult& a, const ProgramResult& b) { return a.order < b.order; });
}

}  // namespace check
