/*
 * Holds the wording of the command line as compile-time tables: the options, the ways to start the
 * program and the closing paragraphs of --help. Code that registers an option asks named() for its
 * row while compiling, and add_option passes the row's name, value and help_text to CLI11. The
 * usage block is built from `uses` and `handed_in`, and the help ends with `failures_shown`.
 */
#pragma once

// suite-check's options: each one's name, value and help, written once.
// suite-check registers them from here and suite-check(1) lists them from
// here; a default is never text here, but read from the settings it sets.

#include <cstddef>
#include <string>
#include <string_view>

namespace check::options {

// The views point at string literals, which last as long as the program, so rows can be copied and
// kept freely.
struct Option {
    // With its leading dashes, exactly as typed. It is the key for named() and for the default
    // looked up in help_text.
    std::string_view name;
    // Shown in the help as the kind of value taken. add_option decides between flag and value by
    // the type of the variable bound, not by this text, so a row with an empty value has to be
    // bound to a bool.
    std::string_view value;  // empty: a flag
    // Without a closing full stop, since help_text may append the accepted formats and "(default:
    // ...)" to it.
    std::string_view help;
};

// Names must be unique, because named() returns the first match. A default that is no plain
// setting, as for --languages, --reference, --jobs and --points, is told in the help itself, and
// default_text gives nothing for it; doing both would print two defaults. Adjacent literals join
// with nothing between them, so each piece of a split text carries its own space at the break.
inline constexpr Option table[] = {
    {"--dir", "DIR",
     "judge each file in DIR named like a program of the suite (NAME, a #! script, or NAME.EXT in a language of the "
     "table); again for more folders, each a learner"},
    {"--class", "DIR", "judge a class: each folder in DIR is a learner's, as --dir takes it"},
    {"--programs", "LIST",
     "the assignment's programs, for --dir and --class: each counted for every learner, a program not handed in a "
     "failure of 0 points, a file for another program skipped; LIST is names separated by commas, or a path with a / "
     "in it (./programs.txt) of a file of names, one a line"},
    {"--languages", "FILE", "the language table to use (default: share/suite-check/languages.json beside bin/)"},
    {"--reference", "DIR",
     "folder of the suite's own programs (default: beside suite-check, then build/bin); those beside suite-check run "
     "outside the sandbox, within the same limits, and any others in it"},
    {"--candidate-size-limit", "MIB", "size of each file handed in; a larger one is skipped unread"},
    {"--cases", "N", "generated cases per program"},
    {"--seed", "S",
     "seed of the generated cases, which the reports and each rerun command show; with --shard, the same one for "
     "every shard"},
    {"--input", "BYTES", "judge only this input (for the program that reads a data file: the file's contents)"},
    {"--no-data-file", "", "judge the program that reads a data file with no such file at all"},
    {"--strict", "",
     "judge the suite's own choices too: inputs whose outcome is open, and statuses that are not significant"},
    {"--shard", "K/N",
     "judge only the K-th of N parts of the (learner, program) pairs, the same parts on every machine; "
     "`suite-check merge` joins the parts' JSON reports"},
    {"--jobs", "N",
     "runs at the same time (default: the CPUs it may use, fewer where their memory limits would not fit the memory "
     "available)"},
    {"--write-cases", "DIR", "write each case's input as DIR/PROGRAM/CASE and judge nothing"},
    {"--time-limit", "SECONDS", "CPU seconds each run may use, all its processes together"},
    {"--wall-time-limit", "SECONDS", "seconds of the clock each run may take"},
    {"--memory-limit", "MIB", "resident memory of a run's processes together, and address space of each"},
    {"--stack-limit", "MIB", "stack of each process of a run"},
    {"--file-size-limit", "MIB", "size of each file a run writes, and of its working directory"},
    {"--process-limit", "N", "processes and threads of a run at once"},
    {"--open-file-limit", "N", "open files of each process of a run"},
    {"--output-limit", "BYTES", "bytes of output compared; both runs are stopped there"},
    {"--no-sandbox", "", "run the candidates and the suite's programs as you, with your files, network and processes"},
    {"--sandbox-users", "FIRST-LAST",
     "the user and group ids root's runs take where no namespace can be made (the sandbox's second tier): one a "
     "worker, none a user of this machine's"},
    {"--format", "FORMAT", "report format; with --report the text report still goes to the terminal"},
    {"--report", "[FORMAT:]FILE",
     "write a report to FILE, in FORMAT, else in the format FILE's extension names (.html, .json, .xml for junit, "
     ".tap, .csv for the grades), else in --format; again for more, all from one run; the text report still goes to "
     "the terminal. A format of one learner's submission (gradescope, classroom) writes, for several learners, one "
     "file each into the folder FILE names"},
    {"--keep", "DIR", "write each failing case as files (input, expected, actual, rerun) under DIR"},
    {"--points", "FILE", "each program's points, \"PROGRAM POINTS\" a line (default: 1 each)"},
    {"--partial", "", "points in proportion to the cases passed, not all or nothing"},
};

// The ways suite-check is started, after its name.
struct Use {
    // Printed straight after "suite-check ", so the program's name is not repeated here.
    std::string_view words;
    // Printed on an indented line of its own below the words; the newlines are added by
    // make_usage.
    std::string_view meaning;
};

// The usage block shows these in this order. They are text only: a new way to start the program is
// parsed elsewhere and must be described here as well.
inline constexpr Use uses[] = {
    {"PROGRAM [OPTIONS] FILE",
     "judge FILE as PROGRAM: an executable, a script with a #! line, or a source in a language of the table "
     "(compiled in the sandbox)"},
    {"PROGRAM [OPTIONS] -- COMMAND [ARG...]", "judge COMMAND as PROGRAM"},
    {"--dir DIR [--dir DIR...] [OPTIONS]",
     "judge each file in DIR named like a program: NAME (executable or #!) or NAME.EXT in a language of the table; "
     "the files skipped and the programs without a candidate are named on standard error, the files skipped in the "
     "reports too"},
    {"--class DIR [OPTIONS]", "each folder in DIR (not a link to one) a learner's, one table"},
};

// Follows the uses in the usage block, which adds the newline after it. It states the rules for
// files handed in, so it has to change together with them.
inline constexpr std::string_view handed_in =
    "A file handed in (FILE, or one in DIR) is read once into a private copy, and the copy is what runs or is "
    "compiled. Refused: a link out of the file's folder, a looping or dangling link, anything but a regular file, a "
    "file that cannot be read or is larger than --candidate-size-limit.";

// The last line of the help footer, which adds no newline after it.
inline constexpr std::string_view failures_shown =
    "Each kind of failure is shown once, shrunk to a small input, with a command that reruns it.";

// Not constexpr, so a compile-time search that reaches it fails to compile.
void no_such_option();

// The row of the option `name`, found while compiling.
consteval const Option& named(std::string_view name) {
    // Runs in the compiler, so a lookup costs nothing at run time, and the reference is to the one
    // inline table shared by every source that includes this header.
    for (const Option& option : table)
        if (option.name == name) return option;
    // Reached only when no row matches. A misspelt name such as named("--pionts") gets here, and
    // since the function is not constexpr the build stops at that call instead of the program
    // failing later.
    no_such_option();
    // No successful lookup gets here; it gives the function a return value on its last path.
    return table[0];
}

// The option's help with what it takes and its default where it has one,
// as --help and the man page show it.
std::string help_text(const Option& option);

}  // namespace check::options
