#pragma once

// Judging a candidate as one program of the suite: every case run against
// the reference in parallel, each reference result computed once, and each
// kind of failure shrunk to a small input before it is shown.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cases.hpp"
#include "parallel.hpp"
#include "catalog.hpp"
#include "run.hpp"
#include "verdict.hpp"

namespace check {

// The time limits one candidate of one program may run into before its
// remaining cases are not run: each costs the class a wall limit.
constexpr int time_limits_allowed = 3;

struct Settings {
    int generated = 200;
    std::uint64_t seed = 1;
    int jobs = 1;
    Limits limits;
    int shown_per_program = 5;
    int shrink_budget = 300;
    // Judge the suite's own choices too: open cases and statuses that are
    // not significant are compared like the rest.
    bool strict = false;
};

// The most the judge itself holds of one job's cases at once, beside what
// all jobs share (the large outputs' slots and the references' cache).
std::size_t judge_bytes_per_job(const Limits& limits);

struct CaseResult {
    std::string program;
    Case input;
    std::string shrunk_from;  // the failing input before shrinking; empty if not shrunk
    Outcome expected;
    Outcome actual;
    Prompt prompt;
    Judgement judgement;
    // Where the choice is open and the candidate chose otherwise: what a
    // strict judgement would have said. Information only; verdict pass.
    Judgement open_difference;
    bool outputs_cut = false;  // a case not shown keeps only the start of large outputs
    // The one run at a terminal of each candidate: its outputs are the
    // screens, and it is judged by judge_at_terminal().
    bool at_terminal = false;
    bool passed() const { return judgement.verdict == Verdict::pass; }
};

// A passing case as it is held until its program's reports are written:
// what they count and list of it, never its outputs, so that thousands of
// cases a program do not wait in memory for the program's end. Its input is
// kept, as small as the inputs are, for the reports that list every case.
struct CountedCase {
    std::size_t place = 0;  // among its program's cases, the run at a terminal last
    std::string id;
    std::string input;
    bool no_data_file = false;
    bool at_terminal = false;
    double seconds = 0;
    double cpu_seconds = 0;
    std::size_t peak_memory_bytes = 0;
    Judgement open_difference;
};
// Its place is the holder's to set.
CountedCase counted_case(const CaseResult& passing);
// The passing case again, as the reports list it: its input and figures,
// no outputs.
CaseResult passing_case(const CountedCase& counted, const std::string& program);

struct ProgramResult {
    std::string program;
    std::string learner;            // whose candidate: a class's folder name; empty for a single candidate
    std::string candidate_file;     // the file handed in, as given
    std::size_t order = 0;          // its place among the run's pairs, those of other shards too
    Command candidate;              // as a rerun names it: a source, not what it was compiled to
    std::vector<CaseResult> cases;  // every case, in order, then the run at a terminal; but those counted
    // The judge's passing cases, in order, each with its place among all;
    // merged reports hold every case in `cases`.
    std::vector<CountedCase> counted;
    std::vector<CaseResult> shown;  // one shrunk case for each kind of failure
    std::size_t failed() const;
};

// What is typed at a terminal, a line at a time, and the reference's run
// of it.
struct Typed {
    std::vector<std::string> lines;
    Typing typing;
};

// The reference program's results, each input run once.
class Reference {
public:
    Reference(const catalog::Program& program, Command command, const Limits& limits);
    Outcome run(const Case& input);
    // What the reference shows at a terminal before it first waits for
    // input; empty for the programs that do not prompt.
    const std::string& prompt() const { return prompt_; }
    // The reference with `lines` typed at a terminal, and a further line
    // where it waits for one after them (a read that skips trailing white
    // space): all it takes to answer and end, each input typed once.
    // Throws where even so it does not end by itself: a terminal case is
    // then an error of the judge, not a pass.
    Typed typed(const std::vector<std::string>& lines);
    const catalog::Program& program() const { return program_; }

private:
    const catalog::Program& program_;
    Command command_;
    Limits limits_;
    std::string prompt_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Outcome>> results_;
    std::map<std::vector<std::string>, Typed> typed_;
};

class Judge {
public:
    Judge(Reference& reference, Command candidate, const Settings& settings);
    // Large outputs are cut once compared, as a case not shown keeps them,
    // but those of a time limit (see shrink()).
    CaseResult run(const Case& input);
    // The candidate at a terminal, once: its prompt, and its screen when
    // `input` is typed a line at a time as the reference is typed it.
    CaseResult at_terminal(const Case& input);
    // A case left out after the candidate's time limits, failed unrun.
    CaseResult not_run(const Case& input, bool at_terminal);
    // The failing case reduced as far as it keeps its verdict and cause;
    // no try is made after one that ran into the time limit. One whose
    // outputs were cut is run again first, for the whole of them.
    CaseResult shrink(const CaseResult& failing);
    const Command& candidate() const { return candidate_; }
    Reference& reference() { return reference_; }

private:
    CaseResult run_whole(const Case& input);
    Reference& reference_;
    Command candidate_;
    Settings settings_;
};

// The cases of each judge; judges of one program share one list.
using CaseLists = std::vector<const CaseList*>;
// Every case of each judge, and one run at a terminal of each that reads
// standard input (with the first case's input); then the failures shrunk.
// `finished` gets each judge's result in the judges' order as soon as it is
// done; only a few judges' cases are held at once, so memory does not grow
// with the number of judges, and a passing case is held as its figures
// (CountedCase), so it does not grow with their cases either. The cases
// after a judge's `time_limits_allowed`-th time limit in case order are not
// run, however the threads ran them. `case_done(j)` is called, from any
// thread, as each case of judge j ends.
void judge_each(std::vector<Judge>& judges, const CaseLists& cases, const Settings& settings,
                const std::function<void(ProgramResult&&)>& finished,
                const std::function<void(std::size_t)>& case_done = {});

// A candidate whose source did not compile: one failing case that shows the
// compiler's diagnostics, in place of all its cases.
ProgramResult not_compiled(const std::string& program, const std::string& diagnostics);
// A candidate that is byte for byte one of the suite's own programs: one
// failing case that says so, in place of all its cases, none of them run.
ProgramResult suites_own_program(const std::string& program);
// A program of the assignment with no file handed in: one failing case that
// says so, so that it scores nothing in every report.
ProgramResult not_handed_in(const std::string& program);

}  // namespace check
