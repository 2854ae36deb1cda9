// docs: the suite's documentation rendered from the catalog: the man pages
// and README's program table.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalog.hpp"
#include "exit_status.hpp"
#include "options.hpp"
#include "subcommands.hpp"
#include "verdict.hpp"
#include "describe.hpp"
#include "program_list.hpp"
#include "visible.hpp"

namespace {

using program_list::answers;
using program_list::in_list;

// The description arrives in pieces through a callback; joining them gives one string that can
// stand inside a chain of Roff calls.
std::string statuses(const catalog::Program& program) {
    std::string text;
    describe::statuses(program, [&](std::string_view piece) { text += piece; });
    return text;
}

// --- Man pages ------------------------------------------------------------

// Text for roff: backslashes escaped, a line never starting with a control
// character, and every non-ASCII character as a \[uXXXX] escape. A device
// without the glyph of a visible mark (groff -Tascii, so man in the C locale)
// shows the mark's ASCII form instead, once the page has `ascii_fallbacks()`.
class Roff {
public:
    // The roff source so far. Its last byte tells the methods below whether they are at the start
    // of a line, so anything appended to it changes what they do next.
    std::string page;

    // roff knows a request only at the start of a line, so a line left open by text() or raw() is
    // closed first. The request itself goes in unescaped: callers pass text that is already roff,
    // such as \-\- for two literal minus signs.
    Roff& macro(std::string_view line) {
        if (!page.empty() && page.back() != '\n') page += '\n';
        page += line;
        page += '\n';
        return *this;
    }
    // Leaves the line open, so several calls can build one sentence; the spaces between the parts
    // must be in the strings themselves.
    Roff& text(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // Worked out anew for each character, because the break below, or a newline in the
            // text, may just have started a line. A text of ".5" at a line start becomes "\&.5",
            // where the zero-width \& keeps roff from taking it as a request.
            bool line_start = page.empty() || page.back() == '\n';
            if (line_start && (c == '.' || c == '\'')) page += "\\&";
            // In filled text roff sets a source newline as a word space, so the newline replaces
            // the space and nothing is lost. Between .nf and .fi the same newline would show as a
            // real break.
            if (c == ' ' && column() > 64) {
                page += '\n';  // short source lines, as man page linters ask
            } else if (c == '\\') {
                // A bare backslash would start a roff escape; \e prints one.
                page += "\\e";
            } else if (c < 0x80) {
                page += static_cast<char>(c);
            } else {
                // utf8() returns how many bytes it took and the loop adds one itself: for a
                // three-byte character i moves by 2 here and by 1 in the loop.
                i += utf8(text.substr(i)) - 1;
            }
        }
        return *this;
    }
    // For each visible mark: where the device has no glyph for it, its
    // ASCII form. mandoc takes every glyph as present and skips these.
    Roff& ascii_fallbacks() {
        // A fresh Roff spells each mark just as text() will spell it in the page, so the
        // definition applies to the same glyph name. The definitions affect only what follows
        // them, which is why title() writes them ahead of the first section.
        for (const visible::AsciiForm& form : visible::ascii_forms) {
            std::string glyph = Roff().text(form.mark).page;
            std::string ascii = Roff().text(form.ascii).page;
            macro(".if !c" + glyph + " .char " + glyph + " " + ascii);
        }
        return *this;
    }
    // Roff already, written as it stands.
    Roff& raw(std::string_view roff) {
        // Neither escapes nor breaks lines, and does not start a new one: after macro() it begins
        // a line, after text() it continues one.
        page += roff;
        return *this;
    }
    // Stands on source lines of its own, so a font request can come before or after it; in filled
    // text roff joins them all into one paragraph again.
    Roff& line(std::string_view line) {
        if (!page.empty() && page.back() != '\n') page += '\n';
        text(line);
        page += '\n';
        return *this;
    }
    // Bytes shown as --help shows them, one output line a roff line.
    Roff& visible(std::string_view bytes) {
        // Indents the block and turns filling off so that line ends survive; the closing requests
        // undo both in reverse order.
        macro(".PP").macro(".RS 4").macro(".nf");
        // An empty example would otherwise leave a gap the reader could take for a mistake in the
        // page.
        if (bytes.empty()) {
            text("(nothing)");
        } else {
            visible::write(
                bytes, [&](std::string_view piece) { text(piece); }, true);
        }
        return macro(".fi").macro(".RE");
    }

private:
    // Bytes of source since the last newline, escapes included, not characters as printed. For
    // "ab\ncde" the newline is at 2 and the size is 6, giving 6 - 2 - 1 = 3.
    std::size_t column() const {
        std::size_t start = page.rfind('\n');
        return start == std::string::npos ? page.size() : page.size() - start - 1;
    }
    // One UTF-8 character from the start of `rest`; returns its length.
    std::size_t utf8(std::string_view rest) {
        // The lead byte gives the length, and the shifted mask keeps its payload bits: 0x1f for
        // two bytes, 0x0f for three, 0x07 for four. The bytes E2 90 A3 give 2, then 0x90, then
        // 0x2423, written as \[u2423]. The text is taken to be UTF-8; continuation bytes are not
        // checked.
        unsigned char lead = static_cast<unsigned char>(rest[0]);
        std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        // Keeps the loop below from reading past the end when the text stops in the middle of a
        // character.
        length = std::min(length, rest.size());
        unsigned code = lead & (0x7f >> length);
        for (std::size_t i = 1; i < length; ++i) code = code << 6 | (rest[i] & 0x3f);
        // Four bytes carry at most 21 bits, so six hex digits, four other characters and the
        // terminator fit in 16.
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\[u%04X]", code);
        page += escape;
        return length;
    }
};

// The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
std::string upper(std::string_view name) {
    std::string text(name);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Used for the page's title, its file name and the references from the other pages, so these stay
// in step.
constexpr std::string_view conventions_page = "console-suite";

// Ends with the NAME line still open after " \- ". The caller must go on with text() holding the
// one-line summary; a macro() there would close the line without it. The quotes in .TH keep each
// phrase with spaces as a single argument, while the date goes in unquoted and so must hold no
// space.
void title(Roff& roff, std::string_view name, int section, std::string_view date) {
    std::string th = ".TH " + upper(name) + " " + std::to_string(section) + " " + std::string(date) +
                     " \"console suite " + std::string(catalog::suite_version) + "\" \"Console suite\"";
    roff.macro(th).ascii_fallbacks().macro(".SH NAME");
    roff.text(name).raw(" \\- ");
}

// Sections that depend on the program, such as the prompt and the rejection, are left out when its
// row has none, so a new row in the catalog needs no change here.
std::string program_page(const catalog::Program& program, std::string_view date) {
    Roff roff;
    title(roff, program.name, 1, date);
    roff.text(answers(program)).macro(".SH SYNOPSIS");
    roff.macro(".B " + std::string(program.name));
    // Redirection is shown only for programs that take standard input; one that reads its data
    // file opens it by name.
    if (program.input != catalog::Input::nothing && program.input != catalog::Input::data_file) roff.line("< input");
    // Without .br, filling would run the synopsis forms together on one line.
    roff.macro(".br").macro(".B " + std::string(program.name) + " \\-\\-help");
    roff.macro(".br").macro(".B " + std::string(program.name) + " \\-\\-version");
    roff.macro(".SH DESCRIPTION");
    roff.text(program.name).text(" answers ").text(answers(program)).text(".");
    roff.macro(".PP").text("It reads ").text(describe::reads(program.input)).text(".");
    // Turns a function that writes to a sink into one that returns a string. Each call below wraps
    // its describe function in a lambda that supplies the program and passes the sink on.
    auto joined = [](auto describe_it) {
        std::string text;
        describe_it([&](std::string_view piece) { text += piece; });
        return text;
    };
    if (program.input != catalog::Input::nothing)
        roff.macro(".PP")
            .text("It reads ")
            .text(joined([&](auto sink) { describe::reading(program, sink); }))
            .text(".");
    if (!program.prompt.empty()) {
        roff.macro(".PP").text("Before it reads, it writes the prompt line");
        // The newline is added here so that the block shows the whole line as the program writes
        // it, its end mark included.
        roff.visible(std::string(program.prompt) + "\n");
    }
    if (program.rejection != catalog::Rejection::none)
        roff.macro(".PP").text("On ").text(joined([&](auto sink) { describe::rejection(program, sink); })).text(".");
    // A .B request sets its whole line in bold, so each option name sits on a line of its own;
    // filling rejoins the pieces into one sentence.
    roff.macro(".PP").line("With the single argument");
    roff.macro(".B \\-\\-help").line("it describes itself and its example, with");
    roff.macro(".B \\-\\-version").line("it prints the suite's version; any other arguments are ignored.");
    roff.macro(".SH EXAMPLE");
    roff.line(program.input == catalog::Input::data_file ? "The file ucenici.txt:" : "Input:");
    roff.visible(program.example_input);
    roff.macro(".PP").line("Output, exactly:");
    roff.visible(program.example_output);
    roff.macro(".PP");
    // The key to the marks used in the two example blocks above.
    roff.text(visible::space).text(" is a space, ").text(visible::newline).text(" a newline; without a ");
    roff.text(visible::newline).text(" at its end the output has no final newline.");
    roff.macro(".SH EXIT STATUS").text(statuses(program)).text(".");
    // .BR alternates bold and roman and joins its arguments without a space, so the name comes out
    // bold and the section number, with its comma, plain.
    roff.macro(".SH SEE ALSO").macro(".BR " + std::string(conventions_page) + " (7),");
    roff.macro(".BR " + std::string(catalog::suite_check.name) + " (1)");
    return roff.page;
}

// A word of a synopsis: options bold, the values they take in italics.
std::string synopsis_words(std::string_view words) {
    std::string line;
    std::istringstream stream{std::string(words)};
    for (std::string word; stream >> word;) {
        // A word without a lowercase letter counts as a value: "--report FILE" gives
        // \fB--report\fR \fIFILE\fR. An option spelled without lowercase letters would therefore
        // come out in italics.
        bool value = std::all_of(word.begin(), word.end(), [](unsigned char c) { return !std::islower(c); });
        // The result holds font escapes, so it must be written with raw(); text() would turn their
        // backslashes into visible ones.
        line += (line.empty() ? "" : " ") + std::string(value ? "\\fI" : "\\fB") + Roff().text(word).page + "\\fR";
    }
    return line;
}

// Uses, options, subcommands, verdicts and exit statuses are read from the checker's own tables,
// so a new entry there appears here unaided. Only the examples are written out by hand and need
// care when an option changes.
std::string suite_check_page(std::string_view date) {
    const catalog::Tool& tool = catalog::suite_check;
    const std::string name(tool.name);
    Roff roff;
    title(roff, tool.name, 1, date);
    roff.text(tool.summary).macro(".SH SYNOPSIS");
    for (const check::options::Use& use : check::options::uses)
        roff.macro(".B " + name).raw(synopsis_words(use.words)).macro(".br");
    for (const check::Subcommand& subcommand : check::subcommands())
        roff.macro(".B " + name + " " + std::string(subcommand.name))
            .raw(synopsis_words(subcommand.words))
            .macro(".br");
    roff.macro(".B " + name + " \\-\\-help");
    roff.macro(".SH DESCRIPTION").text(tool.description);
    for (const check::options::Use& use : check::options::uses)
        roff.macro(".TP").macro(".B " + name).raw(synopsis_words(use.words)).line(use.meaning);
    roff.macro(".PP").line(check::options::handed_in);
    roff.macro(".SH OPTIONS");
    for (const check::options::Option& option : check::options::table) {
        roff.macro(".TP").macro(".B " + Roff().text(option.name).page);
        // Skipped for an option without a value, since .I with no argument would set the following
        // line, the help text, in italics.
        if (!option.value.empty()) roff.macro(".I " + std::string(option.value));
        roff.line(check::options::help_text(option));
    }
    roff.macro(".SH SUBCOMMANDS");
    // .TP takes the next line as a hanging tag, here the bold name, and indents what follows as
    // its explanation.
    for (const check::Subcommand& subcommand : check::subcommands())
        roff.macro(".TP").macro(".B " + std::string(subcommand.name)).line(subcommand.summary);
    roff.macro(".SH VERDICTS").line("Each case is judged one of:");
    // Counts through the enumeration by number, so it relies on the verdicts being numbered
    // without gaps from 0 and on not_run being the last. A verdict added after not_run would be
    // missing from the page.
    for (int v = 0; v <= static_cast<int>(check::Verdict::not_run); ++v)
        roff.macro(".TP").macro(".B " + check::verdict_name(static_cast<check::Verdict>(v)));
    roff.macro(".PP").line(check::options::failures_shown);
    roff.macro(".SH EXIT STATUS");
    for (const check::exit_status::Meaning& meaning : check::exit_status::meanings)
        roff.macro(".TP").macro(".B " + std::to_string(meaning.status)).line(meaning.meaning);
    // One row stands for all signals, so the base number is printed with a literal +N instead of a
    // sum.
    roff.macro(".TP").macro(".B " + std::to_string(check::exit_status::signalled) + "+N").line("ended by signal N");
    roff.macro(".SH EXAMPLES").line("A class, each learner's folder in class/, its report as HTML:");
    roff.macro(".PP").macro(".RS 4").macro(".nf");
    // Between .nf and .fi each line() shows as one line. Keep such commands short: text() turns a
    // space past column 64 into a newline, which would split the command on the page.
    roff.line(name + " --class class --format html --report class.html");
    roff.macro(".fi").macro(".RE").macro(".PP").line("One file handed in, as the program even-digits-a:");
    roff.macro(".PP").macro(".RS 4").macro(".nf").line(name + " even-digits-a ana/even-digits-a.c");
    roff.macro(".fi").macro(".RE").macro(".PP").line("A class in two shards on two machines, then one report:");
    roff.macro(".PP").macro(".RS 4").macro(".nf");
    roff.line(name + " --class class --shard 1/2 --format json --report part1.json");
    roff.line(name + " --class class --shard 2/2 --format json --report part2.json");
    roff.line(name + " merge part1.json part2.json");
    roff.macro(".fi").macro(".RE");
    roff.macro(".SH SEE ALSO").macro(".BR " + std::string(conventions_page) + " (7)");
    return roff.page;
}

// The program that reads its data file, named by its row.
std::string data_file_reader() {
    // The first matching row wins. With no such row the result is empty and the sentences built
    // from it on the conventions page lose their subject.
    for (const catalog::Program& program : catalog::programs)
        if (program.input == catalog::Input::data_file) return std::string(program.name);
    return "";
}

// Mostly fixed prose that describes behaviour the programs implement elsewhere, so it has to be
// edited when that behaviour changes. Only the data file's reader, the version in the title and
// the closing references follow the catalog.
std::string conventions(std::string_view date) {
    Roff roff;
    title(roff, conventions_page, 7, date);
    roff.text("the conventions every program of the console suite shares");
    roff.macro(".SH DESCRIPTION");
    roff.line("Each program of the suite reads a few integers from standard input (" + data_file_reader() +
              " reads the file ucenici.txt), answers one fixed question, "
              "writes its answer to standard output byte for byte and ends with a fixed "
              "exit status. No program keeps state, reads settings or starts another.");
    roff.macro(".SH READS");
    roff.line(
        "Numbers are read as scanf(3) reads them: white space skipped, an optional "
        "sign, decimal digits. The character that ends a number stays unread.");
    roff.macro(".TP").macro(".B decimal").line("one signed integer in decimal (\"%d\").");
    roff.macro(".TP").macro(".B prefixed");
    roff.line(
        "0x or 0X starts a hexadecimal number, a leading 0 an octal one, any other "
        "digit a decimal one (\"%i\"): 010 reads as 8, 0x1A as 26, 09 as 0 with the 9 "
        "left unread.");
    roff.macro(".TP").macro(".B unsigned");
    roff.line("decimal, stored as unsigned 32 bits (\"%u\"): -1 reads as 4294967295.");
    roff.macro(".TP").macro(".B trailing skip");
    // The doubled backslash puts a backslash and an n into the string, and text() writes that as
    // \en, so the page shows the format as typed in C source and not a line break.
    roff.line(
        "a decimal read that goes on skipping white space (\"%d \\n\"). At a terminal "
        "the program therefore waits after the number and its Enter key until a "
        "further non-blank character or the end of input.");
    // Ends the tagged list and returns to the normal margin; without it the paragraph would read
    // as part of the last entry.
    roff.macro(".PP");
    roff.line(
        "A read that finds no number leaves its variable as it was (0 unless the "
        "program set it). A number beyond the 32-bit range saturates to -2147483648 "
        "or 2147483647 (4294967295 for an unsigned read), so it never wraps into an "
        "accepted range.");
    roff.macro(".SH REJECTIONS");
    roff.line(
        "Input outside a program's accepted range is answered with the rejection "
        "marker -1 in one of three forms, after which the program stops or goes on:");
    roff.macro(".TP").macro(".B line").line("-1 and a newline;");
    roff.macro(".TP").macro(".B bare").line("-1 and nothing after it;");
    roff.macro(".TP").macro(".B spaced").line("-1, a space and a newline.");
    roff.macro(".PP").line("The two grid programs instead end with status 255 and write nothing.");
    roff.macro(".SH PROMPTS");
    roff.line(
        "A program with a prompt writes it as one line before it reads, and the prompt "
        "is on the screen before the program waits for input.");
    roff.macro(".SH EXIT STATUS");
    roff.line(
        "Each program ends with the status its page gives for an answer and for a "
        "rejection: 0, 1 or 255 (an exit with -1). " +
        data_file_reader() + " ends with 66 when ucenici.txt cannot be read.");
    roff.macro(".SH WRITE FAILURES");
    roff.line(
        "Output goes through one buffer, written when it fills and when the program "
        "ends. If standard output cannot be written (a full disk), the program says so "
        "in one line on standard error and ends with status 74. A reader that closes "
        "the pipe ends the program by SIGPIPE, as it ends yes | head -1.");
    roff.macro(".SH STANDARD INPUT");
    roff.line(
        "When standard input is a seekable file, the bytes a program read ahead but did "
        "not use are given back before it ends, so whoever reads next starts where the "
        "program's last read stopped.");
    roff.macro(".SH OPTIONS");
    roff.line(
        "With the single argument --help a program describes itself and its example; "
        "with --version it prints the suite's version. Any other arguments are ignored.");
    roff.macro(".SH SEE ALSO");
    // Each reference can end in a comma because the checker's own entry follows the loop as the
    // last one.
    for (std::size_t i = 0; i < std::size(catalog::programs); ++i) {
        roff.macro(".BR " + std::string(catalog::programs[i].name) + " (1),");
    }
    roff.macro(".BR " + std::string(catalog::suite_check.name) + " (1)");
    return roff.page;
}

// Replaces the whole file and creates the directories it needs. A bare name such as README.md has
// no parent path, so there is nothing to create.
void write_file(const std::filesystem::path& path, const std::string& contents) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << contents;
    // Writes are buffered, so a full disk may show only at the flush. A failed open or write has
    // already marked the stream, so this one test covers all three.
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The directory and the suffix must match the section number each page passes to title(): 1 for
// the programs and the checker, 7 for the conventions.
void write_man_pages(const std::filesystem::path& directory, std::string_view date) {
    for (const catalog::Program& program : catalog::programs) {
        write_file(directory / "man1" / (std::string(program.name) + ".1"), program_page(program, date));
    }
    write_file(directory / "man1" / (std::string(catalog::suite_check.name) + ".1"), suite_check_page(date));
    write_file(directory / "man7" / (std::string(conventions_page) + ".7"), conventions(date));
}

// --- README's table -------------------------------------------------------

constexpr std::string_view table_begin = "<!-- programs table: generated by docs readme-table -->";
// Both markers are searched for byte for byte and written back with the table, so an update can be
// repeated. Changing either text means changing it in the README as well, or the table is no
// longer found.
constexpr std::string_view table_end = "<!-- end of programs table -->";

// Visible bytes in a Markdown code span; a bar would end the cell.
std::string cell(std::string_view bytes) {
    // Two backticks with nothing between them do not make a code span, so an empty value is given
    // in words.
    if (bytes.empty()) return "(none)";
    std::string text = "`";
    visible::write(bytes, [&](std::string_view piece) { text += piece; });
    text += "`";
    // Escaped after the whole span is built, so a bar is caught whichever piece it came in: a|b
    // becomes a\|b inside the backticks.
    std::string escaped;
    for (char c : text) {
        if (c == '|') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string readme_table() {
    std::string table = std::string(table_begin) + "\n\n";
    table += "| Program | Answers | Example input | Output | Status (answer; rejection) |\n";
    table += "|---|---|---|---|---|\n";
    for (const catalog::Program& program : catalog::programs) {
        std::string status;
        // Appends to the status string by reference, so the answer's status and, after "; ", the
        // rejection's end up in one cell.
        auto text = [&](std::string_view piece) { status += piece; };
        describe::status(program.status, text);
        // A program that rejects nothing shows its answer's status alone, without the semicolon.
        if (program.rejection_status != catalog::no_rejection) {
            status += "; ";
            describe::status(program.rejection_status, text);
        }
        std::string input = cell(program.example_input);
        // The word goes outside the code span, so it is not taken for part of the input.
        if (program.input == catalog::Input::data_file) input = "file " + input;
        table += "| " + std::string(program.name) + " | " + in_list(program) + " | " + input + " | " +
                 cell(program.example_output) + " | " + status + " |\n";
    }
    // The blank line ends the Markdown table, so the closing marker is not read as another row.
    return table + "\n" + std::string(table_end) + "\n";
}

// Replaces the table between the markers in `readme`; false if it has none.
bool update_readme(const std::filesystem::path& readme) {
    // A file that cannot be opened leaves the text empty, so no marker is found and the result is
    // false; nothing is written in that case. The file is read in full before write_file()
    // truncates it.
    std::ifstream in(readme, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    std::string text = contents.str();
    std::size_t begin = text.find(table_begin);
    std::size_t end = text.find(table_end);
    // With one marker missing, or the two in the wrong order, there is no span to replace, and the
    // file stays untouched.
    if (begin == std::string::npos || end == std::string::npos || end < begin) return false;
    // The new table ends with its own newline, so the old one is removed too; otherwise each
    // update would add a blank line. With the begin marker at 10 and that newline at 50, 41 bytes
    // are replaced. When no newline follows the end marker, everything to the end of the file
    // goes.
    end = text.find('\n', end);
    text.replace(begin, end == std::string::npos ? std::string::npos : end + 1 - begin, readme_table());
    write_file(readme, text);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The suite's documentation, rendered from the catalog of programs"};
    // Exactly one subcommand must be given, so one of the two branches below runs.
    app.require_subcommand(1);

    std::string directory;
    std::string date;
    auto* man = app.add_subcommand("man", "write every man page into DIR/man1 and DIR/man7");
    man->add_option("DIR", directory, "the man directory, e.g. build/share/man")->required();
    // Taken from the caller and not from the clock, so the same catalog and arguments give the
    // same pages on any day.
    man->add_option("--date", date, "the date in the pages' title line, YYYY-MM-DD")->required();

    std::string readme;
    auto* table = app.add_subcommand("readme-table", "print README's program table");
    table->add_option("--update", readme, "replace the table between the markers in this file");

    // On a parse error or --help the macro prints the message and returns from main, so the code
    // below sees only complete arguments.
    CLI11_PARSE(app, argc, argv);

    // A subcommand tests true once it has been parsed.
    if (*man) {
        write_man_pages(directory, date);
    } else if (*table) {
        // Without --update the name stays empty and the table goes to standard output, markers
        // included, ready to be pasted into a README that has none yet.
        if (readme.empty()) {
            std::cout << readme_table();
        } else if (!update_readme(readme)) {
            // Prints the exact markers so that the user can copy them into the file and run the
            // command again.
            std::cerr << readme << " has no program table between the markers:\n"
                      << table_begin << "\n"
                      << table_end << "\n";
            return 1;
        }
    }
    return 0;
}
