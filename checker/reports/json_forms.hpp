#pragma once

// The JSON forms of a run's outcome, of what a terminal showed and of a
// file handed in and not judged, each field named once for both ways: the
// JSON report writes them and `suite-check merge` reads them back.

#include <nlohmann/json.hpp>

#include <string_view>

#include "handed_in.hpp"
#include "report.hpp"
#include "run.hpp"
#include "verdict.hpp"

namespace check {

// The JSON report's form, raised whenever a reader of the last one would
// misread it: merge reads this one only.
inline constexpr int json_report_version = 2;
// The report's members, in the order it writes them: the run's head comes
// before the cases, so that a reader knows the run while it reads them.
inline constexpr std::string_view json_report_keys[] = {"version", "run", "cases", "pairs", "learners"};

NLOHMANN_JSON_SERIALIZE_ENUM(Stop, {{Stop::exited, "exited"},
                                    {Stop::signalled, "signalled"},
                                    {Stop::cpu_limit, "cpu limit"},
                                    {Stop::wall_limit, "wall limit"},
                                    {Stop::memory_limit, "memory limit"},
                                    {Stop::output_limit, "output limit"},
                                    {Stop::file_size_limit, "file size limit"}})
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TerminalStop, stop, seconds, cpu_seconds)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Screen, text, waited, stop)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(FollowUp, ended, screen)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Typing, screen, lines_typed, ended, waited_after_last_line, stop,
                                   after_one_more_line, after_end_of_input)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Prompt, checked, expected, screen, answer_checked, typing, answer)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SkippedFile, learner, file, reason)

// The shard as "K/N", or null for a whole run; the options are left to
// the report, which writes its context's rerun options.
void to_json(nlohmann::json& run, const RunFacts& facts);
void from_json(const nlohmann::json& run, RunFacts& facts);

// Also "signal": the signal's name, or null; written only, as the number
// says it.
void to_json(nlohmann::json& side, const Outcome& outcome);
void from_json(const nlohmann::json& side, Outcome& outcome);

// Every string of `document` that is not UTF-8, which JSON text cannot
// hold, made {"base64": its bytes}; restore_bytes() makes them strings again,
// and throws std::invalid_argument for base64 that keep_bytes() never writes.
void keep_bytes(nlohmann::json& document);
void restore_bytes(nlohmann::json& document);

}  // namespace check
