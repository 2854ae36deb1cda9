// The language table and compiling: a language found by its file, the
// table checked, each language compiled and run, a source compiled once.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fnv.hpp"
#include "languages.hpp"
#include "learner_files.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace check;
namespace fs = std::filesystem;

// A compiler's limits (a Rust executable holds megabytes of debugging
// information), with room on a machine that builds other things at once.
Limits compile_limits() {
    // The other limits keep what `compiler_limits` gives them, and the two times are then raised
    // together: a longer processor time would be of no use if the wall clock stopped the compiler
    // first.
    Limits limits = compiler_limits(Limits{});
    limits.cpu_seconds = 120;
    limits.wall_seconds = 120;
    return limits;
}

TEST(LanguageTable, FindsTheLanguageOfAFileByItsExtension) {
    // A null name means that no language may be found. The last extension decides, so `x.c.txt` is
    // not C, and a name that is nothing but `.c` has no extension at all.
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
        // The lookup returns null for an unknown extension. Both sides are turned into the word
        // `none`, so the two are compared as text and null is never read.
        const Language* language = default_table().by_extension(file);
        EXPECT_EQ(language ? language->name : "none", name ? name : "none") << file;
    }
}

TEST(LanguageTable, DefaultsCompileCAndCppAndRunPythonAndShellFromTheirSource) {
    // An unknown extension gives a list with one word and not an empty list. Without that, a
    // language missing from the table would pass the checks below that expect no compile command.
    auto words = [](const char* file, bool compile) {
        const Language* language = default_table().by_extension(file);
        return language ? (compile ? language->compile : language->run) : std::vector<std::string>{"none"};
    };
    std::vector<std::string> c = words("x.c", true);
    // `front()` needs a word to return, so an empty command stops the test here.
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.front(), "cc");
    // The words are looked for anywhere in the command, so their order in the table may change
    // without breaking this test.
    for (const char* flag : {"-std=c17", "-O2", "-lm", "{source}", "{executable}"})
        EXPECT_NE(std::find(c.begin(), c.end(), flag), c.end()) << flag;
    std::vector<std::string> cpp = words("x.cpp", true);
    ASSERT_FALSE(cpp.empty());
    EXPECT_EQ(cpp.front(), "c++");
    for (const char* flag : {"-std=c++20", "-O2"}) EXPECT_NE(std::find(cpp.begin(), cpp.end(), flag), cpp.end());
    // An empty compile command is how the table says that a language runs straight from its
    // source. The run command then has `{source}` where a compiled language has `{executable}`.
    EXPECT_TRUE(words("x.py", true).empty());
    EXPECT_EQ(words("x.py", false), (std::vector<std::string>{"python3", "{source}"}));
    EXPECT_TRUE(words("x.sh", true).empty());
    EXPECT_EQ(words("x.sh", false), (std::vector<std::string>{"sh", "{source}"}));
}

TEST(LanguageTable, TheBuildTreeHoldsTheTableWhereTheCheckerLooksForIt) {
    fs::path beside = languages_file_beside(SUITE_CHECK);
    EXPECT_EQ(beside.filename(), "languages.json");
    // The two tables are compared by the number of their languages, not by what the entries say.
    EXPECT_EQ(LanguageTable::load(beside).languages().size(), default_table().languages().size());
}

TEST(LanguageTable, RejectsATableThatCannotWorkAndSaysWhy) {
    // This puts a language's JSON into an otherwise valid table, so that a row's error is in the
    // language itself.
    auto with = [](const std::string& language) { return "{\"languages\": [" + language + "]}"; };
    // A valid beginning shared by the later rows, without braces so that each row can add its own
    // keys. Each is then wrong in one way, and the message can't come from another error.
    const std::string c = R"("name": "C", "extensions": [".c"])";
    // Two rows are about the placeholders: running `{executable}` needs a compile command, and a
    // compile command has to say where the executable goes. The last row gives two languages the
    // same extension, which would leave the lookup by file undecided.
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
        // A table that is accepted reaches the failure below. Another kind of exception isn't
        // caught here and fails the test as well.
        try {
            LanguageTable::parse(text, "table.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const LanguageTableError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            // The name passed to `parse` has to be in the message, so that a user knows which file
            // to correct.
            EXPECT_NE(std::string(error.what()).find("table.json"), std::string::npos) << error.what();
        }
    }
}

TEST(LanguageTable, NamesTheToolThatIsNotInstalled) {
    LanguageTable table = LanguageTable::parse(R"({"languages": [
        {"name": "Gone", "extensions": [".gone"], "compile": ["no-such-compiler-here", "-o", "{executable}"],
         "run": ["{executable}"]},
        {"name": "Shell", "extensions": [".sh"], "run": ["sh", "{source}"]}]})",
                                               "table");
    // The whole sentence is compared, and it is used again below for what `compile` reports.
    const std::string not_installed = "Gone cannot run here: no-such-compiler-here is not installed: not on PATH";
    EXPECT_EQ(table.by_extension("a.gone")->unavailable(), not_installed);
    // An empty string means that the language can run here.
    EXPECT_EQ(table.by_extension("a.sh")->unavailable(), "");
    TemporaryFolder folder;
    // The source may be empty, because the missing tool is noticed before anything could read it.
    write_file(folder.path() / "a.gone", "");
    Compiled compiled =
        compile(folder.path() / "a.gone", *table.by_extension("a.gone"), folder.path() / "build", compile_limits());
    EXPECT_FALSE(compiled.ok());
    // A missing compiler is an ordinary failed result with the reason as its diagnostics, and not
    // an exception, so callers can treat it like a compile error.
    EXPECT_EQ(compiled.diagnostics, not_installed + "\n");
}

// PATH with `folder` first while it lives, as a teacher's toolchain manager
// puts its proxies there.
class FirstOnPath {
public:
    // The old value is copied into a string, because the pointer from `getenv` need not stay valid
    // once `setenv` has changed the variable. The change is for the whole process, so the object
    // should live no longer than its test.
    explicit FirstOnPath(const fs::path& folder) : saved_(std::getenv("PATH")) {
        ::setenv("PATH", (folder.string() + ":" + saved_).c_str(), 1);
    }
    // In the tests the object is declared after its temporary folder, so it is destroyed first and
    // PATH is back before the folder goes.
    ~FirstOnPath() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

void write_script(const fs::path& path, const std::string& text) {
    // The permissions replace those the file was written with, which may depend on the umask.
    // Reading and running is open to others too, because a sandbox started by root runs its
    // programs as nobody.
    write_file(path, text);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// A toolchain manager in `root`: manager/bin/rustup, and suite-rustc a link
// to it, which answers --print sysroot with the toolchain it is set to
// (manager/default, where `configured`) and can run nothing in the
// sandbox; and the toolchain, whose compiler needs its library
// (lib/greeting) to run, and compiles a program that reads it. Returns the
// proxy's folder.
fs::path write_toolchain_manager(const fs::path& root, bool configured) {
    const fs::path manager = root / "manager", toolchain = root / "toolchain";
    // The script finds its settings relative to the path it was called by. The link lies in the
    // same folder, so this works under both names. The escape code in the error is there on
    // purpose: a test below checks how it is shown.
    write_script(manager / "bin" / "rustup", R"(#!/bin/sh
settings="$(dirname "$0")/../default"
[ -f "$settings" ] || { printf 'error: no default toolchain is configured\033[31m\n' >&2; exit 1; }
[ "$1 $2" = "--print sysroot" ] && exec cat "$settings"
echo "error: the proxy ran" >&2; exit 1
)");
    // The target is relative, so it is looked up in the link's own folder and the link doesn't
    // depend on where `root` is.
    fs::create_symlink("rustup", manager / "bin" / "suite-rustc");
    write_script(toolchain / "bin" / "suite-rustc", R"(#!/bin/sh
library="$(dirname "$0")/../lib/greeting"
[ -r "$library" ] || { echo "cannot load $library" >&2; exit 1; }
while [ "$1" != -o ]; do shift; done
printf '#!/bin/sh\nexec cat %s\n' "$library" > "$2"
)");
    write_file(toolchain / "lib" / "greeting", "cao cao\n");
    // Others must be able to read the library for the same reason that the scripts are open to
    // them. The permission is added, and the rest stay as they were.
    fs::permissions(toolchain / "lib" / "greeting", fs::perms::others_read, fs::perm_options::add);
    // Without this file the proxy has no toolchain to name and ends with its error.
    if (configured) write_file(manager / "default", toolchain.string() + "\n");
    return manager / "bin";
}

const LanguageTable& rusty_table() {
    // The table is parsed once and lives until the program ends, so the tests can keep references
    // to its language. The compiler is named without a folder, and is therefore looked up on
    // whatever PATH is at that time.
    static const LanguageTable table = LanguageTable::parse(R"({"languages": [{"name": "Rusty",
        "extensions": [".rs"], "compile": ["suite-rustc", "-o", "{executable}", "{source}"],
        "run": ["{executable}"]}]})",
                                                            "table");
    return table;
}

TEST(LanguageTable, AToolchainManagersProxyRunsItsRealToolchainShown) {
    const Language& rusty = rusty_table().languages()[0];
    TemporaryFolder folder;
    // PATH has to be changed before the language is asked about, and the object needs a name: a
    // temporary would put the old PATH back at the end of this line.
    FirstOnPath on_path(write_toolchain_manager(folder.path(), true));
    EXPECT_EQ(rusty.unavailable(), "");
    write_file(folder.path() / "greeting.rs", "fn main() {}\n");
    Compiled compiled = compile(folder.path() / "greeting.rs", rusty, folder.path() / "build", compile_limits());
    ASSERT_TRUE(compiled.ok()) << compiled.diagnostics;
    // The toolchain's folder travels with the command, because the sandbox has to show it at each
    // run and not just while compiling. Both sides must be free of links, so the expected path is
    // made canonical.
    EXPECT_EQ(compiled.command.toolchains_shown,
              std::vector<std::string>{fs::canonical(folder.path() / "toolchain").string()});
    // The program reads `lib/greeting` when it runs, so this output proves that the toolchain
    // could be read inside the sandbox at that moment.
    EXPECT_EQ(run_piped(compiled.command, "", folder.path().string(), Limits{}).output, "cao cao\n");
}

TEST(LanguageTable, AToolchainFoundThatCannotRunInTheSandboxSaysWhy) {
    const Language& rusty = rusty_table().languages()[0];
    {
        TemporaryFolder folder;
        // Without a default toolchain the proxy's own error is the best explanation there is, so
        // the expected message quotes it, with the escape character written as `\x1b` so that it
        // can't act on a terminal.
        fs::path proxies = write_toolchain_manager(folder.path(), false);
        // The block ends this change of PATH before the second half of the test puts another
        // folder first.
        FirstOnPath on_path(proxies);
        EXPECT_EQ(rusty.unavailable(), "Rusty cannot run here: suite-rustc at " + (proxies / "suite-rustc").string() +
                                           " is a toolchain manager's proxy that names no toolchain: \"error: no "
                                           "default toolchain is configured\\x1b[31m\"");
    }
    if (::geteuid() != 0) return;  // the runs are the user's own, who can read it
    TemporaryFolder folder;
    FirstOnPath on_path(write_toolchain_manager(folder.path(), true));
    const fs::path toolchain = fs::canonical(folder.path() / "toolchain");
    // The permissions are replaced by the owner's alone. Root can still use the folder, and nobody
    // can't enter it, which the message must say before a run fails for a less obvious reason.
    fs::permissions(toolchain, fs::perms::owner_all);
    EXPECT_EQ(rusty.unavailable(), "Rusty cannot run here: suite-rustc's toolchain " + toolchain.string() +
                                       " is closed to nobody, whom the sandbox runs it as (started by root)");
}

// The file's name chooses the language by its extension, and the source is written under that
// name.
struct SourceCase {
    const char* file;
    const char* source;
};

// The C and C++ sources work from the last digit: 4, then 20, then 200, then 0, which add up to
// 224. The shell goes from the first: 0, 2, 22, 224. Python joins the digits to 0224, and `int`
// drops the leading zero.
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
        ASSERT_NE(language, nullptr) << c.file;
        write_file(folder.path() / c.file, c.source);
        // Each source gets a build folder of its own, as all four would otherwise write a program
        // of the same name.
        Compiled compiled =
            compile(folder.path() / c.file, *language, folder.path() / "build" / c.file, compile_limits());
        ASSERT_TRUE(compiled.ok()) << c.file << "\n" << compiled.diagnostics;
        // The factor that adjusts time limits for a language has to be carried over to the result,
        // since the runs are given the result and not the language.
        EXPECT_EQ(compiled.time_factor, language->time_factor);
        Outcome outcome = run_piped(compiled.command, "1234\n", folder.path().string(), Limits{});
        EXPECT_EQ(outcome.output, "224\n") << c.file;
        EXPECT_EQ(outcome.exit_code, 0) << c.file;
    }
}

TEST(Compile, EveryLanguageOfTheTableThatIsInstalledPrintsAGreeting) {
    // Here the samples cover the whole table, including the languages that a machine may lack.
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
        // The name is noted before the check for the tool, so a language that isn't installed
        // still counts as having a sample.
        tried.insert(language->name);
        // Only where installed; one found that cannot run fails, and says why.
        if (language->unavailable().ends_with("is not installed: not on PATH")) continue;
        write_file(folder.path() / c.file, c.source);
        Compiled compiled =
            compile(folder.path() / c.file, *language, folder.path() / "build" / c.file, compile_limits());
        ASSERT_TRUE(compiled.ok()) << c.file << "\n" << compiled.diagnostics;
        EXPECT_EQ(run_piped(compiled.command, "", folder.path().string(), Limits{}).output, "cao cao\n") << c.file;
    }
    // A set ignores repeated names, so its size is the number of different languages tried. A
    // language added to the table without a sample above fails here.
    EXPECT_EQ(tried.size(), default_table().languages().size()) << "a language of the table has no sample here";
}

TEST(Compile, ACompileErrorHoldsTheCompilersFirstLinesAndItsCommand) {
    TemporaryFolder folder;
    // The undeclared name is on the second line, which is the `:2:` looked for below.
    std::string broken = "int main(void) {\n  return undeclared_name;\n}\n";
    write_file(folder.path() / "grid-a.c", broken);
    Compiled compiled = compile(folder.path() / "grid-a.c", *default_table().by_extension("grid-a.c"),
                                folder.path() / "build", compile_limits());
    EXPECT_FALSE(compiled.ok());
    // `rfind` with position 0 can match at the very start or not at all, so this says that the
    // diagnostics begin with the command.
    EXPECT_EQ(compiled.diagnostics.rfind("$ cc -std=c17", 0), 0u) << compiled.diagnostics;
    EXPECT_NE(compiled.diagnostics.find("grid-a.c:2:"), std::string::npos) << compiled.diagnostics;
    EXPECT_NE(compiled.diagnostics.find("undeclared_name"), std::string::npos) << compiled.diagnostics;
    EXPECT_NE(compiled.diagnostics.find("the compiler ended with exit status 1"), std::string::npos)
        << compiled.diagnostics;
    // A learner's report names the learner's file, not the one compiled.
    std::string named = diagnostics_naming(compiled, "ben/grid-a.c");
    EXPECT_NE(named.find("ben/grid-a.c:2:"), std::string::npos) << named;
    // The temporary folder must be gone from the whole text, including the command in its first
    // line, and not just from the error.
    EXPECT_EQ(named.find(folder.path().string()), std::string::npos) << named;
}

TEST(Compile, ACompilerThatWritesNothingIsAFailureToo) {
    // `true` ignores its arguments and ends with status 0, so the exit status alone would call
    // this a success. The `{executable}` is there because the table refuses a compile command
    // without it.
    LanguageTable table = LanguageTable::parse(
        R"({"languages": [{"name": "Idle", "extensions": [".idle"], "compile": ["true", "{executable}"],
            "run": ["{executable}"]}]})",
        "table");
    TemporaryFolder folder;
    write_file(folder.path() / "greeting.idle", "");
    Compiled compiled =
        compile(folder.path() / "greeting.idle", table.languages()[0], folder.path() / "build", compile_limits());
    EXPECT_FALSE(compiled.ok());
    // The name of the missing program is the source's name without its extension.
    EXPECT_NE(compiled.diagnostics.find("ended well but wrote no greeting"), std::string::npos) << compiled.diagnostics;
}

TEST(FirstLines, CutsLongDiagnosticsVisibly) {
    std::string thirty;
    for (int i = 1; i <= 30; ++i) thirty += "line " + std::to_string(i) + "\n";
    std::string shown = first_lines(thirty, 20, 4000);
    EXPECT_EQ(shown.rfind("line 1\n", 0), 0u);
    EXPECT_NE(shown.find("line 20\n[... 80 more bytes, 10 lines, not shown]\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("line 21"), std::string::npos);
    // Text within the limits comes back unchanged and without a note.
    EXPECT_EQ(first_lines("a\nb\n"), "a\nb\n");
    // One long line has no line end to cut at, so it is cut at the byte limit and a newline is
    // added before the note. The rest of the line counts as one line.
    EXPECT_EQ(first_lines(std::string(50, 'x'), 20, 10),
              std::string(10, 'x') + "\n[... 40 more bytes, 1 line, not shown]\n");
    // Five bytes would reach into the second line. The cut goes back to the last whole line
    // instead, so 10 letters and a newline are left out, 11 bytes.
    EXPECT_EQ(first_lines("a\nbbbbbbbbbb\n", 20, 5), "a\n[... 11 more bytes, 1 line, not shown]\n");
}

TEST(Compiler, CompilesTheSameContentsOnceFromManyThreads) {
    TemporaryFolder folder;
    std::string source = "#include <stdio.h>\nint main(void) { puts(\"cao cao\"); return 0; }\n";
    // Two learners hand in the same file.
    write_file(folder.path() / "ana" / "greeting.c", source);
    write_file(folder.path() / "bora" / "greeting.c", source);
    const Language& c = *default_table().by_extension("greeting.c");
    Compiler compiler(folder.path() / "build", compile_limits());
    const std::uint64_t hash = fnv1a_64(source);
    // All the elements exist before the threads start and each thread writes to its own one, so
    // the vector needs no lock.
    std::vector<Compiled> results(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    // Odd ones compile ana's file and even ones bora's, so the two paths are asked for at the same
    // time.
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            results[i] = compiler.compile(folder.path() / (i % 2 ? "ana" : "bora") / "greeting.c", hash, c);
        });
    // The results may be read once every thread has been joined, not before.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(compiler.builds(), 1u);
    for (const Compiled& result : results) {
        ASSERT_TRUE(result.ok()) << result.diagnostics;
        // The same path for everyone shows that the others were given the one build, and not a
        // copy of it.
        EXPECT_EQ(result.command.path, results[0].command.path);
    }
    EXPECT_EQ(run_piped(results[0].command, "", folder.path().string(), Limits{}).output, "cao cao\n");

    // Other contents are another build.
    write_file(folder.path() / "cvijeta" / "greeting.c", source + "\n");
    // One more newline changes the hash and nothing in what the program does, so the second build
    // is due to the contents alone.
    EXPECT_TRUE(compiler.compile(folder.path() / "cvijeta" / "greeting.c", fnv1a_64(source + "\n"), c).ok());
    EXPECT_EQ(compiler.builds(), 2u);
}

TEST(Compiler, OtherContentsGivenTheSameHashAreBuiltOnTheirOwn) {
    TemporaryFolder folder;
    write_file(folder.path() / "ana" / "greeting.c", "#include <stdio.h>\nint main(void) { puts(\"cao\"); }\n");
    write_file(folder.path() / "bora" / "greeting.c", "#include <stdio.h>\nint main(void) { puts(\"zdravo\"); }\n");
    const Language& c = *default_table().by_extension("greeting.c");
    Compiler compiler(folder.path() / "build", compile_limits());
    // The hash is the caller's word, and 42 is given for both files to force a collision. The
    // compiler has to compare the contents themselves, or bora would be given ana's program.
    Compiled ana = compiler.compile(folder.path() / "ana" / "greeting.c", 42, c);
    Compiled bora = compiler.compile(folder.path() / "bora" / "greeting.c", 42, c);
    ASSERT_TRUE(ana.ok() && bora.ok()) << ana.diagnostics << bora.diagnostics;
    EXPECT_EQ(compiler.builds(), 2u);
    // Both programs are run after both builds, so this also shows that the second build didn't
    // overwrite the first.
    EXPECT_EQ(run_piped(ana.command, "", folder.path().string(), Limits{}).output, "cao\n");
    EXPECT_EQ(run_piped(bora.command, "", folder.path().string(), Limits{}).output, "zdravo\n");
}

TEST(Compiler, ASourceRunAsItIsKeepsNamingItsOwnFile) {
    TemporaryFolder folder;
    write_file(folder.path() / "ana" / "greeting.py", "print('cao cao')\n");
    write_file(folder.path() / "bora" / "greeting.py", "print('cao cao')\n");
    const Language& python = *default_table().by_extension("greeting.py");
    Compiler compiler(folder.path() / "build", compile_limits());
    // Contents and hash are the same for both files, which for a compiled language would mean a
    // single build.
    const std::uint64_t hash = fnv1a_64("print('cao cao')\n");
    Compiled ana = compiler.compile(folder.path() / "ana" / "greeting.py", hash, python);
    Compiled bora = compiler.compile(folder.path() / "bora" / "greeting.py", hash, python);
    // The last word of the command is the source's path. Sharing one result would make bora's run
    // name ana's file, in its error messages too.
    EXPECT_EQ(ana.command.argv.back(), (folder.path() / "ana" / "greeting.py").string());
    EXPECT_EQ(bora.command.argv.back(), (folder.path() / "bora" / "greeting.py").string());
    // Asking again for the same path gives the same command and adds no build, so the count below
    // is one for each file.
    EXPECT_EQ(compiler.compile(folder.path() / "ana" / "greeting.py", hash, python).command.argv, ana.command.argv);
    EXPECT_EQ(compiler.builds(), 2u);
}

}  // namespace
