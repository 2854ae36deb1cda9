// Gradescope's autograder as a zip, written with libzip. Gradescope unpacks
// it into /autograder/source, runs setup.sh there once as root when the
// autograder is built, and run_autograder for each submission, which it puts
// in /autograder/submission; it reads /autograder/results/results.json.

#include <zip.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "bundles.hpp"
#include "exit_status.hpp"

namespace check {

namespace {

namespace fs = std::filesystem;
using exit_status::OutputError;

constexpr const char* sources_folder = "suite-check";  // in the zip, and in /autograder/source
// Every entry's time: two bundles of the same tree and options are the same bytes.
constexpr std::time_t entry_time = 315532800;  // 1980-01-01, the first a zip can hold

// A zip being written: each entry's bytes are held until it is closed,
// when libzip writes them all to a temporary file and renames it to the
// zip's name, so that a failure leaves no half zip.
class ZipWriter {
public:
    explicit ZipWriter(const fs::path& file) : file_(file) {
        int code = 0;
        archive_ = ::zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!archive_) {
            zip_error_t error;
            ::zip_error_init_with_code(&error, code);
            std::string why = ::zip_error_strerror(&error);
            ::zip_error_fini(&error);
            throw OutputError("cannot write " + file.string() + ": " + why);
        }
    }
    ~ZipWriter() {
        if (archive_) ::zip_discard(archive_);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const std::string& name, std::string bytes, bool executable) {
        const std::string& kept = held_.emplace_back(std::move(bytes));
        zip_source_t* source = ::zip_source_buffer(archive_, kept.data(), kept.size(), 0);
        zip_int64_t index = source ? ::zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) ::zip_source_free(source);
            failed("cannot add " + name);
        }
        auto entry = static_cast<zip_uint64_t>(index);
        zip_uint32_t mode = executable ? 0100755 : 0100644;
        if (::zip_file_set_external_attributes(archive_, entry, 0, ZIP_OPSYS_UNIX, mode << 16) != 0 ||
            ::zip_file_set_mtime(archive_, entry, entry_time, 0) != 0)
            failed("cannot describe " + name);
    }

    void close() {
        if (::zip_close(archive_) != 0) failed("cannot write it");
        archive_ = nullptr;
    }

private:
    [[noreturn]] void failed(const std::string& what) {
        throw OutputError(file_.string() + ": " + what + ": " + ::zip_strerror(archive_));
    }
    fs::path file_;
    zip_t* archive_ = nullptr;
    std::deque<std::string> held_;
};

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in || in.bad()) throw exit_status::InputError("cannot read " + file.string());
    return bytes.str();
}

}  // namespace

std::string gradescope_setup(const Assignment&) {
    return filled(R"sh(#!/bin/sh
# Gradescope's setup, run once as root where the autograder is built (its
# Ubuntu image): installs the packages the suite needs, as
# @SOURCES@/tools/packages.txt lists them, and builds suite-check and the
# suite's programs from the sources beside this file.
# Written by `suite-check bundle gradescope`.
set -e
cd "$(dirname "$0")/@SOURCES@"
export DEBIAN_FRONTEND=noninteractive
sh tools/require-packages @NEEDS@
@BUILD@)sh",
                  {{"@SOURCES@", sources_folder},
                   {"@NEEDS@", std::string(bundle_needs)},
                   {"@BUILD@", build_commands(".", "build")}});
}

std::string gradescope_run(const Assignment& assignment) {
    const std::string source = "/autograder/source";
    return filled(R"sh(#!/bin/sh
# Gradescope's run for one submission: judges /autograder/submission as one
# learner's and writes /autograder/results/results.json, whatever happens.
# SUITE_CHECK names the suite-check to run (default: the one setup.sh built).
# Written by `suite-check bundle gradescope`.
suite_check=${SUITE_CHECK:-@SOURCE@/@SOURCES@/build/bin/suite-check}
results=/autograder/results/results.json
mkdir -p /autograder/results
rm -f "$results"
"$suite_check" --dir /autograder/submission @OPTIONS@ --report "gradescope:$results"
status=$?
# suite-check writes the results also when it judges nothing; where it could
# not start or read its command line, a failing test says so.
if [ ! -s "$results" ]; then
    why="The autograder could not judge (suite-check's exit status $status): tell your teacher."
    printf '{"score": 0, "output": "%s", "tests": [{"name": "judging", "score": 0, "max_score": 0, "status": "failed", "output": "%s"}]}\n' "$why" "$why" >"$results"
fi
)sh",
                  {{"@SOURCE@", source},
                   {"@SOURCES@", sources_folder},
                   {"@OPTIONS@", judging_options(assignment, source + "/" + std::string(carried_points))}});
}

void write_gradescope_bundle(const fs::path& zip, const Assignment& assignment) {
    std::vector<SourceFile> sources = suite_sources();
    ZipWriter out(zip);
    out.add("setup.sh", gradescope_setup(assignment), true);
    out.add("run_autograder", gradescope_run(assignment), true);
    if (!assignment.points.empty()) out.add(std::string(carried_points), file_bytes(assignment.points), false);
    for (const SourceFile& file : sources)
        out.add((fs::path(sources_folder) / file.path).generic_string(), file_bytes(source_tree() / file.path),
                file.executable);
    out.close();
}

}  // namespace check
