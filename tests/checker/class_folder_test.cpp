// Reading a class folder: each learner's candidates taken, and every other
// file skipped with its reason, links and unreadable files included.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "class_folder.hpp"
#include "file_text.hpp"
#include "fnv.hpp"
#include "learner_files.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace check;
namespace fs = std::filesystem;

// Builds small class folders on disk, reads each through read_class, and compares the learners,
// candidates and skip reasons with exact expected lists. The skipped entries are flattened to
// "file: reason" strings, so one vector comparison checks names, wording and order together.
// Sources and copies lie in different folders, and the copies are opened after the reading has
// returned, so the temporary folders must live to the end of a test. One test checks only the
// making of file names, and one reads in a child process under another user.
std::vector<std::string> names_of(const std::vector<SkippedFile>& skipped) {
    std::vector<std::string> names;
    for (const SkippedFile& s : skipped) names.push_back(s.file + ": " + s.reason);
    return names;
}

// The class in `root`, its files taken into copies under `copies`.
ClassFolder read_class(const fs::path& root, const fs::path& copies, const LanguageTable& table = default_table(),
                       std::size_t size_limit = candidate_size_limit_bytes) {
    // The intake ends with this call, but callers go on to open the copies by path, so those files
    // have to outlive it.
    Intake intake(copies, size_limit);
    return read_class_folder(root, table, intake);
}

// Covers the choice by name, extension, run bit and #! line in one folder. Nothing is compiled or
// run, so empty sources do for most entries.
TEST(ClassFolder, FindsEachLearnersCandidatesAndSaysWhyTheRestAreNot) {
    TemporaryFolder folder;
    const fs::path& root = folder.path();
    // zoe is written first and expected last: the order of learners comes from their names, not
    // from when the folders were made.
    write_file(root / "zoe" / "greeting.sh", "echo 'cao cao'\n");
    write_file(root / "ana" / "grid-a", "#!/bin/sh\nexit 255\n");  // a script without its run bit
    write_file(root / "ana" / "star-tree-b.py", "");
    write_file(root / "ana" / "even-digits-a.c", "");
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape.
    write_file(root / "ana" / "greeting",
               "\x7f"
               "ELF",
               true);
    // The same program as even-digits-a.c: only one of the two may become a candidate, and the
    // reason given for the other names the one judged.
    write_file(root / "ana" / "even-digits-a.py", "");
    write_file(root / "ana" / "run-zigzag-a", "no run bit, no #! line");
    write_file(root / "ana" / "diamond-a.txt", "");
    write_file(root / "ana" / "notes.md", "");
    // Named like a program, but a level too deep: the folder is reported as one entry and the file
    // in it is neither taken nor listed.
    write_file(root / "ana" / "old" / "greeting.c", "");
    // Inside a learner's folder this leaves no trace: .git appears in neither the candidates nor
    // the skipped entries expected of ana.
    write_file(root / "ana" / ".git" / "HEAD", "");
    // An empty folder still counts as a learner, one with no candidates.
    fs::create_directories(root / "bora");
    write_file(root / "README.md", "");
    write_file(root / ".hidden" / "greeting.c", "");

    TemporaryFolder copies;
    ClassFolder found = read_class(root, copies.path());
    // ASSERT rather than EXPECT, since the lines below index the vector and must not run if it is
    // shorter.
    ASSERT_EQ(found.learners.size(), 4u);
    EXPECT_EQ(found.learners[0].name, ".hidden");
    EXPECT_EQ(found.learners[1].name, "ana");
    EXPECT_EQ(found.learners[2].name, "bora");
    EXPECT_EQ(found.learners[3].name, "zoe");
    EXPECT_EQ(names_of(found.skipped), std::vector<std::string>{"README.md: not a learner's folder"});
    // Drops .hidden, so ana, bora and zoe are now 0, 1 and 2. This has to come before the
    // reference to ana is taken, as erasing moves the elements.
    found.learners.erase(found.learners.begin());

    const Learner& ana = found.learners[0];
    std::vector<std::string> candidates;
    // A null language marks a file that runs as it is, so the pointer is tested before its name is
    // read.
    for (const ClassCandidate& c : ana.candidates)
        candidates.push_back(std::string(c.program->name) + " " + c.file.filename().string() + " " +
                             (c.language ? c.language->name : "as it is"));
    // The order is part of the check and is not alphabetical: by name, even-digits-a would come
    // before greeting. The skipped files below are in name order.
    EXPECT_EQ(candidates, (std::vector<std::string>{
                              "greeting greeting as it is",
                              "even-digits-a even-digits-a.c C",
                              "star-tree-b star-tree-b.py Python 3",
                              "grid-a grid-a as it is",
                          }));
    // Ends the reason of each regular file skipped here; the folder "old" goes without it.
    const std::string kept_beside = "; beside the candidates for them to use";
    EXPECT_EQ(names_of(ana.skipped),
              (std::vector<std::string>{
                  "diamond-a.txt: no language of the table has the extension .txt, and no #! line" + kept_beside,
                  "even-digits-a.py: a second candidate for even-digits-a; even-digits-a.c "
                  "is judged" +
                      kept_beside,
                  "notes.md: not named like a program of the suite" + kept_beside,
                  "old: a folder, not a file",
                  "run-zigzag-a: neither executable nor a script with a #! line" + kept_beside,
              }));
    EXPECT_TRUE(found.learners[1].candidates.empty());
    ASSERT_EQ(found.learners[2].candidates.size(), 1u);
    EXPECT_EQ(found.learners[2].candidates[0].language->name, "POSIX shell");
}

// Every entry of the class folder is a learner or is skipped with its
// reason: a name starting with a dot is a learner's like any other, but a
// version-control or editor's folder.
TEST(ClassFolder, AFolderStartingWithADotIsALearnersButAToolsFolderIsSkipped) {
    TemporaryFolder folder, copies;
    const fs::path& root = folder.path();
    write_file(root / ".ana" / "greeting.sh", "echo cao\n");
    // Three dots make an ordinary name; only "." and ".." have a meaning of their own to the file
    // system.
    write_file(root / "..." / "greeting.sh", "echo cao\n");
    write_file(root / ".git" / "HEAD", "");
    // Left empty, so the name alone must tell that this is an editor's folder.
    fs::create_directories(root / ".vscode");
    write_file(root / ".DS_Store", "");

    ClassFolder found = read_class(root, copies.path());
    std::vector<std::string> learners;
    for (const Learner& learner : found.learners)
        learners.push_back(learner.name + ": " + std::to_string(learner.candidates.size()) + " candidate");
    EXPECT_EQ(learners, (std::vector<std::string>{"...: 1 candidate", ".ana: 1 candidate"}));
    // Byte order puts capitals before small letters, hence .DS_Store ahead of .git.
    EXPECT_EQ(names_of(found.skipped), (std::vector<std::string>{".DS_Store: not a learner's folder",
                                                                 ".git: a version-control folder, not a learner's",
                                                                 ".vscode: an editor's folder, not a learner's"}));
}

// A learner's name made a file name: as it is where it fits, else its start
// cut between characters, a hash of the whole and the extension, a name the
// file system takes.
TEST(ClassFolder, AFileNameMadeFromALearnersNameFitsAndKeepsLongNamesApart) {
    // The escape takes 4 bytes, 125 two-byte letters take 250 and the x one: 255, the longest name
    // that still fits without an extension.
    std::string czech = "\x1b[1m";  // starts each č at an even byte
    for (int i = 0; i < 125; ++i) czech += "č";
    czech += "x";
    // With .json, shared comes to exactly 255 bytes and is kept whole. The other two reach 260 and
    // differ only in their last five bytes, which the cut removes, so the hash alone can tell them
    // apart.
    const std::string shared(250, 'n'), first = shared + "aaaaa", second = shared + "bbbbb";
    ASSERT_EQ(czech.size(), 255u);
    TemporaryFolder folder;
    // Creates a file under each name as well, so the file system itself confirms that it takes the
    // length and the bytes.
    auto made = [&](const std::string& name, const std::string& extension) {
        std::string file = file_name_for(name, extension);
        EXPECT_TRUE(std::ofstream(folder.path() / file).is_open()) << file.size() << " bytes";
        return file;
    };
    EXPECT_EQ(made("ana", ".json"), "ana.json");
    EXPECT_EQ(made(shared, ".json"), shared + ".json");
    EXPECT_EQ(made(czech, ""), czech);

    // 255 bytes less the extension and a dash and 16 hex digits leave 233,
    // which would cut a č in two.
    std::string shortened = made(czech, ".json");
    // 254 bytes, one under the limit: letters start at even offsets, so the one at 232 would lose
    // its second byte at a cut after 233. The ASSERT also keeps the substr calls below within the
    // string.
    ASSERT_EQ(shortened.size(), 232u + 1 + 16 + 5) << shortened;
    EXPECT_EQ(shortened.substr(0, 232), czech.substr(0, 232));
    EXPECT_TRUE(shortened.substr(232, 1) == "-" && shortened.ends_with(".json")) << shortened.substr(232);
    EXPECT_EQ(shortened.substr(233, 16).find_first_not_of("0123456789abcdef"), std::string::npos);
    // The same input must give the same name again, even now that a file of that name exists.
    EXPECT_EQ(file_name_for(czech, ".json"), shortened);

    std::string first_file = made(first, ".json"), second_file = made(second, ".json");
    EXPECT_NE(first_file, second_file);
    // One-byte letters can be cut anywhere, so all 233 bytes are used: 233 + 1 + 16 + 5 = 255.
    EXPECT_EQ(first_file.size(), 255u);
    EXPECT_EQ(first_file.substr(0, 233), shared.substr(0, 233));
}

TEST(ClassFolder, ASourceInALanguageNotInstalledIsSkippedWithTheTool) {
    // The file's name and extension both match, which leaves the missing interpreter as the only
    // ground for skipping it.
    LanguageTable table = LanguageTable::parse(
        R"({"languages": [{"name": "Gone", "extensions": [".gone"], "run": ["no-such-interpreter-here", "{source}"]}]})",
        "table");
    TemporaryFolder folder;
    write_file(folder.path() / "ana" / "greeting.gone", "");
    TemporaryFolder copies;
    ClassFolder found = read_class(folder.path(), copies.path(), table);
    ASSERT_EQ(found.learners.size(), 1u);
    EXPECT_TRUE(found.learners[0].candidates.empty());
    EXPECT_EQ(names_of(found.learners[0].skipped),
              std::vector<std::string>{
                  "greeting.gone: Gone cannot run here: no-such-interpreter-here is not installed: not on PATH"});
}

TEST(ClassFolder, TakesOnlyRegularFilesReachedWithoutLeavingTheLearnersFolder) {
    TemporaryFolder folder, copies;
    const fs::path root = folder.path() / "class", ana = root / "ana", teacher = folder.path() / "teacher";
    // A file only the teacher may reach, with a line no copy may hold.
    const std::string secret = "answer key 5f0c1e27\n";
    write_file(teacher / "answers.txt", secret);
    // The test's own user owns this folder and can read it, so a refusal below has to come from
    // where the link leads, not from a failed open.
    fs::permissions(teacher, fs::perms::owner_all);
    write_file(root / "bora" / "grid-a.c", "int main(void) { return 0; }\n");
    // Not a candidate where it lies, but the target of a link from ana that is taken, because it
    // stays inside her folder.
    write_file(ana / "inside" / "star.sh", "echo star\n");
    constexpr std::size_t limit = 64;
    // The #! line with its newline is 10 bytes, so 54 more make exactly 64: a file at the limit is
    // still taken.
    const std::string at_limit = "#!/bin/sh\n" + std::string(limit - 10, '#');
    // The target is captured by value because the maker runs after the argument is gone. Relative
    // targets are stored as written and resolve from ana, where the link lies.
    auto link_to = [](const fs::path& target) { return [=](const fs::path& at) { fs::create_symlink(target, at); }; };
    // One entry of ana's folder: make creates it at the path it is given, and reason is the exact
    // text expected after its name.
    struct Entry {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;  // nullptr: taken
    };
    // Each name is one of the suite's, so the kind, size or target of the entry has to decide.
    // Opening the FIFO for reading would normally wait for a writer, so a reader that opened
    // before checking the type could hang here.
    const Entry entries[] = {
        {"greeting.sh", link_to(teacher / "answers.txt"), "a link out of the learner's folder"},
        {"grid-a.c", link_to("../bora/grid-a.c"), "a link out of the learner's folder"},
        {"even-digits-a", link_to(fs::path(PROGRAM_DIR) / "even-digits-a"), "a link out of the learner's folder"},
        {"diamond-a", link_to("diamond-a"), "a link that loops"},
        {"diamond-b", link_to("diamond-c"), "a link that loops"},
        {"diamond-c", link_to("diamond-b"), "a link that loops"},
        {"star-tree-a", link_to("gone"), "a link to nothing"},
        {"sequence-a", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, "a FIFO, not a file"},
        {"run-zigzag-a", [](const fs::path& at) { fs::create_directory(at); }, "a folder, not a file"},
        // Sparse: a judge that read it would take a gigabyte.
        {"grid-b", [](const fs::path& at) { write_file(at, ""), fs::resize_file(at, std::size_t{1} << 30); },
         "larger than the candidate size limit (--candidate-size-limit)"},
        {"star-tree-b.sh", link_to("inside/star.sh"), nullptr},
        {"diamond-d", [&](const fs::path& at) { write_file(at, at_limit); }, nullptr},
        // Saved with CR LF ends: the kernel would look for "/bin/sh\r".
        {"star-column", [](const fs::path& at) { write_file(at, "#!/bin/sh\r\necho x\r\n"); }, nullptr},
    };
    // Links may be made before their targets, as diamond-b is before diamond-c. A fatal assertion
    // in a maker leaves only that maker, not the test.
    for (const Entry& entry : entries) entry.make(ana / entry.name);
    fs::create_directory_symlink(teacher, root / "teacher");

    ClassFolder found = read_class(root, copies.path(), default_table(), limit);
    EXPECT_EQ(names_of(found.skipped), std::vector<std::string>{"teacher: a link, not a learner's folder"});
    ASSERT_EQ(found.learners.size(), 2u);
    std::vector<std::string> refused = {"inside: a folder, not a file"};
    for (const Entry& entry : entries)
        if (entry.reason) refused.push_back(std::string(entry.name) + ": " + entry.reason);
    // Sorts whole lines, which matches the order by file name only while no name is the start of
    // another: "grid-a.c" would come before "grid-a:", since a dot sorts before a colon.
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(names_of(found.learners[0].skipped), refused);
    // Each taken file is judged from a private copy of its bytes, one the
    // kernel runs where a #! line says how.
    std::map<std::string, std::string> taken;
    for (const ClassCandidate& c : found.learners[0].candidates) {
        std::string bytes = file_text(c.copy.path).value_or("");
        // The hash is of the copy's bytes, which for star-column are not those handed in.
        EXPECT_EQ(c.copy.hash, fnv1a_64(bytes)) << c.file;
        EXPECT_TRUE(c.copy.path.string().starts_with(copies.path().string())) << c.copy.path;
        // Looks at the run bit for others, the one that counts for a user who is neither the owner
        // nor in the group.
        bool runs = (fs::status(c.copy.path).permissions() & fs::perms::others_exec) != fs::perms::none;
        taken[c.file.filename().string()] = (runs ? "runs: " : "source: ") + bytes;
    }
    // In star-column only the #! line loses its carriage return; the line after it keeps its own.
    // A source without a #! line gets no run bit.
    EXPECT_EQ(taken, (std::map<std::string, std::string>{{"diamond-d", "runs: " + at_limit},
                                                         {"star-column", "runs: #!/bin/sh\necho x\r\n"},
                                                         {"star-tree-b.sh", "source: echo star\n"}}));
    ASSERT_EQ(found.learners[1].candidates.size(), 1u);
    EXPECT_EQ(found.learners[1].candidates[0].language->name, "C");
    // Goes through everything under the copies, including files laid beside candidates, so the
    // teacher's line would be found wherever it had landed.
    for (const fs::directory_entry& copy : fs::recursive_directory_iterator(copies.path()))
        EXPECT_EQ(file_text(copy.path()).value_or("").find(secret), std::string::npos) << copy.path();
}

// The names in a candidate's folder of copies.
std::vector<std::string> beside(const ClassCandidate& candidate) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(candidate.copy.path.parent_path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no set order, so they are sorted before being
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// A candidate's copy lies among copies of its own learner's other regular
// files, none reached through a link out, up to a count and a total size.
TEST(ClassFolder, ALearnersOtherFilesLieBesideItsCandidatesAndNoOneElses) {
    TemporaryFolder folder, copies;
    const fs::path root = folder.path() / "class", ana = root / "ana", bora = root / "bora";
    write_file(ana / "even-digits-a.py", "import helper\n");
    write_file(ana / "helper.py", "print(224)\n");
    write_file(ana / "greeting.sh", "echo cao\n");
    fs::create_symlink("../bora/secret.py", ana / "stolen.py");
    // The same file name as ana's: if the two learners shared a folder of copies, one would
    // overwrite the other or see its helper.
    write_file(bora / "even-digits-a.py", "import secret\n");
    write_file(bora / "secret.py", "print(-1)\n");
    // Past the limits: one file too many, and two whose sizes together are too large.
    const fs::path many = root / "many", large = root / "large";
    write_file(many / "greeting.sh", "echo cao\n");
    // Runs to the limit inclusive, so there is one file too many. Starting at 1000 gives every
    // number four digits, which makes name order number order and the last file the one left out.
    for (std::size_t i = 0; i <= files_beside_limit; ++i) write_file(many / ("file-" + std::to_string(1000 + i)), "");
    write_file(large / "greeting.sh", "echo cao\n");
    for (const char* name : {"half-a", "half-b"}) {
        write_file(large / name, "");
        // Each is one byte over half the limit: the first fits, and the two together pass it by
        // two bytes.
        fs::resize_file(large / name, bytes_beside_limit / 2 + 1);  // sparse
    }

    ClassFolder found = read_class(root, copies.path());
    ASSERT_EQ(found.learners.size(), 4u);
    const Learner &ana_read = found.learners[0], &bora_read = found.learners[1];
    ASSERT_EQ(ana_read.candidates.size(), 2u);
    // Both candidates see the same three files, each other included; the link to bora's file is
    // not among them.
    for (const ClassCandidate& c : ana_read.candidates)
        EXPECT_EQ(beside(c), (std::vector<std::string>{"even-digits-a.py", "greeting.sh", "helper.py"})) << c.file;
    EXPECT_EQ(file_text(ana_read.candidates[0].copy.path.parent_path() / "helper.py"), "print(224)\n");
    EXPECT_EQ(names_of(ana_read.skipped),
              (std::vector<std::string>{
                  "helper.py: not named like a program of the suite; beside the candidates for them to use",
                  "stolen.py: a link out of the learner's folder"}));
    ASSERT_EQ(bora_read.candidates.size(), 1u);
    EXPECT_EQ(beside(bora_read.candidates[0]), (std::vector<std::string>{"even-digits-a.py", "secret.py"}));

    const Learner &large_read = found.learners[2], &many_read = found.learners[3];
    EXPECT_EQ(names_of(large_read.skipped),
              (std::vector<std::string>{
                  "half-a: not named like a program of the suite; beside the candidates for them to use",
                  "half-b: not named like a program of the suite; not beside the candidates: "
                  "more than 64 MiB together"}));
    // Files are taken in name order while the total allows, so half-a is in and half-b is out.
    EXPECT_EQ(beside(large_read.candidates.at(0)), (std::vector<std::string>{"greeting.sh", "half-a"}));
    const std::string last = "file-" + std::to_string(1000 + files_beside_limit);
    EXPECT_EQ(names_of(many_read.skipped).back(), last +
                                                      ": not named like a program of the suite; not beside the "
                                                      "candidates: more than 64 files");
    // The files allowed beside it, plus the candidate's own copy.
    EXPECT_EQ(beside(many_read.candidates.at(0)).size(), files_beside_limit + 1);
}

// What `work` says, said as the user nobody when the test runs as root, for
// whom every file is readable.
std::string as_nobody(const std::function<std::string()>& work) {
    // Without root, file permissions already apply to this process, so the work runs in place.
    if (::geteuid() != 0) return work();
    const passwd* nobody = ::getpwnam("nobody");
    int ends[2];
    if (!nobody || ::pipe(ends) != 0) return "no user nobody, or no pipe";
    // Giving up root cannot be undone, so a child does it and the parent keeps its rights for the
    // rest of the test.
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // Stays as the answer if any of the three calls below fails, so the comparison in the test
        // shows why.
        std::string said = "cannot become nobody";
        // The order matters: once the user is changed, the process no longer has the right to
        // change its groups.
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0) {
            try {
                said = work();
            } catch (const std::exception& error) {
                said = error.what();
            }
        }
        // The child ends with _exit, so neither the destructors of the test's objects nor the
        // remaining tests run a second time in it.
        ssize_t written = ::write(ends[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[4096];
    // Ends when the child exits, which works only because the parent has closed its own writing
    // end. Reading comes before waitpid so that a child with more to say than the pipe holds is
    // not left blocked.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

TEST(ClassFolder, AFileTheJudgeMayNotReadIsSkippedAndTheRestTaken) {
    TemporaryFolder folder;
    const fs::path root = folder.path() / "class", ana = root / "ana", copies = folder.path() / "copies";
    write_file(ana / "greeting.sh", "echo cao\n");
    write_file(ana / "grid-a.c", "int main(void) { return 0; }\n");
    // Made beforehand and opened to all, since nobody could not create it inside a folder that
    // only its owner may write to.
    fs::create_directories(copies);
    constexpr fs::perms enterable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec;
    // Every folder on the way to the files has to be enterable, or the reading would fail before
    // it reached the file under test.
    for (const fs::path& path : {folder.path(), root, ana}) fs::permissions(path, enterable);
    fs::permissions(copies, fs::perms::all);
    // Takes the owner's rights too, so the file is also unreadable when the test runs as an
    // ordinary user and no child is forked.
    fs::permissions(ana / "grid-a.c", fs::perms::none);
    // Read as the test's own user: nobody need not reach the source tree.
    const LanguageTable& table = default_table();
    // Returns text because only bytes cross the pipe; a ClassFolder built in the child is lost
    // with it.
    std::string said = as_nobody([&] {
        ClassFolder found = read_class(root, copies, table);
        std::string lines;
        for (const std::string& line : names_of(found.learners.at(0).skipped)) lines += line + "\n";
        for (const ClassCandidate& c : found.learners.at(0).candidates)
            lines += "taken " + c.file.filename().string() + "\n";
        return lines;
    });
    EXPECT_EQ(said, "grid-a.c: cannot be read: Permission denied\ntaken greeting.sh\n");
}

// A path that is no folder must throw rather than pass for an empty class. Errors of
// std::filesystem derive from std::runtime_error, so they would satisfy this as well.
TEST(ClassFolder, AFileIsNoClassFolder) {
    TemporaryFolder folder;
    write_file(folder.path() / "file", "");
    EXPECT_THROW(read_class(folder.path() / "file", folder.path() / "copies"), std::runtime_error);
    EXPECT_THROW(read_class(folder.path() / "missing", folder.path() / "copies"), std::runtime_error);
}

}  // namespace
