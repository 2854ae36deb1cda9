#pragma once

// What a teaching platform needs to grade with suite-check, written by one
// command: a Gradescope autograder (a zip) and a GitHub Classroom workflow.
// Each carries the suite's sources, installs the packages
// tools/packages.txt lists, builds the suite where it runs and judges one
// learner's submission with the assignment's programs.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog.hpp"

namespace check {

// What a bundle judges with.
struct Assignment {
    std::vector<const catalog::Program*> programs;  // in the suite's order
    std::filesystem::path points;                   // a points file to carry; empty: 1 point each
    std::optional<std::size_t> cases;               // --cases; none: suite-check's default
};

// One file of the suite's sources, by its path in the source tree.
struct SourceFile {
    std::filesystem::path path;  // relative to the tree
    bool executable = false;
};

// The source tree suite-check was built from.
std::filesystem::path source_tree();
// The files of source_tree() a build of suite-check and the suite's programs
// needs; throws an UnavailableError, saying so, where that tree is gone.
std::vector<SourceFile> suite_sources();

// suite-check's options for judging with `assignment`, its points file
// named `points` where it has one: "--programs a,b --points P --cases N".
std::string judging_options(const Assignment& assignment, const std::string& points);

// `text` with each mark of `values` (@NAME@) replaced by its value.
std::string filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

// The name of the points file a bundle carries, beside its sources' folder.
inline constexpr std::string_view carried_points = "points";

// The packages a bundle installs: tools/require-packages's needs.
inline constexpr std::string_view bundle_needs = "build judge";
// The commands that configure and build the suite from the sources in
// $1 into the folder $2, without its tests, one a line.
std::string build_commands(const std::string& sources, const std::string& build);

// Gradescope's autograder: at the zip's root setup.sh (installs and builds,
// on Ubuntu, run as root) and run_autograder (judges
// /autograder/submission into /autograder/results/results.json), the
// sources under suite-check/. Throws an OutputError where `zip` cannot be
// written.
void write_gradescope_bundle(const std::filesystem::path& zip, const Assignment& assignment);
std::string gradescope_setup(const Assignment& assignment);
std::string gradescope_run(const Assignment& assignment);

// GitHub Classroom: `folder`/.github/workflows/suite-check.yml, with the
// sources (and the points file) in `folder`/.suite-check/, which the
// learners' repositories start from.
void write_classroom_bundle(const std::filesystem::path& folder, const Assignment& assignment);
std::string classroom_workflow(const Assignment& assignment);

}  // namespace check
