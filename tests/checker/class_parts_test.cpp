// The parts that judge a whole class, in-process: the language table and
// compiling, the class folder, the platforms' result files, shards, points
// and the progress line.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "class_folder.hpp"
#include "file_text.hpp"
#include "fnv.hpp"
#include "languages.hpp"
#include "platform_reports.hpp"
#include "points.hpp"
#include "progress.hpp"
#include "shard.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace check;
namespace fs = std::filesystem;

// Parent folders are made first, since opening a stream makes none. Binary mode keeps bytes such
// as CR LF as given. The stream is a temporary, so the file is closed before the permissions
// change or a test reads it; the owner's run bit is added to the bits already there.
void write_file(const fs::path& path, const std::string& bytes, bool executable = false) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    if (executable) fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
}

// The table is loaded on the first call and then lives until the process ends, so tests may hold
// the Language pointers they get from it, also across threads.
const LanguageTable& default_table() {
    static const LanguageTable table = LanguageTable::load(LANGUAGES_FILE);
    return table;
}

// Room for a compiler on a machine that builds other things at once.
Limits compile_limits() {
    // Both limits are raised, since a slow compile could run into either one. The compiled
    // programs themselves are run with a plain `Limits{}`.
    Limits limits;
    limits.cpu_seconds = 120;
    limits.wall_seconds = 120;
    return limits;
}

// ---------------------------------------------------------------- languages

TEST(LanguageTable, FindsTheLanguageOfAFileByItsExtension) {
    // A null name means that no language is expected. Only the last extension counts, so "x.c.txt"
    // is looked up as .txt, and ".c" is a bare name that starts with a dot and has no extension at
    // all.
    const std::pair<const char*, const char*> files[] = {
        {"even-digits-a.c", "C"},
        {"even-digits-a.cpp", "C++"},
        {"x.cc", "C++"},
        {"star-tree-b.py", "Python 3"},
        {"grid-a.sh", "POSIX shell"},
        {"notes.txt", nullptr},
        {"even-digits-a", nullptr},
        {".c", nullptr},
        {"x.c.txt", nullptr},
    };
    for (auto [file, name] : files) {
        const Language* language = default_table().by_extension(file);
        // Both sides become the word "none" when null, so a mismatch prints readable names and no
        // null pointer reaches a string comparison.
        EXPECT_EQ(language ? language->name : "none", name ? name : "none") << file;
    }
}

TEST(LanguageTable, DefaultsCompileCAndCppAndRunPythonAndShellFromTheirSource) {
    // An unknown extension gives the one word "none" rather than an empty list. Otherwise the
    // checks below that Python and shell have no compile command would also pass if the table had
    // lost those languages.
    auto words = [](const char* file, bool compile) {
        const Language* language = default_table().by_extension(file);
        return language ? (compile ? language->compile : language->run) : std::vector<std::string>{"none"};
    };
    std::vector<std::string> c = words("x.c", true);
    // front() on an empty vector is undefined, so the test has to stop here when there is no
    // compile command.
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.front(), "cc");
    // Only the presence of each word is checked, not its place, so the table may gain further
    // flags without breaking this test.
    for (const char* flag : {"-std=c17", "-O2", "-lm", "{source}", "{executable}"})
        EXPECT_NE(std::find(c.begin(), c.end(), flag), c.end()) << flag;
    std::vector<std::string> cpp = words("x.cpp", true);
    ASSERT_FALSE(cpp.empty());
    EXPECT_EQ(cpp.front(), "c++");
    for (const char* flag : {"-std=c++20", "-O2"}) EXPECT_NE(std::find(cpp.begin(), cpp.end(), flag), cpp.end());
    // An empty compile command is how the table says that a source is run as it is. The run
    // command then names {source} where a compiled language would name {executable}.
    EXPECT_TRUE(words("x.py", true).empty());
    EXPECT_EQ(words("x.py", false), (std::vector<std::string>{"python3", "{source}"}));
    EXPECT_TRUE(words("x.sh", true).empty());
    EXPECT_EQ(words("x.sh", false), (std::vector<std::string>{"sh", "{source}"}));
}

// The path is worked out from the checker's own location. Comparing the number of languages with
// the default table shows that the file found there loads and is as long, not that every entry is
// equal.
TEST(LanguageTable, TheBuildTreeHoldsTheTableWhereTheCheckerLooksForIt) {
    fs::path beside = languages_file_beside(SUITE_CHECK);
    EXPECT_EQ(beside.filename(), "languages.json");
    EXPECT_EQ(LanguageTable::load(beside).languages().size(), default_table().languages().size());
}

// Each row breaks one rule of the table, and its message has to hold both the words for that rule
// and the name passed to parse(), which tells the user which file to mend.
TEST(LanguageTable, RejectsATableThatCannotWorkAndSaysWhy) {
    auto with = [](const std::string& language) { return "{\"languages\": [" + language + "]}"; };
    // The braces are left out so that a row can append further keys to a language that is
    // otherwise valid. By itself, wrapped in braces, it lacks only a run command.
    const std::string c = R"("name": "C", "extensions": [".c"])";
    // {executable} is checked in both directions: a run command that uses it needs a compile
    // command, and that compile command must say where the executable goes. The last row has two
    // valid languages that clash only over a shared extension.
    const std::pair<std::string, const char*> tables[] = {
        {"{", "is not JSON"},
        {"{\"languages\": {}}", "no \"languages\" list"},
        {"{\"languages\": [], \"extra\": 1}", "unknown key \"extra\""},
        {with(R"({"extensions": [".c"], "run": ["x"]})"), "has no name"},
        {with(R"({"name": "C", "run": ["x"]})"), "has no extensions"},
        {with(R"({"name": "C", "extensions": ["c"], "run": ["x"]})"), "does not start with a dot"},
        {with("{" + c + "}"), "has no run command"},
        {with("{" + c + R"(, "run": ["{executable}"]})"), "nothing compiles it"},
        {with("{" + c + R"(, "compile": ["cc", "{source}"], "run": ["{executable}"]})"), "where {executable} goes"},
        {with("{" + c + R"(, "run": ["x"], "time_factor": 0})"), "time_factor is not a positive number"},
        {with("{" + c + R"(, "run": ["x"], "speed": 1})"), "unknown key \"speed\""},
        {with("{" + c + R"(, "run": ["x"]}, {"name": "D", "extensions": [".c"], "run": ["y"]})"), ".c is both C and D"},
    };
    for (const auto& [text, message] : tables) {
        try {
            LanguageTable::parse(text, "table.json");
            // Reached only when parse() did not throw. An exception of another type is not caught
            // below, so it fails the test as well.
            ADD_FAILURE() << "accepted " << text;
        } catch (const LanguageTableError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("table.json"), std::string::npos) << error.what();
        }
    }
}

// A tool is looked for under the first word of the command that is needed first: the compiler for
// Gone, the interpreter for Shell. An empty answer means that nothing is missing.
TEST(LanguageTable, NamesTheToolThatIsNotInstalled) {
    LanguageTable table = LanguageTable::parse(R"({"languages": [
        {"name": "Gone", "extensions": [".gone"], "compile": ["no-such-compiler-here", "-o", "{executable}"],
         "run": ["{executable}"]},
        {"name": "Shell", "extensions": [".sh"], "run": ["sh", "{source}"]}]})",
                                               "table");
    EXPECT_EQ(table.by_extension("a.gone")->missing_tool(), "no-such-compiler-here");
    EXPECT_EQ(table.by_extension("a.sh")->missing_tool(), "");
    TemporaryFolder folder;
    // An empty source is enough, because the diagnostics expected are about the missing tool and
    // not about anything in the file.
    write_file(folder.path() / "a.gone", "");
    Compiled compiled =
        compile(folder.path() / "a.gone", *table.by_extension("a.gone"), folder.path() / "build", compile_limits());
    EXPECT_FALSE(compiled.ok());
    EXPECT_NE(compiled.diagnostics.find("Gone is not installed here: no-such-compiler-here"), std::string::npos)
        << compiled.diagnostics;
}

// A source to try; the extension of `file` picks its language from the default table.
struct SourceCase {
    const char* file;
    const char* source;
};

TEST(Compile, EachDefaultLanguageRunsAnEvenDigitsSource) {
    // 1234 -> 224: each odd digit lowered by one.
    const SourceCase sources[] = {
        {"even-digits-a.c",
         "#include <stdio.h>\nint main(void) { int n; if (scanf(\"%d\", &n) != 1) return 1;\n"
         "int r = 0, p = 1; while (n) { int d = n % 10; r += (d - d % 2) * p; p *= 10; n /= 10; }\n"
         "printf(\"%d\\n\", r); return 0; }\n"},
        {"even-digits-a.cpp",
         "#include <cstdio>\nint main() { int n; if (std::scanf(\"%d\", &n) != 1) return 1;\n"
         "int r = 0, p = 1; while (n) { int d = n % 10; r += (d - d % 2) * p; p *= 10; n /= 10; }\n"
         "std::printf(\"%d\\n\", r); }\n"},
        {"even-digits-a.py", "n = input().strip()\nprint(int(''.join(str(int(d) - int(d) % 2) for d in n)))\n"},
        {"even-digits-a.sh",
         "read n\nr=0\nwhile [ -n \"$n\" ]; do d=${n%\"${n#?}\"}; n=${n#?}; r=$((r * 10 + d - d % 2)); done\n"
         "echo $r\n"},
    };
    TemporaryFolder folder;
    for (const SourceCase& c : sources) {
        const Language* language = default_table().by_extension(c.file);
        // The pointer is dereferenced for the compile, so a missing language has to end the test
        // here.
        ASSERT_NE(language, nullptr) << c.file;
        write_file(folder.path() / c.file, c.source);
        // The four sources share the stem even-digits-a. A build folder named after the whole file
        // name keeps the C and C++ executables from landing on each other.
        Compiled compiled =
            compile(folder.path() / c.file, *language, folder.path() / "build" / c.file, compile_limits());
        ASSERT_TRUE(compiled.ok()) << c.file << "\n" << compiled.diagnostics;
        // The language's time factor travels with the build, so code that has only a Compiled
        // still knows how to scale a time limit.
        EXPECT_EQ(compiled.time_factor, language->time_factor);
        Outcome outcome = run_piped(compiled.command, "1234\n", folder.path().string(), Limits{});
        EXPECT_EQ(outcome.output, "224\n") << c.file;
        EXPECT_EQ(outcome.exit_code, 0) << c.file;
    }
}

TEST(Compile, EveryLanguageOfTheTableThatIsInstalledPrintsAGreeting) {
    // Each sample must print exactly the same bytes. The Fortran one uses the "(a)" format because
    // a list-directed print would put a blank before the text.
    const SourceCase sources[] = {
        {"greeting.c", "#include <stdio.h>\nint main(void) { puts(\"cao cao\"); return 0; }\n"},
        {"greeting.cpp", "#include <cstdio>\nint main() { std::puts(\"cao cao\"); }\n"},
        {"greeting.py", "print('cao cao')\n"},
        {"greeting.sh", "echo 'cao cao'\n"},
        {"greeting.rs", "fn main() { println!(\"cao cao\"); }\n"},
        {"greeting.pas", "program greeting;\nbegin\n  writeln('cao cao');\nend.\n"},
        {"greeting.f90", "program greeting\n  print \"(a)\", \"cao cao\"\nend program greeting\n"},
        {"greeting.pl", "print \"cao cao\\n\";\n"},
    };
    TemporaryFolder folder;
    std::set<std::string> tried;
    for (const SourceCase& c : sources) {
        const Language* language = default_table().by_extension(c.file);
        ASSERT_NE(language, nullptr) << c.file;
        // Noted before the check for a missing tool, so a language that is not installed still
        // counts as having a sample. Noted after it, the final count would depend on the machine.
        tried.insert(language->name);
        if (!language->missing_tool().empty()) continue;  // only used where installed
        write_file(folder.path() / c.file, c.source);
        Compiled compiled =
            compile(folder.path() / c.file, *language, folder.path() / "build" / c.file, compile_limits());
        ASSERT_TRUE(compiled.ok()) << c.file << "\n" << compiled.diagnostics;
        EXPECT_EQ(run_piped(compiled.command, "", folder.path().string(), Limits{}).output, "cao cao\n") << c.file;
    }
    // Adding a language to the table without adding a sample above fails here, even on a machine
    // that lacks its compiler.
    EXPECT_EQ(tried.size(), default_table().languages().size()) << "a language of the table has no sample here";
}

TEST(Compile, ACompileErrorHoldsTheCompilersFirstLinesAndItsCommand) {
    TemporaryFolder folder;
    // The undeclared name stands on the second line, which is why the diagnostics are expected to
    // point at grid-a.c:2.
    std::string broken = "int main(void) {\n  return undeclared_name;\n}\n";
    write_file(folder.path() / "grid-a.c", broken);
    Compiled compiled = compile(folder.path() / "grid-a.c", *default_table().by_extension("grid-a.c"),
                                folder.path() / "build", compile_limits());
    EXPECT_FALSE(compiled.ok());
    // rfind with position 0 can match only at the very start, so this asks that the command line
    // comes before the compiler's own words.
    EXPECT_EQ(compiled.diagnostics.rfind("$ cc -std=c17", 0), 0u) << compiled.diagnostics;
    EXPECT_NE(compiled.diagnostics.find("grid-a.c:2:"), std::string::npos) << compiled.diagnostics;
    EXPECT_NE(compiled.diagnostics.find("undeclared_name"), std::string::npos) << compiled.diagnostics;
    EXPECT_NE(compiled.diagnostics.find("the compiler ended with exit status 1"), std::string::npos)
        << compiled.diagnostics;
    // A learner's report names the learner's file, not the one compiled.
    std::string named = diagnostics_naming(compiled, "ben/grid-a.c");
    // The path is rewritten from the one that was compiled to the one given here. The check after
    // it makes sure that nothing of the temporary folder is left, not even in the command line at
    // the top.
    EXPECT_NE(named.find("ben/grid-a.c:2:"), std::string::npos) << named;
    EXPECT_EQ(named.find(folder.path().string()), std::string::npos) << named;
}

// The command `true` ignores its arguments, writes nothing and ends with 0. A successful exit
// status is thus not enough for ok(): the executable has to be there too. {executable} is passed
// to it only because parse() refuses a compile command without it.
TEST(Compile, ACompilerThatWritesNothingIsAFailureToo) {
    LanguageTable table = LanguageTable::parse(
        R"({"languages": [{"name": "Idle", "extensions": [".idle"], "compile": ["true", "{executable}"],
            "run": ["{executable}"]}]})",
        "table");
    TemporaryFolder folder;
    write_file(folder.path() / "greeting.idle", "");
    Compiled compiled =
        compile(folder.path() / "greeting.idle", table.languages()[0], folder.path() / "build", compile_limits());
    EXPECT_FALSE(compiled.ok());
    EXPECT_NE(compiled.diagnostics.find("ended well but wrote no greeting"), std::string::npos) << compiled.diagnostics;
}

TEST(FirstLines, CutsLongDiagnosticsVisibly) {
    std::string thirty;
    for (int i = 1; i <= 30; ++i) thirty += "line " + std::to_string(i) + "\n";
    std::string shown = first_lines(thirty, 20, 4000);
    EXPECT_EQ(shown.rfind("line 1\n", 0), 0u);
    EXPECT_NE(shown.find("line 20\n[... 80 more bytes, 10 lines, not shown]\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("line 21"), std::string::npos);
    // Text within both limits comes back unchanged, with no note added.
    EXPECT_EQ(first_lines("a\nb\n"), "a\nb\n");
    // One line of 50 bytes has no earlier line end to fall back on, so it is cut inside the line
    // at 10 bytes. The note gets a newline of its own in front, and the 40 bytes left count as one
    // line.
    EXPECT_EQ(first_lines(std::string(50, 'x'), 20, 10),
              std::string(10, 'x') + "\n[... 40 more bytes, 1 line, not shown]\n");
    // Five bytes would end inside the second line. The cut moves back to the last whole line, so
    // "a" and its newline are shown and the hidden part is ten letters plus a newline, 11 bytes.
    EXPECT_EQ(first_lines("a\nbbbbbbbbbb\n", 20, 5), "a\n[... 11 more bytes, 1 line, not shown]\n");
}

TEST(Compiler, CompilesTheSameContentsOnceFromManyThreads) {
    TemporaryFolder folder;
    std::string source = "#include <stdio.h>\nint main(void) { puts(\"cao cao\"); return 0; }\n";
    // Two learners hand in the same file.
    write_file(folder.path() / "ana" / "greeting.c", source);
    // Same bytes under another path: a compiler that kept its builds by path would build twice and
    // fail the count below.
    write_file(folder.path() / "bora" / "greeting.c", source);
    const Language& c = *default_table().by_extension("greeting.c");
    Compiler compiler(folder.path() / "build", compile_limits());
    const std::uint64_t hash = fnv1a_64(source);
    // All eight slots exist before a thread starts and each thread writes only its own, so the
    // results need no lock. Growing the vector inside the threads would be a data race.
    std::vector<Compiled> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            // Odd numbers ask for ana's file and even ones for bora's, so requests for both paths
            // compete for the one build.
            results[i] = compiler.compile(folder.path() / (i % 2 ? "ana" : "bora") / "greeting.c", hash, c);
        });
    // The results and the build count are read only after every thread has ended.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(compiler.builds(), 1u);
    for (const Compiled& result : results) {
        ASSERT_TRUE(result.ok()) << result.diagnostics;
        // Equal paths show that the learners share one executable, rather than each having a copy
        // of it.
        EXPECT_EQ(result.command.path, results[0].command.path);
    }
    EXPECT_EQ(run_piped(results[0].command, "", folder.path().string(), Limits{}).output, "cao cao\n");

    // Other contents are another build.
    write_file(folder.path() / "cvijeta" / "greeting.c", source + "\n");
    // One extra newline changes nothing in what the program does, yet it changes the bytes and the
    // hash, and that alone decides whether a build is reused.
    EXPECT_TRUE(compiler.compile(folder.path() / "cvijeta" / "greeting.c", fnv1a_64(source + "\n"), c).ok());
    EXPECT_EQ(compiler.builds(), 2u);
}

// The caller supplies the hash, so the test can force a collision by passing 42 twice. The
// contents have to be compared as well, or bora would be judged by ana's program.
TEST(Compiler, OtherContentsGivenTheSameHashAreBuiltOnTheirOwn) {
    TemporaryFolder folder;
    write_file(folder.path() / "ana" / "greeting.c", "#include <stdio.h>\nint main(void) { puts(\"cao\"); }\n");
    write_file(folder.path() / "bora" / "greeting.c", "#include <stdio.h>\nint main(void) { puts(\"zdravo\"); }\n");
    const Language& c = *default_table().by_extension("greeting.c");
    Compiler compiler(folder.path() / "build", compile_limits());
    Compiled ana = compiler.compile(folder.path() / "ana" / "greeting.c", 42, c);
    Compiled bora = compiler.compile(folder.path() / "bora" / "greeting.c", 42, c);
    ASSERT_TRUE(ana.ok() && bora.ok()) << ana.diagnostics << bora.diagnostics;
    EXPECT_EQ(compiler.builds(), 2u);
    // The outputs are what matters here: two builds could still be mixed up, and "cao" and
    // "zdravo" show that each learner got their own.
    EXPECT_EQ(run_piped(ana.command, "", folder.path().string(), Limits{}).output, "cao\n");
    EXPECT_EQ(run_piped(bora.command, "", folder.path().string(), Limits{}).output, "zdravo\n");
}

// For an interpreted source the command holds the path of the file itself. Sharing it by contents,
// as is done with executables, would make messages about bora's program name ana's file.
TEST(Compiler, ASourceRunAsItIsKeepsNamingItsOwnFile) {
    TemporaryFolder folder;
    write_file(folder.path() / "ana" / "greeting.py", "print('cao cao')\n");
    write_file(folder.path() / "bora" / "greeting.py", "print('cao cao')\n");
    const Language& python = *default_table().by_extension("greeting.py");
    Compiler compiler(folder.path() / "build", compile_limits());
    const std::uint64_t hash = fnv1a_64("print('cao cao')\n");
    Compiled ana = compiler.compile(folder.path() / "ana" / "greeting.py", hash, python);
    Compiled bora = compiler.compile(folder.path() / "bora" / "greeting.py", hash, python);
    EXPECT_EQ(ana.command.argv.back(), (folder.path() / "ana" / "greeting.py").string());
    EXPECT_EQ(bora.command.argv.back(), (folder.path() / "bora" / "greeting.py").string());
    // Asking again for the same file gives the same command and adds no build, which is why the
    // count after three calls is 2.
    EXPECT_EQ(compiler.compile(folder.path() / "ana" / "greeting.py", hash, python).command.argv, ana.command.argv);
    EXPECT_EQ(compiler.builds(), 2u);
}

// ---------------------------------------------------------------- class folder

std::vector<std::string> names_of(const std::vector<SkippedFile>& skipped) {
    // Each skipped file becomes one line, "file: reason", so a test can compare the whole list at
    // once, its order included.
    std::vector<std::string> names;
    for (const SkippedFile& s : skipped) names.push_back(s.file + ": " + s.reason);
    return names;
}

// The class in `root`, its files taken into copies under `copies`.
ClassFolder read_class(const fs::path& root, const fs::path& copies, const LanguageTable& table = default_table(),
                       std::size_t size_limit = candidate_size_limit_bytes) {
    // The intake ends with this call, but the candidates go on pointing at the copies it made. The
    // caller's folder therefore has to live as long as the returned class is used.
    Intake intake(copies, size_limit);
    return read_class_folder(root, table, intake);
}

TEST(ClassFolder, FindsEachLearnersCandidatesAndSaysWhyTheRestAreNot) {
    TemporaryFolder folder;
    const fs::path& root = folder.path();
    // Written first, though expected last: learners are listed by name and not in the order in
    // which they were made.
    write_file(root / "zoe" / "greeting.sh", "echo 'cao cao'\n");
    write_file(root / "ana" / "grid-a", "#!/bin/sh\nexit 255\n");  // a script without its run bit
    // An empty file is still a candidate; whether it is any good is left to the judging.
    write_file(root / "ana" / "star-tree-b.py", "");
    write_file(root / "ana" / "even-digits-a.c", "");
    // The literal is split because a hex escape takes every hex digit that follows it, and the E
    // of ELF is one. Unsplit, it would be read as \x7fE, which does not fit in a char.
    write_file(root / "ana" / "greeting",
               "\x7f"
               "ELF",
               true);
    write_file(root / "ana" / "even-digits-a.py", "");
    write_file(root / "ana" / "run-zigzag-a", "no run bit, no #! line");
    write_file(root / "ana" / "diamond-a.txt", "");
    write_file(root / "ana" / "notes.md", "");
    write_file(root / "ana" / "old" / "greeting.c", "");
    // Names that start with a dot are passed over without a word: neither this folder nor .hidden
    // below appears in any list of skipped files.
    write_file(root / "ana" / ".git" / "HEAD", "");
    // A learner who handed in nothing is still listed, with no candidates, so they are not lost
    // from a report.
    fs::create_directories(root / "bora");
    write_file(root / "README.md", "");
    write_file(root / ".hidden" / "greeting.c", "");

    // The copies go to a folder of their own, since one placed under the class folder would itself
    // be read as a learner's.
    TemporaryFolder copies;
    ClassFolder found = read_class(root, copies.path());
    ASSERT_EQ(found.learners.size(), 3u);
    EXPECT_EQ(found.learners[0].name, "ana");
    EXPECT_EQ(found.learners[1].name, "bora");
    EXPECT_EQ(found.learners[2].name, "zoe");
    EXPECT_EQ(names_of(found.skipped), std::vector<std::string>{"README.md: not a learner's folder"});

    const Learner& ana = found.learners[0];
    std::vector<std::string> candidates;
    // `language` is null for a file that is run as it is, by its run bit or its #! line, so it
    // must be checked before its name is read.
    for (const ClassCandidate& c : ana.candidates)
        candidates.push_back(std::string(c.program->name) + " " + c.file.filename().string() + " " +
                             (c.language ? c.language->name : "as it is"));
    // The candidates do not come in order of file name: greeting stands before even-digits-a. The
    // skipped files below do.
    EXPECT_EQ(candidates, (std::vector<std::string>{
                              "greeting greeting as it is",
                              "even-digits-a even-digits-a.c C",
                              "star-tree-b star-tree-b.py Python 3",
                              "grid-a grid-a as it is",
                          }));
    EXPECT_EQ(names_of(ana.skipped),
              (std::vector<std::string>{
                  "diamond-a.txt: no language of the table has the extension .txt, and no #! line",
                  "even-digits-a.py: a second candidate for even-digits-a; even-digits-a.c "
                  "is judged",
                  "notes.md: not named like a program of the suite",
                  "old: a folder, not a file",
                  "run-zigzag-a: neither executable nor a script with a #! line",
              }));
    EXPECT_TRUE(found.learners[1].candidates.empty());
    ASSERT_EQ(found.learners[2].candidates.size(), 1u);
    EXPECT_EQ(found.learners[2].candidates[0].language->name, "POSIX shell");
}

// For a language without a compiler the first word of its run command is looked up. A missing
// interpreter is thus found while the folder is read, and the learner is told the reason instead
// of failing every case.
TEST(ClassFolder, ASourceInALanguageNotInstalledIsSkippedWithTheTool) {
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
                  "greeting.gone: Gone is not installed here (no-such-interpreter-here is not on PATH)"});
}

TEST(ClassFolder, TakesOnlyRegularFilesReachedWithoutLeavingTheLearnersFolder) {
    TemporaryFolder folder, copies;
    // The teacher's folder lies beside the class folder, so a link to it leaves both the learner's
    // folder and the class.
    const fs::path root = folder.path() / "class", ana = root / "ana", teacher = folder.path() / "teacher";
    // A file only the teacher may reach, with a line no copy may hold.
    const std::string secret = "answer key 5f0c1e27\n";
    write_file(teacher / "answers.txt", secret);
    fs::permissions(teacher, fs::perms::owner_all);
    // A target for one of ana's links. Another learner's folder counts as outside too, or one
    // learner could hand in the work of another.
    write_file(root / "bora" / "grid-a.c", "int main(void) { return 0; }\n");
    write_file(ana / "inside" / "star.sh", "echo star\n");
    constexpr std::size_t limit = 64;
    // The #! line with its newline is 10 bytes and 54 more follow, 64 in all. A file exactly as
    // large as the limit is still taken.
    const std::string at_limit = "#!/bin/sh\n" + std::string(limit - 10, '#');
    // Gives back a function that makes the link later, at a path it is told then. The target is
    // captured by value because the argument may be gone by that time.
    auto link_to = [](const fs::path& target) { return [=](const fs::path& at) { fs::create_symlink(target, at); }; };
    // One thing to put in ana's folder: its name, how to make it, and the reason expected when it
    // is refused.
    struct Entry {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;  // nullptr: taken
    };
    // A link may be made before its target exists, so diamond-b and diamond-c can point at each
    // other. Opening the FIFO for reading in the usual way would wait for a writer, so the kind of
    // file must be known first. A relative target starts from the link's own folder:
    // "inside/star.sh" stays within ana's, "../bora" does not.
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
    for (const Entry& entry : entries) entry.make(ana / entry.name);
    // Directly under the class folder a link is refused even though it leads to a real folder;
    // following it would make the teacher a learner.
    fs::create_directory_symlink(teacher, root / "teacher");

    ClassFolder found = read_class(root, copies.path(), default_table(), limit);
    EXPECT_EQ(names_of(found.skipped), std::vector<std::string>{"teacher: a link, not a learner's folder"});
    ASSERT_EQ(found.learners.size(), 2u);
    // The folder itself is skipped, although the link star-tree-b.sh to a file within it is taken.
    std::vector<std::string> refused = {"inside: a folder, not a file"};
    for (const Entry& entry : entries)
        if (entry.reason) refused.push_back(std::string(entry.name) + ": " + entry.reason);
    // The entries above are grouped by kind, while the skipped files are reported by name, so the
    // expected lines are sorted before the comparison.
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(names_of(found.learners[0].skipped), refused);
    // Each taken file is judged from a private copy of its bytes, one the
    // kernel runs where a #! line says how.
    std::map<std::string, std::string> taken;
    for (const ClassCandidate& c : found.learners[0].candidates) {
        std::string bytes = file_text(c.copy.path).value_or("");
        // The hash has to be that of the copy's bytes, because those are what gets compiled or
        // run. For star-column they differ from the file handed in.
        EXPECT_EQ(c.copy.hash, fnv1a_64(bytes)) << c.file;
        EXPECT_TRUE(c.copy.path.string().starts_with(copies.path().string())) << c.copy.path;
        // The run bit for others is the one looked at, since a copy may be run by a user who does
        // not own it.
        bool runs = (fs::status(c.copy.path).permissions() & fs::perms::others_exec) != fs::perms::none;
        taken[c.file.filename().string()] = (runs ? "runs: " : "source: ") + bytes;
    }
    // In star-column only the #! line loses its CR; the second line keeps its CR LF, so the rest
    // is judged as written. The copy of star-tree-b.sh is no executable, because its language
    // names the interpreter. Keys are names in ana's folder, not those of link targets.
    EXPECT_EQ(taken, (std::map<std::string, std::string>{{"diamond-d", "runs: " + at_limit},
                                                         {"star-column", "runs: #!/bin/sh\necho x\r\n"},
                                                         {"star-tree-b.sh", "source: echo star\n"}}));
    ASSERT_EQ(found.learners[1].candidates.size(), 1u);
    EXPECT_EQ(found.learners[1].candidates[0].language->name, "C");
    // This walks through everything on disk, not just the copies of taken candidates, so bytes
    // copied before a file was refused would show up too.
    for (const fs::directory_entry& copy : fs::recursive_directory_iterator(copies.path()))
        EXPECT_EQ(file_text(copy.path()).value_or("").find(secret), std::string::npos) << copy.path();
}

// What `work` says, said as the user nobody when the test runs as root, for
// whom every file is readable.
std::string as_nobody(const std::function<std::string()>& work) {
    // Without root the file permissions already apply to this process, so the work is done here
    // with no child.
    if (::geteuid() != 0) return work();
    const passwd* nobody = ::getpwnam("nobody");
    // The child has its own memory, so what it says can reach the parent only through this pipe.
    int ends[2];
    // Trouble is returned as text. It cannot equal what the test expects, so the comparison fails
    // and prints the cause.
    if (!nobody || ::pipe(ends) != 0) return "no user nobody, or no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string said = "cannot become nobody";
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Groups kept from root could still open files that nobody may not read.
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0) {
            try {
                // An exception is turned into text here, because letting it leave this function
                // would carry the child back into the test runner.
                said = work();
            } catch (const std::exception& error) {
                said = error.what();
            }
        }
        // The child then leaves by _exit, which runs no destructors or exit handlers. Returning
        // instead would have it carry on with the remaining tests beside the parent and clean up
        // what the parent still uses.
        ssize_t written = ::write(ends[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    // The parent has closed its own writing end by now. While any writing end is open, read()
    // waits for more instead of returning 0 at the end.
    std::string said;
    char buffer[4096];
    // One read may give only a part of the text, so reading goes on until the child has closed its
    // end.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

TEST(ClassFolder, AFileTheJudgeMayNotReadIsSkippedAndTheRestTaken) {
    TemporaryFolder folder;
    // All three folders lie in one temporary folder, and `copies` is made in advance because
    // nobody may not create anything there.
    const fs::path root = folder.path() / "class", ana = root / "ana", copies = folder.path() / "copies";
    write_file(ana / "greeting.sh", "echo cao\n");
    write_file(ana / "grid-a.c", "int main(void) { return 0; }\n");
    fs::create_directories(copies);
    constexpr fs::perms enterable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec;
    // To reach a file, a user needs the execute bit on each folder along the path, and the read
    // bit to list one. Without this the work would stop at the first folder rather than at the one
    // unreadable file.
    for (const fs::path& path : {folder.path(), root, ana}) fs::permissions(path, enterable);
    // Copies are written by the user who does the work, who is not the owner of this folder when
    // the test runs as root.
    fs::permissions(copies, fs::perms::all);
    fs::permissions(ana / "grid-a.c", fs::perms::none);
    // When root runs this, the function runs in the child, where its findings would be lost with
    // the process. It therefore returns them as lines. at(0) throws when no learner was found, and
    // that message comes back in the same way.
    std::string said = as_nobody([&] {
        ClassFolder found = read_class(root, copies);
        std::string lines;
        for (const std::string& line : names_of(found.learners.at(0).skipped)) lines += line + "\n";
        for (const ClassCandidate& c : found.learners.at(0).candidates)
            lines += "taken " + c.file.filename().string() + "\n";
        return lines;
    });
    EXPECT_EQ(said, "grid-a.c: cannot be read: Permission denied\ntaken greeting.sh\n");
}

// A plain file and a path that does not exist both have to throw. An empty class would look like
// one in which nobody handed in anything.
TEST(ClassFolder, AFileIsNoClassFolder) {
    TemporaryFolder folder;
    write_file(folder.path() / "file", "");
    EXPECT_THROW(read_class(folder.path() / "file", folder.path() / "copies"), std::runtime_error);
    EXPECT_THROW(read_class(folder.path() / "missing", folder.path() / "copies"), std::runtime_error);
}

// ---------------------------------------------------------------- platform formats

LearnerSummary sample_learner() {
    // One program of each kind the writers must tell apart: passed, failed, not handed in, not
    // compiled. For grid-a the verdict is pass with 0 of 0 cases, so only its empty candidate_file
    // shows that nothing came. The points are 2 of 5, the seconds 1.75.
    return {.learner = "ana",
            .programs = {
                {.program = "even-digits-a",
                 .candidate_file = "ana/even-digits-a.c",
                 .cases_passed = 258,
                 .cases_total = 258,
                 .verdict = Verdict::pass,
                 .message = "",
                 .seconds = 0.5,
                 .points = 2,
                 .max_points = 2},
                {.program = "star-tree-b",
                 .candidate_file = "ana/star-tree-b.py",
                 .cases_passed = 250,
                 .cases_total = 258,
                 .verdict = Verdict::output_differs,
                 .message = "boundary-3: output differs: trailing space",
                 .seconds = 1.25,
                 .points = 0,
                 .max_points = 1},
                {.program = "grid-a",
                 .candidate_file = "",
                 .cases_passed = 0,
                 .cases_total = 0,
                 .verdict = Verdict::pass,
                 .message = "",
                 .seconds = 0,
                 .points = 0,
                 .max_points = 1},
                {.program = "diamond-a",
                 .candidate_file = "ana/diamond-a.cpp",
                 .cases_passed = 0,
                 .cases_total = 258,
                 .verdict = Verdict::compile_error,
                 .message = "diamond-a.cpp:3:1: error: expected ';'",
                 .seconds = 0,
                 .points = 0,
                 .max_points = 1},
            }};
}

// Comparing the full set of keys also catches an extra field, which a check for each expected key
// would let through.
std::set<std::string> keys_of(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

// Gives false for null or a number, so a message of the wrong type fails the check instead of
// throwing from get().
bool holds(const nlohmann::json& text, const std::string& part) {
    return text.is_string() && text.get<std::string>().find(part) != std::string::npos;
}

TEST(Gradescope, ResultsHoldTheFieldsTheAutograderReads) {
    std::ostringstream written;
    write_gradescope(written, sample_learner());
    nlohmann::json results = nlohmann::json::parse(written.str());
    EXPECT_EQ(keys_of(results), (std::set<std::string>{"score", "execution_time", "output", "tests"}));
    EXPECT_EQ(results["score"], 2.0);
    EXPECT_TRUE(results["execution_time"].is_number_integer());  // whole seconds
    // 0.5 and 1.25 seconds add up to 1.75. Cutting off the fraction would give 1, so this also
    // settles that the sum is not simply truncated.
    EXPECT_EQ(results["execution_time"], 2);
    EXPECT_TRUE(holds(results["output"], "ana: 1 of 4 programs pass, 2 of 5 points")) << results["output"];
    ASSERT_EQ(results["tests"].size(), 4u);
    for (const nlohmann::json& test : results["tests"]) {
        EXPECT_EQ(keys_of(test),
                  (std::set<std::string>{"name", "score", "max_score", "status", "output", "visibility"}));
        EXPECT_TRUE(test["score"].is_number() && test["max_score"].is_number());
        EXPECT_EQ(test["visibility"], "visible");
    }
    const nlohmann::json& tests = results["tests"];
    EXPECT_EQ(tests[0]["name"], "even-digits-a");
    EXPECT_EQ(tests[0]["status"], "passed");
    EXPECT_EQ(tests[0]["score"], 2.0);
    EXPECT_EQ(tests[0]["max_score"], 2.0);
    EXPECT_TRUE(holds(tests[0]["output"], "ana/even-digits-a.c: 258 of 258 cases passed"));
    EXPECT_EQ(tests[1]["status"], "failed");
    EXPECT_EQ(tests[1]["max_score"], 1.0);
    EXPECT_TRUE(holds(tests[1]["output"], "ana/star-tree-b.py: 250 of 258 cases passed; output differs"));
    EXPECT_TRUE(holds(tests[1]["output"], "boundary-3: output differs: trailing space"));
    // Failed in spite of its pass verdict, because no file was handed in.
    EXPECT_EQ(tests[2]["status"], "failed");
    EXPECT_TRUE(holds(tests[2]["output"], "no file for grid-a was handed in"));
    EXPECT_TRUE(holds(tests[3]["output"], "compile error"));
    // "visible" is what the tests get when no second argument is given; this shows that another
    // value is handed on as it is.
    EXPECT_EQ(gradescope_results(sample_learner(), "after_due_date")["tests"][0]["visibility"], "after_due_date");
}

TEST(Classroom, ResultHoldsTheFieldsTheReporterReads) {
    std::ostringstream written;
    write_classroom(written, sample_learner());
    nlohmann::json result = nlohmann::json::parse(written.str());
    EXPECT_EQ(keys_of(result), (std::set<std::string>{"version", "status", "max_score", "tests"}));
    EXPECT_EQ(result["version"], 1);
    // One failed program beside two errors makes the whole a "fail".
    EXPECT_EQ(result["status"], "fail");
    EXPECT_EQ(result["max_score"], 5.0);
    ASSERT_EQ(result["tests"].size(), 4u);
    // Only the presence of these keys is asked for, unlike in the Gradescope test, since entries
    // also carry `filename` and `duration`.
    for (const nlohmann::json& test : result["tests"])
        for (const char* key : {"name", "status", "message", "score", "execution_time"})
            EXPECT_TRUE(test.contains(key)) << key;
    const nlohmann::json& tests = result["tests"];
    EXPECT_EQ(tests[0]["name"], "even-digits-a");
    EXPECT_EQ(tests[0]["status"], "pass");
    // A pass has a null message, not an empty string.
    EXPECT_TRUE(tests[0]["message"].is_null());
    EXPECT_EQ(tests[0]["score"], 2.0);
    EXPECT_EQ(tests[0]["execution_time"], 0.5);
    EXPECT_EQ(tests[0]["filename"], "ana/even-digits-a.c");
    EXPECT_EQ(tests[1]["status"], "fail");
    EXPECT_TRUE(holds(tests[1]["message"], "trailing space"));
    EXPECT_EQ(tests[1]["execution_time"], 1.25);
    // The same time as above in milliseconds: 1.25 s is 1250.
    EXPECT_EQ(tests[1]["duration"], 1250);
    // A program not handed in and one that did not compile are errors rather than failures, since
    // neither ran a single case.
    EXPECT_EQ(tests[2]["status"], "error");
    EXPECT_EQ(tests[3]["status"], "error");
    EXPECT_TRUE(holds(tests[3]["message"], "expected ';'"));
}

TEST(Classroom, TheWholeStatusIsPassOnlyWhenEveryProgramPasses) {
    LearnerSummary learner = sample_learner();
    learner.programs.erase(learner.programs.begin() + 1);  // the failure: errors are left
    // With the failure gone, one pass and two errors remain. Together with the test above this
    // gives the order: a failure outweighs an error, and an error outweighs a pass.
    EXPECT_EQ(classroom_result(learner)["status"], "error");
    learner.programs.resize(1);
    EXPECT_EQ(classroom_result(learner)["status"], "pass");
}

TEST(PlatformReports, ACandidatesBytesThatAreNotUtf8StillGiveJson) {
    LearnerSummary learner = sample_learner();
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. By default nlohmann's dump() throws on
    // such a string, so the writers have to deal with it themselves, or one candidate's output
    // would cost the learner the whole file.
    learner.programs[1].message = "got \xff\xfe";
    for (auto write : {write_gradescope, write_classroom}) {
        std::ostringstream written;
        write(written, learner);
        EXPECT_TRUE(nlohmann::json::accept(written.str())) << written.str();
    }
}

// ---------------------------------------------------------------- shards

TEST(Shard, HashesByFnv1a64) {
    // With nothing to hash, the result is the start value of the 64-bit FNV-1a hash.
    EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a_64("foobar"), 0x85944171f73967e8ull);
    // The same parts on every build: these come from the hash's definition.
    EXPECT_EQ(shard_of("ana", "even-digits-a", 4), 2u);
    // Parts are numbered from 1, as in K/N. Machines that each judge one part must agree on these
    // numbers, so a change in how the two names are hashed would leave some pairs unjudged and
    // others judged twice.
    EXPECT_EQ(shard_of("bora", "star-tree-b", 4), 1u);
    EXPECT_EQ(shard_of("ana", "even-digits-a", 7), 5u);
}

TEST(Shard, ParsesKOfNAndRejectsTheRest) {
    Shard shard = parse_shard("2/4");
    EXPECT_EQ(shard.index, 2u);
    EXPECT_EQ(shard.count, 4u);
    EXPECT_EQ(parse_shard("1/1").count, 1u);
    // N is checked before K, so "0/0" complains of N. Everything after the first slash is N, which
    // makes it "4/2" in "1/4/2". Signs and blanks are refused, and the last N has twenty digits
    // and does not fit in 64 bits.
    const std::pair<const char*, const char*> wrong[] = {
        {"0/4", "K must be 1 or more"},
        {"5/4", "K must not be more than N"},
        {"1/0", "N must be 1 or more"},
        {"0/0", "N must be 1 or more"},
        {"4", "wants K/N"},
        {"a/4", "K is not a whole number"},
        {"2/", "N is not a whole number"},
        {"-1/4", "K is not"},
        {"+1/4", "K is not"},
        {" 1/4", "K is not"},
        {"1/4/2", "N is not"},
        {"1/99999999999999999999", "N is not"},
    };
    for (auto [text, message] : wrong) {
        try {
            parse_shard(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ShardError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << text << ": " << error.what();
        }
    }
}

TEST(Shard, EveryPairFallsInExactlyOnePart) {
    const std::uint64_t parts = 4;
    // One slot more than there are parts, so that the part number is the index; slot 0 stays
    // unused.
    std::vector<std::size_t> sizes(parts + 1, 0);
    std::size_t pairs = 0;
    for (int learner = 0; learner < 30; ++learner)
        for (const catalog::Program& program : catalog::programs) {
            std::string name = "learner-" + std::to_string(learner);
            int owners = 0;
            for (std::uint64_t k = 1; k <= parts; ++k)
                owners += in_shard({.index = k, .count = parts}, name, program.name);
            // No owner would mean a pair that is judged nowhere, two owners a pair that is judged
            // twice. shard_of is called on the same pair afterwards to count how even the parts
            // are.
            EXPECT_EQ(owners, 1) << name << "/" << program.name;
            ++sizes[shard_of(name, program.name, parts)];
            ++pairs;
        }
    // No part is starved: each holds at least a fifth of its fair share.
    for (std::uint64_t k = 1; k <= parts; ++k) EXPECT_GT(sizes[k], pairs / parts / 5) << k;
}

// ---------------------------------------------------------------- points

TEST(Points, ReadsEachProgramsPointsAndDefaultsToOne) {
    // The text mixes in what the parser has to pass over: a comment, an empty line, blanks before
    // a name, a tab as separator and blanks at the end. Zero is a valid number of points and
    // differs from a program not listed, which counts 1.
    Points points = Points::parse("# the week's programs\neven-digits-a 2\n\n  star-tree-b\t0.5  \ngrid-a 0\n", "p");
    EXPECT_EQ(points.of("even-digits-a"), 2);
    EXPECT_EQ(points.of("star-tree-b"), 0.5);
    EXPECT_EQ(points.of("grid-a"), 0);
    EXPECT_EQ(points.of("greeting"), 1);
}

TEST(Points, RejectsAWrongLineWithItsNumber) {
    const std::pair<const char*, const char*> wrong[] = {
        {"no-such-program 1", "points.txt:1: no-such-program is not a program of the suite"},
        {"\neven-digits-a", "points.txt:2: wants PROGRAM POINTS"},
        {"even-digits-a two", "points.txt:1: \"two\" is not a number of points"},
        {"even-digits-a -1", "\"-1\" is not a number"},
        {"even-digits-a 1 2", "\"1 2\" is not a number"},
        {"even-digits-a nan", "\"nan\" is not a number"},
        {"even-digits-a 1\neven-digits-a 2", "points.txt:2: even-digits-a is given points twice"},
    };
    for (auto [text, message] : wrong) {
        try {
            Points::parse(text, "points.txt");
            ADD_FAILURE() << "accepted " << text;
        } catch (const PointsError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(Points, ScoresWholeOrInProportion) {
    // One call of score() and its result: the points a program is worth, the cases passed of the
    // total, and whether a part of the cases earns a part of the points.
    struct Row {
        double points;
        std::size_t passed, total;
        bool partial;
        double scored;
    };
    // Whole scoring gives nothing for 257 of 258, while in proportion 129 of 258 earns half of 2.
    // With 0 of 0 cases both ways give 0: passed equals total there, yet nothing was shown to
    // work, and the proportion would divide by zero.
    const Row rows[] = {
        {2, 258, 258, false, 2}, {2, 257, 258, false, 0}, {2, 129, 258, true, 1},
        {2, 258, 258, true, 2},  {2, 0, 0, false, 0},     {2, 0, 0, true, 0},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(score(row.points, row.passed, row.total, row.partial), row.scored)
            << row.passed << "/" << row.total << (row.partial ? " partial" : "");
}

// ---------------------------------------------------------------- progress

TEST(ProgressLine, SaysTheCasesTheLearnersAndTheTimeLeft) {
    using std::chrono::seconds;
    // No case is done yet, so there is no pace to work out the time left from.
    EXPECT_EQ(progress_line(0, 400, 0, 3, seconds(5)), "cases 0 of 400, learners 0 of 3, time left not known yet");
    // The time left assumes the pace so far: 100 cases in 10 s is 0.1 s each, so the 300 still to
    // do take 30 s.
    EXPECT_EQ(progress_line(100, 400, 1, 3, seconds(10)), "cases 100 of 400, learners 1 of 3, about 30 s left");
    EXPECT_EQ(progress_line(1, 2, 0, 1, seconds(100)), "cases 1 of 2, learners 0 of 1, about 1 min 40 s left");
    // One case in an hour leaves two hours for the other two. From an hour on, the seconds are
    // dropped.
    EXPECT_EQ(progress_line(1, 3, 0, 1, seconds(3600)), "cases 1 of 3, learners 0 of 1, about 2 h 0 min left");
    EXPECT_EQ(progress_line(400, 400, 3, 3, seconds(9)), "cases 400 of 400, learners 3 of 3, done");
}

// Stands in for the terminal and the clock: it records each write and moves time only when a test
// says so, so nothing depends on real waiting. The functions it hands out keep a pointer to it, so
// it must outlive the Progress that uses them.
struct FakeScreen {
    std::mutex mutex;
    std::vector<std::string> writes;
    // Atomic because the threads of a test advance the time while Progress reads it.
    std::atomic<long long> milliseconds{0};
    std::function<void(const std::string&)> writer() {
        return [this](const std::string& text) {
            std::lock_guard lock(mutex);
            writes.push_back(text);
        };
    }
    std::function<Progress::Clock::time_point()> clock() {
        return [this] { return Progress::Clock::time_point(std::chrono::milliseconds(milliseconds.load())); };
    }
};

TEST(Progress, WritesNothingWhenNotATerminal) {
    FakeScreen screen;
    {
        // The inner block ends the Progress before the check, so a write made by its destructor
        // would be caught as well.
        Progress progress(10, 1, false, screen.writer(), screen.clock());
        progress.case_done();
        // A full second passes, so the silence cannot come from the limit on how often the line is
        // drawn.
        screen.milliseconds += 1000;
        progress.learner_done();
    }
    EXPECT_TRUE(screen.writes.empty());
}

TEST(Progress, RedrawsOneLineInPlaceAtMostEveryInterval) {
    FakeScreen screen;
    Progress progress(4, 2, true, screen.writer(), screen.clock());
    progress.case_done();  // first: drawn
    screen.milliseconds += 100;
    // Not drawn, but counted: the next drawing says 2 cases, though only learner_done() has been
    // called since.
    progress.case_done();  // too soon
    screen.milliseconds += 200;
    progress.learner_done();  // 300 ms after the first drawing
    // finish() wipes the line at once, without waiting for the interval, and switches off later
    // updates.
    progress.finish();
    progress.case_done();  // after the end: nothing
    ASSERT_EQ(screen.writes.size(), 3u);
    // The carriage return goes back to the start of the line and the escape sequence erases what
    // was there. Without the erasing, a shorter line would leave the end of a longer one standing.
    EXPECT_EQ(screen.writes[0], "\r\033[Kcases 1 of 4, learners 0 of 2, about 0 s left");
    EXPECT_EQ(screen.writes[1], "\r\033[Kcases 2 of 4, learners 1 of 2, about 0 s left");
    EXPECT_EQ(screen.writes[2], "\r\033[K");
}

TEST(Progress, CountsEveryUpdateFromManyThreads) {
    FakeScreen screen;
    Progress progress(8000, 8, true, screen.writer(), screen.clock());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                // Time moves by 1 ms per case, so most updates come too soon to be drawn. They
                // must be counted all the same.
                screen.milliseconds += 1;
                progress.case_done();
            }
            progress.learner_done();
        });
    for (std::thread& thread : threads) thread.join();
    // The last update of the threads may have fallen within the interval and not been drawn.
    // Moving the clock on lets the next call draw.
    screen.milliseconds += 1000;
    // Adds no case; it only brings about a drawing of the final counts, 8 threads times 1000
    // cases.
    progress.case_done(0);
    EXPECT_EQ(screen.writes.back(), "\r\033[Kcases 8000 of 8000, learners 8 of 8, done");
}

}  // namespace
