#pragma once

// Every program of the suite, one row each: what it answers, what it reads,
// an example and its statuses. The README's table, each program's --help,
// the man pages and suite-check all read this table; nothing else describes
// a program.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "rejection.hpp"

namespace catalog {

// What a program reads, which is also what suite-check generates for it.
enum class Input {
    nothing,           // reads nothing
    one_number,        // one integer from standard input
    picture_size,      // one integer n, the size of the picture drawn
    two_numbers,       // two integers
    three_numbers,     // three integers
    table_then_block,  // rows and columns, the table row by row, then p and q
    table,             // columns and rows, then the table row by row
    data_file,         // the file data_file_name in the working directory
};

// The file a data_file program reads from its working directory.
inline constexpr std::string_view data_file_name = "ucenici.txt";

// Statuses as the shell sees them (0 to 255), or one of these.
inline constexpr int no_rejection = -1;     // it never rejects its input
inline constexpr int not_significant = -2;  // nothing relies on it; the suite's own ends with 0

// The status of every program whose standard output cannot be written. Any
// status is sound there; this is the suite's own choice.
inline constexpr int write_failure_status = 74;

// How a program reads its integers; the values a read yields for a number
// beyond 32 bits are open for every program.
enum class Read {
    decimal,                // "%d"
    prefixed,               // "%i": 0x for hexadecimal, a leading 0 for octal
    unsigned_decimal,       // "%u": a minus sign negates modulo 2^32
    decimal_trailing_skip,  // "%d \n": then all white space after it
};

// What a program adds up, where a sum may leave the signed 32-bit range.
enum class Sums {
    none,
    block,           // the block of a table, then most of it again
    runs,            // runs of k consecutive integers within 1 to n
    running_totals,  // totals that grow through nested counts
};

// Inputs of a single program whose outcome is left open, beyond those every
// program of its input shape has (no integer, numbers beyond 32 bits, sums
// beyond 32 bits, pictures of 2^30 rows and more, tables over the fixed size,
// names over 23 characters, a missing data file).
enum class OpenInput {
    none,
    later_passes,       // n >= 6: whether passes follow the first one
    one_and_negative,   // n = 1 after its first piece, and every negative n; the status stays 0
    merged_beyond_int,  // an answer above 2^31 - 1
    zero,               // the input 0, whose walk takes no digit
};

// How a program answers input outside its accepted range (common/rejection.hpp).
using Rejection = console::Rejection;

// The accepted range of one number read, both ends included.
struct Range {
    std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    constexpr bool holds(std::int32_t n) const { return lowest <= n && n <= highest; }
};
inline constexpr Range three_digits{100, 999};
inline constexpr Range four_digits{1000, 9999};
inline constexpr Range five_digits{10000, 99999};
inline constexpr Range positive{.lowest = 1};
inline constexpr Range non_negative{.lowest = 0};

// An answer number between two fixed texts, as printf("before%dafter") has it.
struct Format {
    std::string_view before = "";
    std::string_view after = "";
};

struct Program {
    std::string_view name;
    // What the program's family answers, shared word for word by its members.
    std::string_view family;
    // What sets this member apart, if anything.
    std::string_view detail = "";
    Input input = Input::one_number;
    // For data_file programs the contents of ucenici.txt, else standard input.
    std::string_view example_input;
    std::string_view example_output;
    // The exit status as the shell sees it, when it answers and when it
    // rejects its input (no_rejection: it never does; not_significant).
    int status = 0;
    int rejection_status = no_rejection;
    Read read = Read::decimal;
    // It sets its number to 0 before the read, so a read that finds no
    // integer has a fixed outcome; elsewhere that outcome is open.
    bool set_before_read = false;
    // The sums it forms, whose values are open where they leave the signed
    // 32-bit range.
    Sums sums = Sums::none;
    OpenInput open_input = OpenInput::none;
    // The run: a prompt line written before the read (none if empty), the
    // accepted range of the number read and how the rest is rejected; one
    // that goes on carries on after the marker with the number as read.
    std::string_view prompt = "";
    Range accepted = {};
    Rejection rejection = Rejection::none;
    bool goes_on = false;
    Format answer = {};  // "%d" unless it says otherwise
    // Which of its family's ways of answering it takes; "" is the family's
    // own. The family's source (programs/*/FAMILY.cpp, FAMILY as in
    // `family::FAMILY` below) holds each way.
    std::string_view way = "";
};

inline constexpr std::string_view suite_version = "1.1.0";

namespace family {
inline constexpr std::string_view greeting = "a fixed greeting";
inline constexpr std::string_view even_digits =
    "the four-digit number (1000 to 9999) with each odd digit lowered by one";
inline constexpr std::string_view run_zigzag =
    "for a five-digit number (10000 to 99999): the digit sum if its digits are a rising or "
    "falling run, the digit product if they zigzag, else the number itself";
inline constexpr std::string_view smallest_arrangement =
    "the smallest number formed from the digits of a three-digit number (100 to 999)";
inline constexpr std::string_view digit_walk = "a walk over the digits of a number, ones digit first";
inline constexpr std::string_view star_tree = "a fir tree of n rows alternating * and A";
inline constexpr std::string_view striped_triangle =
    "a triangle on its tip: n stars with - between them, one star fewer in each row below";
inline constexpr std::string_view diamond =
    "the outline of a diamond with an n-row upper half, stars on its edges and middle column";
inline constexpr std::string_view star_column = "a column of ten lines of stars";
inline constexpr std::string_view grid = "a table of integers read into a fixed 100 x 100 table";
inline constexpr std::string_view sequence = "a run of integers computed from its inputs";
inline constexpr std::string_view grade_report =
    "from ucenici.txt: each pupil who failed (a grade of 1) and each whose nine grades "
    "average 4.5 or more";
}  // namespace family

inline constexpr Program programs[] = {
    {
        .name = "greeting",
        .family = family::greeting,
        .input = Input::nothing,
        .example_input = "",
        .example_output = "cao cao",
        .status = not_significant,
    },
    {
        .name = "even-digits-a",
        .family = family::even_digits,
        .example_input = "1234",
        .example_output = "224\n",
        .status = 0,
        .rejection_status = 1,
        .accepted = four_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "even-digits-b",
        .family = family::even_digits,
        .example_input = "999",
        .example_output = "-1\n",
        .status = 0,
        .rejection_status = 255,
        .accepted = four_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "even-digits-c",
        .family = family::even_digits,
        .detail = "with a prompt, and the answer in a sentence",
        .example_input = "1357",
        .example_output = "Unesi cetvorocifren broj\nDobijeni broj je 246\n",
        .status = not_significant,
        .rejection_status = not_significant,
        .prompt = "Unesi cetvorocifren broj",
        .accepted = four_digits,
        .rejection = Rejection::line,
        .answer = {.before = "Dobijeni broj je ", .after = "\n"},
    },
    {
        .name = "even-digits-d",
        .family = family::even_digits,
        .example_input = "9999",
        .example_output = "8888\n",
        .status = 0,
        .rejection_status = 1,
        .accepted = four_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "even-digits-e",
        .family = family::even_digits,
        .detail = "a space after the answer and after the rejection",
        .example_input = "3141",
        .example_output = "2040 \n",
        .status = 0,
        .rejection_status = 0,
        .accepted = four_digits,
        .rejection = Rejection::spaced,
        .answer = {.after = " \n"},
    },
    {
        .name = "even-digits-f",
        .family = family::even_digits,
        .example_input = "1000",
        .example_output = "0\n",
        .status = 0,
        .rejection_status = 0,
        .accepted = four_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "even-digits-g",
        .family = family::even_digits,
        .example_input = "1999",
        .example_output = "888\n",
        .status = 0,
        .rejection_status = 1,
        .accepted = four_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "even-digits-h",
        .family = family::even_digits,
        .example_input = "2468",
        .example_output = "2468\n",
        .status = 0,
        .rejection_status = not_significant,
        .accepted = four_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "run-zigzag-a",
        .family = family::run_zigzag,
        .detail = "decides from the right, so a run may end on two equal digits and a zigzag may "
                  "level out in its second half; no newline",
        .example_input = "12344",
        .example_output = "14",
        .status = 0,
        .rejection_status = 1,
        .accepted = five_digits,
        .rejection = Rejection::bare,
        .way = "decided from the right",
    },
    {
        .name = "run-zigzag-b",
        .family = family::run_zigzag,
        .example_input = "13243",
        .example_output = "72\n",
        .status = 0,
        .rejection_status = 0,
        .accepted = five_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "run-zigzag-c",
        .family = family::run_zigzag,
        .example_input = "13579",
        .example_output = "25\n",
        .status = 0,
        .rejection_status = 0,
        .accepted = five_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "run-zigzag-d",
        .family = family::run_zigzag,
        .detail = "with a prompt",
        .example_input = "9999",
        .example_output = "Unesite petocifren broj\n-1\n",
        .status = not_significant,
        .rejection_status = not_significant,
        .prompt = "Unesite petocifren broj",
        .accepted = five_digits,
        .rejection = Rejection::line,  // written as -1 in the answer format: the same bytes
        .answer = {.after = "\n"},
    },
    {
        .name = "run-zigzag-e",
        .family = family::run_zigzag,
        .detail = "reads 0x and 0 prefixes; a space after the answer and after the rejection",
        .example_input = "0x2710",
        .example_output = "10000 \n",
        .status = 0,
        .rejection_status = 0,
        .read = Read::prefixed,
        .accepted = five_digits,
        .rejection = Rejection::spaced,
        .answer = {.after = " \n"},
    },
    {
        .name = "run-zigzag-f",
        .family = family::run_zigzag,
        .detail = "no newline",
        .example_input = "31425",
        .example_output = "120",
        .status = 0,
        .rejection_status = 0,
        .accepted = five_digits,
        .rejection = Rejection::bare,
    },
    {
        .name = "run-zigzag-g",
        .family = family::run_zigzag,
        .example_input = "12234",
        .example_output = "12234\n",
        .status = 0,
        .rejection_status = 0,
        .accepted = five_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "run-zigzag-h",
        .family = family::run_zigzag,
        .detail = "also accepts 100000",
        .example_input = "100000",
        .example_output = "100000\n",
        .status = 0,
        .rejection_status = 0,
        .accepted = {10000, 100000},
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "run-zigzag-i",
        .family = family::run_zigzag,
        .detail = "no newline",
        .example_input = "100000",
        .example_output = "-1",
        .status = 0,
        .rejection_status = 0,
        .accepted = five_digits,
        .rejection = Rejection::bare,
    },
    {
        .name = "smallest-arrangement-a",
        .family = family::smallest_arrangement,
        .detail = "with a prompt and a sentence; for a repeated digit nothing, unless no digit is "
                  "higher than the one to its left",
        .example_input = "321",
        .example_output = "Uneti pozitivan trocifren broj:\n"
                          "Najmanji trocifren broj sacinjen od datih cifara je 123\n",
        .status = 0,
        .rejection_status = 255,
        .prompt = "Uneti pozitivan trocifren broj:",
        .accepted = three_digits,
        .rejection = Rejection::line,
        .answer = {.before = "Najmanji trocifren broj sacinjen od datih cifara je ", .after = "\n"},
        .way = "only some repeated digits",
    },
    {
        .name = "smallest-arrangement-b",
        .family = family::smallest_arrangement,
        .detail = "no newline; no number at all is rejected",
        .example_input = "",
        .example_output = "-1",
        .status = 0,
        .rejection_status = 0,
        .set_before_read = true,
        .accepted = three_digits,
        .rejection = Rejection::bare,
    },
    {
        .name = "smallest-arrangement-c",
        .family = family::smallest_arrangement,
        .detail = "a space after the answer and after the rejection",
        .example_input = "321",
        .example_output = "123 \n",
        .status = 0,
        .rejection_status = 0,
        .accepted = three_digits,
        .rejection = Rejection::spaced,
        .answer = {.after = " \n"},
    },
    {
        .name = "smallest-arrangement-d",
        .family = family::smallest_arrangement,
        .detail = "with a prompt",
        .example_input = "102",
        .example_output = "Uneti trocifren pozitivan broj:\n12\n",
        .status = 0,
        .rejection_status = 0,
        .prompt = "Uneti trocifren pozitivan broj:",
        .accepted = three_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "smallest-arrangement-e",
        .family = family::smallest_arrangement,
        .example_input = "1000",
        .example_output = "-1\n",
        .status = 0,
        .rejection_status = 1,
        .accepted = three_digits,
        .rejection = Rejection::line,
        .answer = {.after = "\n"},
    },
    {
        .name = "smallest-arrangement-f",
        .family = family::smallest_arrangement,
        .detail = "no newline",
        .example_input = "900",
        .example_output = "9",
        .status = 0,
        .rejection_status = 255,
        .accepted = three_digits,
        .rejection = Rejection::bare,
    },
    {
        .name = "smallest-arrangement-g",
        .family = family::smallest_arrangement,
        .detail = "written as three digits, keeping a leading 0; no newline",
        .example_input = "102",
        .example_output = "012",
        .status = 0,
        .rejection_status = 255,
        .accepted = three_digits,
        .rejection = Rejection::bare,
        .way = "digit by digit",
    },
    {
        .name = "smallest-arrangement-h",
        .family = family::smallest_arrangement,
        .detail = "no newline",
        .example_input = "99",
        .example_output = "-1",
        .status = 0,
        .rejection_status = 255,
        .accepted = three_digits,
        .rejection = Rejection::bare,
    },
    {
        .name = "digit-walk-a",
        .family = family::digit_walk,
        .detail = "the ones digit plus each digit paired with its left neighbour (equal neighbours "
                  "count once), read as unsigned 32 bits",
        .example_input = "-1",
        .example_output = "582 \n",
        .status = 0,
        .read = Read::unsigned_decimal,
        .answer = {.after = " \n"},
        .way = "neighbour pair sum",
    },
    {
        .name = "digit-walk-b",
        .family = family::digit_walk,
        .detail = "the number with each pair of equal neighbouring digits merged from the ones "
                  "side, read and written as unsigned 32 bits; no newline",
        .example_input = "11223",
        .example_output = "123",
        .status = 0,
        .read = Read::unsigned_decimal,
        .open_input = OpenInput::merged_beyond_int,
        .way = "merged",
    },
    {
        .name = "digit-walk-c",
        .family = family::digit_walk,
        .detail = "the leading digit of the number taken as unsigned 32 bits (0 for 0); at a "
                  "terminal it waits for a further non-blank character or the end of the input",
        .example_input = "-1",
        .example_output = "4\n",
        .status = 0,
        .read = Read::decimal_trailing_skip,
        .open_input = OpenInput::zero,
        .answer = {.after = "\n"},
        .way = "leading digit",
    },
    {
        .name = "digit-walk-d",
        .family = family::digit_walk,
        .detail = "brojCifara: one more than the divisions by 10 that bring the number to 1 or "
                  "less; no newline",
        .example_input = "250",
        .example_output = "4",
        .status = not_significant,
        .way = "brojCifara",
    },
    {
        .name = "star-tree-a",
        .family = family::star_tree,
        .detail = "one space further in, every row padded to 2n; -1 without a newline for n <= 0",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "   *  \n  *A* \n *A*A*\n",
        .status = 0,
        .rejection_status = 255,
        .accepted = positive,
        .rejection = Rejection::bare,
        .way = "padded to 2n",
    },
    {
        .name = "star-tree-b",
        .family = family::star_tree,
        .detail = "the bottom row in the first column",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "  *\n *A*\n*A*A*\n",
        .status = 0,
        .rejection_status = 1,
        .accepted = positive,
        .rejection = Rejection::line,
    },
    {
        .name = "star-tree-c",
        .family = family::star_tree,
        .detail = "the bottom row in the first column, with a prompt",
        .input = Input::picture_size,
        .example_input = "2",
        .example_output = "Unesi broj redova jelkice\n *\n*A*\n",
        .status = not_significant,
        .rejection_status = not_significant,
        .prompt = "Unesi broj redova jelkice",
        .accepted = positive,
        .rejection = Rejection::line,
    },
    {
        .name = "star-tree-d",
        .family = family::star_tree,
        .detail = "the bottom row in the first column",
        .input = Input::picture_size,
        .example_input = "0",
        .example_output = "-1\n",
        .status = 0,
        .rejection_status = 0,
        .accepted = positive,
        .rejection = Rejection::line,
    },
    {
        .name = "star-tree-e",
        .family = family::star_tree,
        .detail = "n - 1 copies of the bottom row, n - 2 spaces in; a negative n is rejected and "
                  "draws nothing",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = " *A*A*\n *A*A*\n",
        .status = not_significant,
        .rejection_status = not_significant,
        .accepted = non_negative,
        .rejection = Rejection::spaced,
        .goes_on = true,
        .way = "bottom row again",
    },
    {
        .name = "star-tree-f",
        .family = family::star_tree,
        .detail = "one space further in",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "   *\n  *A*\n *A*A*\n",
        .status = 0,
        .rejection_status = not_significant,
        .accepted = positive,
        .rejection = Rejection::line,
        .way = "wide indent",
    },
    {
        .name = "star-tree-g",
        .family = family::star_tree,
        .detail = "rows of pairs *A, so every row ends with an A",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "  *A\n *A*A\n*A*A*A\n",
        .status = 0,
        .rejection_status = 255,
        .accepted = positive,
        .rejection = Rejection::line,
        .way = "pairs",
    },
    {
        .name = "striped-triangle-a",
        .family = family::striped_triangle,
        .detail = "rows padded to 2n - 1; -1 without a newline for n <= 0",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "*-*-*\n *-* \n  *  \n",
        .status = 0,
        .rejection_status = 0,
        .set_before_read = true,
        .accepted = positive,
        .rejection = Rejection::bare,
        .way = "padded to 2n - 1",
    },
    {
        .name = "striped-triangle-b",
        .family = family::striped_triangle,
        .detail = "a space after each row's last star",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "*-*-* \n *-* \n  * \n",
        .status = 0,
        .rejection_status = 1,
        .accepted = positive,
        .rejection = Rejection::line,
        .way = "space after the last star",
    },
    {
        .name = "striped-triangle-c",
        .family = family::striped_triangle,
        .detail = "-1 without a newline for n <= 0",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "*-*-*\n *-*\n  *\n",
        .status = 0,
        .rejection_status = 255,
        .accepted = positive,
        .rejection = Rejection::bare,
    },
    {
        .name = "striped-triangle-d",
        .family = family::striped_triangle,
        .detail = "n read with 0x and 0 prefixes",
        .input = Input::picture_size,
        .example_input = "0x3",
        .example_output = "*-*-*\n *-*\n  *\n",
        .status = 0,
        .rejection_status = 255,
        .read = Read::prefixed,
        .accepted = positive,
        .rejection = Rejection::line,
    },
    {
        .name = "striped-triangle-e",
        .family = family::striped_triangle,
        .detail = "-1 without a newline for n <= 0",
        .input = Input::picture_size,
        .example_input = "0",
        .example_output = "-1",
        .status = 0,
        .rejection_status = 255,
        .accepted = positive,
        .rejection = Rejection::bare,
    },
    {
        .name = "striped-triangle-f",
        .family = family::striped_triangle,
        .detail = "only n pieces *- on one line, no newline; nothing for n <= 0",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "*-*-*-",
        .status = 0,
        .open_input = OpenInput::one_and_negative,
        .way = "one line",
    },
    {
        .name = "diamond-a",
        .family = family::diamond,
        .detail = "rows end with their last star",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "  *\n ***\n* * *\n ***\n  *\n",
        .status = 0,
        .rejection_status = 0,
        .accepted = positive,
        .rejection = Rejection::line,
    },
    {
        .name = "diamond-b",
        .family = family::diamond,
        .detail = "n read with 0x and 0 prefixes; 0 draws nothing, a negative n is rejected and "
                  "draws nothing",
        .input = Input::picture_size,
        .example_input = "0x2",
        .example_output = " *\n***\n *\n",
        .status = 0,
        .rejection_status = 0,
        .read = Read::prefixed,
        .accepted = non_negative,
        .rejection = Rejection::spaced,
        .goes_on = true,
    },
    {
        .name = "diamond-c",
        .family = family::diamond,
        .detail = "rows padded to 2n - 1; -1 without a newline for n <= 0",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "  *  \n *** \n* * *\n *** \n  *  \n",
        .status = 0,
        .rejection_status = 0,
        .accepted = positive,
        .rejection = Rejection::bare,
        .way = "padded",
    },
    {
        .name = "diamond-d",
        .family = family::diamond,
        .detail = "with a prompt; rows padded to 2n - 1, a newline before each row",
        .input = Input::picture_size,
        .example_input = "2",
        .example_output = "Unesite broj n>0 \n\n * \n***\n * ",
        .status = not_significant,
        .rejection_status = not_significant,
        .prompt = "Unesite broj n>0 ",
        .accepted = positive,
        .rejection = Rejection::bare,
        .way = "padded, newline before",
    },
    {
        .name = "diamond-e",
        .family = family::diamond,
        .detail = "rows padded to 2n - 1; -1 without a newline for n <= 0",
        .input = Input::picture_size,
        .example_input = "-1",
        .example_output = "-1",
        .status = 0,
        .rejection_status = 1,
        .accepted = positive,
        .rejection = Rejection::bare,
        .way = "padded",
    },
    {
        .name = "diamond-f",
        .family = family::diamond,
        .detail = "only the upper half, then n - 1 rows of t - 2 stars, a newline before each "
                  "row; nothing for n <= 0",
        .input = Input::picture_size,
        .example_input = "5",
        .example_output = "\n    *\n   ***\n  * * *\n *  *  *\n*   *   *\n\n\n*\n**",
        .status = 0,
        .way = "own lower half",
    },
    {
        .name = "diamond-g",
        .family = family::diamond,
        .detail = "only for n = 1 (a star, no newline) and n = 2, nothing for n >= 3; -1 without "
                  "a newline for n <= 0",
        .input = Input::picture_size,
        .example_input = "2",
        .example_output = " * \n***\n * \n",
        .status = 0,
        .rejection_status = 0,
        .accepted = positive,
        .rejection = Rejection::bare,
        .way = "two smallest",
    },
    {
        .name = "star-column",
        .family = family::star_column,
        .detail = "n - 1 spaces and a star, three lines of a star, six of a star and a space; "
                  "nothing for n <= 0",
        .input = Input::picture_size,
        .example_input = "3",
        .example_output = "  *\n*\n*\n*\n* \n* \n* \n* \n* \n* \n",
        .status = not_significant,
        .open_input = OpenInput::later_passes,
    },
    {
        .name = "grid-a",
        .family = family::grid,
        .detail = "the sum B of the block of the first p rows and q columns, then B with rows 1 "
                  "to p - 1 of the block added again; no output for a block larger than the table",
        .input = Input::table_then_block,
        .example_input = "2 3\n1 2 3\n4 5 6\n2 2",
        .example_output = "12 21 ",
        .status = 0,
        .rejection_status = 255,
        .sums = Sums::block,
        .rejection = Rejection::status_only,
        .way = "block sums",
    },
    {
        .name = "grid-b",
        .family = family::grid,
        .detail = "the table read back, one row a line, after one empty line per row read; the "
                  "first number is the column count; no output for a negative count",
        .input = Input::table,
        .example_input = "3 2\n1 2 3\n4 5 6",
        .example_output = "\n\n1 2 3 \n4 5 6 \n",
        .status = 0,
        .rejection_status = 255,
        .rejection = Rejection::status_only,
        .way = "read back",
    },
    {
        .name = "sequence-a",
        .family = family::sequence,
        .detail = "the sum of every run of k consecutive integers within 1 to n, from n and k; "
                  "after a rejection it goes on",
        .input = Input::two_numbers,
        .example_input = "5 2",
        .example_output = "3 5 7 9 ",
        .status = 0,
        .rejection_status = 0,
        .sums = Sums::runs,
        .rejection = Rejection::line,
        .goes_on = true,
        .way = "runs",
    },
    {
        .name = "sequence-b",
        .family = family::sequence,
        .detail = "the running totals of three nested counts over a and b: (a - b + 1)^2 x b "
                  "values",
        .input = Input::two_numbers,
        .example_input = "3 2",
        .example_output = "3 6 11 16 22 28 36 44 ",
        .status = 0,
        .sums = Sums::running_totals,
        .way = "nested counts",
    },
    {
        .name = "sequence-c",
        .family = family::sequence,
        .detail = "2 x (a + 1) + b + c, wrapped to 32 bits",
        .input = Input::three_numbers,
        .example_input = "5 -3 1",
        .example_output = "10",
        .status = 0,
        .way = "counted sum",
    },
    {
        .name = "grade-report",
        .family = family::grade_report,
        .detail = "status 66 and one line on standard error if the file cannot be read",
        .input = Input::data_file,
        .example_input = "3\nprvi 5 5 5 5 5 4 4 4 4\ndrugi 5 5 5 5 5 5 5 5 1\ntreci 5 5 5 5 4 4 4 4 4\n",
        .example_output = "prvi odlican \ndrugi  nedovoljan \n",
        .status = 0,
    },
};

// The suite's own tool, documented from here as the programs are.
struct Tool {
    std::string_view name;
    std::string_view summary;
    std::string_view description;
};

inline constexpr Tool suite_check{
    .name = "suite-check",
    .summary = "judge another implementation of a program of the suite against the suite's own",
    .description =
        "Runs a candidate and the suite's own program on the same inputs (the program's "
        "example, a table of boundary inputs and seeded generated ones) and says exactly where "
        "and why they differ: output, exit status, time, output size, and for the programs that "
        "prompt, whether the prompt is on the screen before the candidate waits for input. A "
        "failing generated input is shrunk before it is shown, with a command that reruns it.",
};

// Not constexpr, so a compile-time search that reaches it fails to compile.
void not_a_program_of_the_suite();

// The row of the program called `name`, found while compiling.
consteval const Program& find(std::string_view name) {
    for (const Program& program : programs) {
        if (program.name == name) return program;
    }
    not_a_program_of_the_suite();
    return programs[0];
}

// At run time: nullptr for a name that is not in the table.
constexpr const Program* lookup(std::string_view name) {
    for (const Program& program : programs) {
        if (program.name == name) return &program;
    }
    return nullptr;
}

// Each row says a thing once, so what follows from it must agree: a program
// rejects with a marker or a status exactly when it has a rejection status,
// and one without a rejection accepts every number.
consteval bool rows_agree() {
    for (const Program& program : programs) {
        if ((program.rejection == Rejection::none) != (program.rejection_status == no_rejection)) return false;
        if (program.rejection == Rejection::none &&
            (program.accepted.lowest != Range{}.lowest || program.accepted.highest != Range{}.highest))
            return false;
        for (const Program& other : programs)
            if (&other != &program && other.name == program.name) return false;
    }
    return true;
}
static_assert(rows_agree());

}  // namespace catalog
