// GitHub Classroom's workflow: the learners' repositories start from the
// teacher's template, which holds the suite's sources in .suite-check/ and
// this workflow; each push installs, builds (once per version of the
// sources: the build is cached), judges the repository's files and hands the
// result to Classroom's reporter.

#include <fstream>

#include "bundles.hpp"
#include "exit_status.hpp"

namespace check {

namespace {

namespace fs = std::filesystem;
using exit_status::OutputError;

// In the repository; names starting with a dot, which a learner's folder
// leaves out, so that judging it finds only the learner's files.
constexpr const char* sources_folder = ".suite-check";
constexpr const char* build_folder = ".suite-check-build";
constexpr const char* workflow_file = ".github/workflows/suite-check.yml";

// Each line of `text` after the first indented by `spaces`, as a YAML block's lines are.
std::string indented(const std::string& text, std::size_t spaces) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out += (at ? std::string(spaces, ' ') : "") + text.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return out.empty() ? out : out.substr(0, out.size() - 1);
}

void copy_into(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (!error) fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) throw OutputError("cannot write " + to.string() + ": " + error.message());
}

}  // namespace

std::string classroom_workflow(const Assignment& assignment) {
    return filled(
        R"yaml(# Judges the repository's files as one learner's with suite-check and hands
# the result to GitHub Classroom's reporter. Written by
# `suite-check bundle classroom`, with the suite's sources in @SOURCES@/.
name: suite-check
on: [push, workflow_dispatch]
permissions:
  checks: write
  actions: read
  contents: read
jobs:
  grade:
    runs-on: ubuntu-24.04
    timeout-minutes: 30
    steps:
      - uses: actions/checkout@v4
      - name: Install the packages the suite needs
        run: sh @SOURCES@/tools/require-packages @NEEDS@
      - name: Let the sandbox make user namespaces
        # Ubuntu 24.04 lets only the programs AppArmor names make them.
        run: |
          if [ "$(sysctl -n kernel.apparmor_restrict_unprivileged_userns 2>/dev/null)" = 1 ]; then
            sudo sysctl -w kernel.apparmor_restrict_unprivileged_userns=0
          fi
      - name: Restore the suite built from these sources
        uses: actions/cache@v4
        with:
          path: @BUILD_FOLDER@
          key: suite-check-${{ runner.os }}-${{ hashFiles('@SOURCES@/**') }}
      - name: Build the suite
        run: |
          @BUILD@
      - name: suite-check
        id: suite_check
        env:
          SUITE_CHECK: @BUILD_FOLDER@/bin/suite-check
        run: |
          result="$RUNNER_TEMP/suite-check-result.json"
          status=0
          "$SUITE_CHECK" --dir . @OPTIONS@ --format classroom --report "$result" || status=$?
          # 0: every case passed, 1: a case failed, and the result says which;
          # any other status means nothing was judged.
          if [ "$status" -gt 1 ]; then
            echo "::error::suite-check ended with exit status $status and judged nothing; its message is above"
            exit "$status"
          fi
          if [ ! -s "$result" ]; then
            echo "::error::suite-check wrote no result to $result"
            exit 1
          fi
          echo "result=$(base64 -w0 "$result")" >> "$GITHUB_OUTPUT"
      - name: Autograding Reporter
        uses: classroom-resources/autograding-grading-reporter@v1
        env:
          SUITE_CHECK_RESULTS: "${{ steps.suite_check.outputs.result }}"
        with:
          runners: suite_check
)yaml",
        {{"@SOURCES@", sources_folder},
         {"@BUILD_FOLDER@", build_folder},
         {"@NEEDS@", std::string(bundle_needs)},
         {"@BUILD@", indented(build_commands(sources_folder, build_folder), 10)},
         {"@OPTIONS@", judging_options(assignment, std::string(sources_folder) + "/" + std::string(carried_points))}});
}

void write_classroom_bundle(const fs::path& folder, const Assignment& assignment) {
    std::vector<SourceFile> sources = suite_sources();
    // Made afresh, so that a file of an earlier version's sources cannot stay among them.
    std::error_code gone;
    fs::remove_all(folder / sources_folder, gone);
    if (gone) throw OutputError("cannot replace " + (folder / sources_folder).string() + ": " + gone.message());
    for (const SourceFile& file : sources) copy_into(source_tree() / file.path, folder / sources_folder / file.path);
    if (!assignment.points.empty()) copy_into(assignment.points, folder / sources_folder / carried_points);
    fs::path workflow = folder / workflow_file;
    std::error_code error;
    fs::create_directories(workflow.parent_path(), error);
    std::ofstream out(workflow, std::ios::binary);
    out << classroom_workflow(assignment);
    if (error || !out.flush()) throw OutputError("cannot write " + workflow.string());
}

}  // namespace check
