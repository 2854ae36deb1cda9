/*
 * Builds the inputs a program is run on and decides for each whether its answer is specified or
 * open. Scanner imitates the program's own reads; classify() runs it over an input and checks the
 * values read against the limits past which the answer is open. fixed_cases() gathers the example,
 * the boundary lists, the reader forms written into number_slots() and the family_inputs();
 * generated_case() draws one input from a Random stream of its own. Both pass their cases through
 * classified(). CaseList keeps the fixed cases and makes a generated one when asked, and
 * all_cases() copies such a list out in full.
 */
#include "cases.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <random>
#include <string_view>

#include "fnv.hpp"

namespace check {

namespace {

using catalog::Input;
using catalog::OpenInput;

// The limits are long long so that a sum or product can be worked out in 64 bits and tested before
// it is taken for an int: 2147483647 + 1 is then just a value that fits_int() refuses.
constexpr long long int_min = INT_MIN;
constexpr long long int_max = INT_MAX;
constexpr long long two_to_32 = 1LL << 32;

bool fits_int(long long value) {
    return value >= int_min && value <= int_max;
}

// --- Reading an input as the programs' reads do ----------------------------

bool white(char c) {
    // These are the six characters that isspace() takes in the "C" locale. Comparing them directly
    // also works for bytes above 0x7f, which a signed char holds as negative numbers; the bytes of
    // a no-break space are thus not white here.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The 99 for a character that is no digit lies above each base used here, 8, 10 and 16, so the
// single test digit_value(c) < base ends a number both at a letter and at a digit too large for
// the base.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// As first made it says that no number was there. The value counts only when found is set and open
// is not: a bare 0x is found and open with the value still 0, so callers must look at open before
// they use the value.
struct Number {
    bool found = false;       // a number was there; else nothing is stored
    bool open = false;        // what the read stores is open: beyond 32 bits
    bool sign_taken = false;  // no number, but a lone sign went with the attempt
    long long value = 0;
};

// Walks over a text it does not own, so the text must outlive the scanner. The position only moves
// forward, and each read starts where the one before it stopped, which makes the order of the
// reads part of the result.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Skips white space, then takes a sign, a prefix where the read allows one, and digits. When
    // no digits follow, the position stays before the sign or the odd character, so the next read
    // meets the same character: in "5 x 2" the second integer read fails at the x, and so would a
    // third.
    Number integer(catalog::Read read) {
        skip_white();
        Number number;
        // A trial position. It is copied to at_ only when a number or a bare 0x was found, so that
        // a failed attempt takes nothing but the white space.
        std::size_t at = at_;
        bool negative = false;
        // Either sign is stepped over by the ++, but only a minus sets negative.
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) negative = text_[at++] == '-';
        int base = 10;
        // "0x10" moves past the x and gives 16, and "010" gives 8. In the octal case the leading 0
        // is not skipped but read as a digit, so "0" and "08" still count as a number found, both
        // with the value 0.
        if (read == catalog::Read::prefixed && at < text_.size() && text_[at] == '0') {
            bool x = at + 1 < text_.size() && (text_[at + 1] == 'x' || text_[at + 1] == 'X');
            // A digit must follow the x before the prefix counts, so the digit loop below is sure
            // to find one after a prefix it has skipped.
            if (x && at + 2 < text_.size() && digit_value(text_[at + 2]) < 16) {
                base = 16;
                at += 2;
            } else if (x) {
                number.found = number.open = true;  // a bare 0x: left to the C library
                // The position goes past the x, so that a later read starts behind the prefix.
                at_ = at + 2;
                return number;
            } else {
                base = 8;
            }
        }
        // Where the digits begin; if the loop below does not move past it, there was no number.
        std::size_t first = at;
        long long magnitude = 0;
        bool huge = false;
        while (at < text_.size() && digit_value(text_[at]) < base) {
            magnitude = magnitude * base + digit_value(text_[at++]);
            // The magnitude is held at 2^34, so the next step makes at most 2^34 * 16 + 15, far
            // within 64 bits, however many digits follow. The loop still goes through the
            // remaining digits, so the position ends behind a 30-digit number, and huge remembers
            // that the value is no longer exact.
            if (magnitude > two_to_32 * 4) huge = true, magnitude = two_to_32 * 4;
        }
        if (at == first) {
            // Only a sign can have moved the trial position here: after a hexadecimal prefix a
            // digit is certain, and an octal number has its leading 0.
            number.sign_taken = first != at_;
            return number;
        }
        at_ = at;
        number.found = true;
        // A negative number wraps round 2^32: -1 becomes 4294967295. The final remainder is there
        // for -0, where 2^32 - 0 would otherwise give 2^32 in place of 0.
        if (read == catalog::Read::unsigned_decimal) {
            number.open = huge || magnitude >= two_to_32;
            number.value = negative ? (two_to_32 - magnitude) % two_to_32 : magnitude;
        } else {
            // The sign is applied before the range test, because the two ends differ: -2147483648
            // fits an int and 2147483648 does not.
            number.value = negative ? -magnitude : magnitude;
            number.open = huge || !fits_int(number.value);
        }
        // This moves only the position, and only after a number was found; the value is already
        // settled.
        if (read == catalog::Read::decimal_trailing_skip) skip_white();
        return number;
    }

    // A "%s" read: false when the input ends first; else the word's length.
    bool word(std::size_t& length) {
        // After the skip the position is at the end or on a character that is not white, so a word
        // found has a length of at least 1. When the answer is false, length is left as the caller
        // set it.
        skip_white();
        if (at_ == text_.size()) return false;
        std::size_t first = at_;
        while (at_ < text_.size() && !white(text_[at_])) ++at_;
        length = at_ - first;
        return true;
    }

private:
    void skip_white() {
        while (at_ < text_.size() && white(text_[at_])) ++at_;
    }
    // A view, not a copy: a scanner made from a temporary string would be left pointing at freed
    // memory.
    std::string_view text_;
    std::size_t at_ = 0;
};

// Neither constant sets status_fixed, so both leave it at its default; a class that needs it set
// is written out where it is returned, as in one_number_class().
constexpr Classification specified{};
constexpr Classification open{.kind = CaseClass::suite_choice};

// The merged-digits answer of a number read as unsigned 32 bits.
long long merged_digits(long long n) {
    // Takes digits from the right and drops the left neighbour of a digit when the two are equal,
    // then builds the answer with place. 1223 gives 3, then 2 with its equal neighbour dropped,
    // then 1: 123. Equal digits are merged in pairs, not as whole runs, so 1111 gives 11. The work
    // is in 64 bits because an unsigned number without equal neighbours, such as 4294967295, comes
    // back unchanged and is beyond int.
    long long answer = 0, place = 1;
    while (n != 0) {
        long long digit = n % 10, neighbour = (n % 100) / 10;
        n /= 10;
        // A last single digit has the neighbour 0 but is itself not 0, so it never counts as a
        // pair with a digit that is not there.
        if (digit == neighbour) n /= 10;
        answer += place * digit;
        place *= 10;
    }
    return answer;
}

// Expects a value that was found and is not open; classify() sorts out the other cases first. The
// cases that return inside the switch settle the class alone, and only those that break go on to
// the test of the picture size.
Classification one_number_class(const catalog::Program& program, long long n) {
    switch (program.open_input) {
        case OpenInput::later_passes:
            return n >= 6 ? open : specified;
        case OpenInput::one_and_negative:
            // The answer is open here but status_fixed is set, which the shared constant open does
            // not do. Other numbers go on to the test after the switch.
            if (n == 1 || n < 0) return {.kind = CaseClass::suite_choice, .status_fixed = true};
            break;
        case OpenInput::merged_beyond_int:
            return merged_digits(n) > int_max ? open : specified;
        case OpenInput::zero:
            return n == 0 ? open : specified;
        case OpenInput::none:
            break;
    }
    if (program.input == Input::picture_size && n >= (1LL << 30)) return open;
    return specified;
}

// Values written past this many are beyond any output limit worth comparing.
constexpr long long values_followed = 1 << 21;

// Works out whether what is computed from n and k fits an int, without going through the runs. For
// "46341 46340" the count is 2, and 46340 * 46341 = 2147441940 still fits; with a k of 46341 the
// product is 2147534622 and the answer is false. Both numbers must already be within int, which
// keeps the products here within 64 bits.
bool runs_fit(long long n, long long k) {
    long long count = n - k + 1;
    if (!fits_int(count) || !fits_int(k * (k + 1))) return false;
    // A count of 0 or less means there are no runs, but the two tests above still apply to it: for
    // n = 39 and k = -1000000 the product is 999999000000, so that input is already refused.
    if (count <= 0) return true;
    // The run numbered last, counted from 0, sums to k * (k + 1) / 2 + last * k. That grows or
    // falls evenly with the run, so if the first and the last one fit, those between fit too. The
    // first is covered by the test of k * (k + 1). Runs past the limit on values are not looked
    // at.
    long long last = std::min(count, values_followed) - 1;
    return fits_int(last * k) && fits_int(k * (k + 1) / 2 + last * k);
}

// Goes through the sums step by step, since neither partial nor total starts again between
// repeats. For a = 3 and b = 2 the count is 2: partial takes the values 1, 3, 4 and 6, each plus b
// is added twice, and the total ends at 44 after 8 values.
bool running_totals_fit(long long a, long long b) {
    long long count = a - b + 1;
    if (!fits_int(count)) return false;
    long long total = 0, partial = 0, written = 0;
    // Each of the three loops also stops at the limit on written values, so large numbers do not
    // make this follow billions of steps. An overflow that would come only after that many values
    // does not count.
    for (long long repeat = 0; repeat < count && written < values_followed; ++repeat) {
        for (long long j = 1; j <= b && written < values_followed; ++j) {
            partial += j;
            if (!fits_int(partial) || !fits_int(partial + b)) return false;
            for (long long i = 0; i < count && written < values_followed; ++i, ++written) {
                total += partial + b;
                if (!fits_int(total)) return false;
            }
        }
    }
    return true;
}

// Reads `count` numbers; false if one is missing or beyond 32 bits.
bool read_all(Scanner& in, int count, std::vector<long long>& values) {
    // Values read before a failure stay in the vector, so callers use it only when the answer is
    // true. A count of 0 reads nothing and succeeds, which a table without values relies on.
    for (int i = 0; i < count; ++i) {
        Number number = in.integer(catalog::Read::decimal);
        if (!number.found || number.open) return false;
        values.push_back(number.value);
    }
    return true;
}

// The tests of the sums use the first two values only. They come after read_all() has succeeded,
// so both values exist and lie within int, as runs_fit() needs.
Classification numbers_class(const catalog::Program& program, const std::string& input) {
    Scanner in(input);
    std::vector<long long> values;
    if (!read_all(in, program.input == Input::three_numbers ? 3 : 2, values)) return open;
    if (program.sums == catalog::Sums::runs && !runs_fit(values[0], values[1])) return open;
    if (program.sums == catalog::Sums::running_totals && !running_totals_fit(values[0], values[1])) return open;
    return specified;
}

// A table read into a fixed table of `fixed` rows and columns.
Classification table_class(const catalog::Program& program, const std::string& input) {
    // The shape decides three things together: the size of the fixed table, which count comes
    // first, and whether a block follows. The order of the tests matters, because each one makes
    // the next reads or the index below valid.
    bool block = program.input == Input::table_then_block;
    long long fixed = block ? 100 : 99;
    Scanner in(input);
    std::vector<long long> shape;
    if (!read_all(in, 2, shape)) return open;
    long long rows = block ? shape[0] : shape[1], columns = block ? shape[1] : shape[0];
    // Without a block a negative count settles the class before any value is read, even if the
    // other count is past the fixed table.
    if (!block && (columns < 0 || rows < 0)) return specified;
    if (rows > fixed || columns > fixed) return open;
    std::vector<long long> table;
    // A negative count is taken as 0, so "-1 2" followed by "0 0" reads no values and goes on to
    // the block. The counts were held to at most 100 just above, so the product is at most 10000
    // and the cast to int loses nothing.
    if (!read_all(in, static_cast<int>(std::max(0LL, rows) * std::max(0LL, columns)), table)) return open;
    if (!block) return specified;
    std::vector<long long> size;
    if (!read_all(in, 2, size)) return open;
    long long p = size[0], q = size[1];
    // Must come before the sums: it ensures that i stays below rows and j below columns, and with
    // that the index inside the values read. A block of size 0 or less passes this test or not,
    // but adds nothing either way.
    if (p > rows || q > columns) return specified;
    long long sum = 0;
    // The block is added twice into one running sum, first from row 0 and then from row 1. For the
    // table 1 2 3 over 4 5 6 and a block of 2 by 2, the first pass gives 12 and the second brings
    // it to 21. Each step is tested, so an overflow in the middle counts even if later values
    // would bring the sum back.
    for (long long first_row : {0LL, 1LL})
        for (long long i = first_row; i < p; ++i)
            for (long long j = 0; j < q; ++j)
                if (!fits_int(sum += table[static_cast<std::size_t>(i * columns + j)])) return open;
    return specified;
}

// A name of 23 characters is still accepted by grades_class() and one of 24 is not. grades_file()
// draws its long names from this constant as well, so the two stay in step.
constexpr std::size_t longest_name = 23;
// Counts whose records may not be allocatable.
constexpr long long largest_count = 1 << 24;

// Follows the reads through the file as the position and the nine places change. It answers open
// at the first read whose result is not settled; a negative count reads no entry and is specified.
Classification grades_class(const std::string& file, bool no_data_file) {
    if (no_data_file) return open;
    Scanner in(file);
    Number count = in.integer(catalog::Read::decimal);
    if (!count.found || count.open || count.value > largest_count) return open;
    // Both arrays are declared outside the loop over the entries because a place keeps its grade
    // from one entry to the next. A failed read is then settled only if an earlier entry has
    // filled that place.
    bool filled[9] = {};
    long long buffer[9] = {};
    for (long long entry = 0; entry < count.value; ++entry) {
        std::size_t length = 0;
        if (!in.word(length) || length > longest_name) return open;
        for (int place = 0; place < 9; ++place) {
            Number grade = in.integer(catalog::Read::decimal);
            if (grade.open || grade.sign_taken) return open;
            // With "4 x" in a second entry after nine fives, the first place becomes 4 and the
            // read at the x fails. The scanner does not move past the x, so the other places fail
            // in the same way and keep their fives, and the entry is still specified.
            if (grade.found) filled[place] = true, buffer[place] = grade.value;
            if (!filled[place]) return open;
            // A 1 ends the entry without reading the rest of its grades, whether it was read now
            // or kept from an earlier entry. What is left on the line is the next thing word()
            // meets, so a grade can be taken for a name.
            if (buffer[place] == 1) break;
        }
    }
    return specified;
}

// --- Inputs ---------------------------------------------------------------

// An input and what it exercises.
struct Named {
    std::string input;
    std::string exercises;
};

// The numbers at the edges of the ranges, each with the edge it stands at.
std::vector<Named> make_boundaries() {
    // At nines = "99" digits is "2" and more is "3", so the loop adds 99 as the largest 2-digit
    // number and 100 as the smallest 3-digit number, each with its negative. The list has 34
    // entries, and their order is also that of boundary_numbers().
    std::vector<Named> numbers = {{"0", "zero"}, {"1", "the smallest positive number"}, {"-1", "-1"}};
    for (std::string nines = "9"; nines.size() <= 6; nines += '9') {
        // The power has one digit more than the nines beside it, so its description needs the next
        // length.
        std::string digits = std::to_string(nines.size()), more = std::to_string(nines.size() + 1);
        std::string power = "1" + std::string(nines.size(), '0');
        numbers.push_back({nines, "the largest " + digits + "-digit number"});
        numbers.push_back({"-" + nines, "the most negative " + digits + "-digit number"});
        numbers.push_back({power, "the smallest " + more + "-digit number"});
        numbers.push_back({"-" + power, "the negative " + more + "-digit number nearest 0"});
    }
    numbers.insert(numbers.end(), {{"2147483647", "the largest int"},
                                   {"-2147483648", "the smallest int"},
                                   {"2147483648", "one past the largest int"},
                                   {"4294967295", "the largest unsigned 32-bit number"},
                                   {"4294967296", "2^32, past 32 bits"},
                                   {"123456789012345678901234567890", "a number far past 64 bits"},
                                   {"-123456789012345678901234567890", "a negative number far past 64 bits"}});
    return numbers;
}

const std::vector<Named>& boundaries() {
    // Made on the first call and kept, so the iterators and references that callers take into it
    // stay good.
    static const std::vector<Named> numbers = make_boundaries();
    return numbers;
}

// The inputs around a number that every one-number program meets; the
// number's own forms are the reader forms.
const std::vector<Named> dressed_inputs = {{"", "no input"},
                                           {"\n", "an empty line"},
                                           {"   \t \n", "blanks only"},
                                           {"-0\n", "minus zero"},
                                           {"12 34\n", "two numbers where one is read"},
                                           {"abc\n", "a word where a number is due"},
                                           {"+\n", "a lone plus sign"},
                                           {"-\n", "a lone minus sign"},
                                           {"x1234\n", "a letter before the number"},
                                           {"1234 5678\n", "a second number after the first"},
                                           {"\x01\xff", "bytes that are no text"}};

// --- Reader forms -----------------------------------------------------------

using Text = const std::string&;

// `number` written in `base`.
std::string in_base(Text number, int base, bool capitals = false) {
    // The number must not be negative, or the remainder would index before the digits. The test of
    // text.empty() lets the loop run once for 0, which gives "0" and not an empty text. For "1234"
    // in base 16 the remainders are 2, 13 and 4, each put in front of the last: "4d2".
    const char* digits = capitals ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    for (long long value = std::stoll(number); text.empty() || value > 0; value /= base)
        text.insert(text.begin(), digits[value % base]);
    return text;
}

// `number` with `separator` after its first digit (and a 0 after it where
// the number has one digit), so that the digits go on past it.
std::string split(Text number, const std::string& separator) {
    // "1234" with an underscore becomes "1_234", and "5" becomes "5_0". Without that 0 a one-digit
    // number would only have the separator behind it, and nothing would show whether the read went
    // on.
    return number.substr(0, 1) + separator + (number.size() > 1 ? number.substr(1) : "0");
}

// `number` in the fullwidth digits U+FF10 to U+FF19, as UTF-8.
std::string fullwidth(Text number) {
    // Each digit becomes three bytes, EF BC and then 90 to 99. The number must consist of digits
    // alone, since a sign would land on another character.
    std::string text;
    for (char digit : number) text += std::string("\xef\xbc") + static_cast<char>(0x90 + (digit - '0'));
    return text;
}

// Made from a count and a character, because "\0" turned into a string the usual way ends at its
// first byte and would be empty.
const std::string nul(1, '\0');

// The forms the generated inputs draw as well, named as here.
const ReaderForm plus_sign = {.write = [](Text n) { return "+" + n; }, .exercises = "a plus sign, which {read} takes"};
// A prefixed read takes the zeros as an octal prefix, so the same bytes mean another value there:
// 0012 is 12 to a decimal read and 10 to a prefixed one. That is why this form has two
// descriptions.
const ReaderForm leading_zeros = {
    .write = [](Text n) { return "00" + n; },
    .exercises = "leading zeros, which {read} skips",
    .exercises_prefixed = "leading zeros, which make a prefixed read take the number as octal"};
// Writes only the CR. The line feed is the first character of the text that follows the number in
// its slot, so the form depends on the slot going on with a line end.
const ReaderForm cr_lf = {.write = [](Text n) { return n + "\r"; }, .exercises = "a CR LF line end"};

// The three forms named above are copied into this table, so they have to be defined before it:
// objects at this level of one source file are set up from top to bottom. The order here is also
// the order in which fixed_cases() numbers the cases made from the forms, so a form put in the
// middle moves later ids.
const std::vector<ReaderForm> reader_form_table = {
    {.write = [](Text n) { return n + "e3"; }, .exercises = "an exponent, which {read} stops before"},
    {.write = [](Text n) { return n + "E2"; }, .exercises = "an exponent in capitals, which {read} stops before"},
    {.write = [](Text n) { return n + ".7"; }, .exercises = "a decimal point, which {read} stops before"},
    {.write = [](Text n) { return "." + n; },
     .exercises = "a number that starts with a decimal point, where {read} finds no integer"},
    plus_sign,
    {.write = [](Text n) { return split(n, "_"); },
     .exercises = "an underscore among the digits, which {read} stops at"},
    {.write = [](Text n) { return split(n, ","); }, .exercises = "a comma among the digits, which {read} stops at"},
    {.write = [](Text n) { return n + "\xd9\xa1"; },
     .exercises = "an Arabic-Indic digit (U+0661) after the digits, which {read} stops before"},
    {.write = fullwidth,
     .exercises = "the number in fullwidth digits (U+FF10 to U+FF19), where {read} finds no integer"},
    {.write = [](Text n) { return "0x" + in_base(n, 16); },
     .exercises = "the number in hexadecimal, which {read} takes as 0, stopping at the x",
     .exercises_prefixed = "the number in hexadecimal, which a prefixed read takes in base 16"},
    {.write = [](Text n) { return "0X" + in_base(n, 16, true); },
     .exercises = "the number in hexadecimal after 0X, which {read} takes as 0, stopping at the X",
     .exercises_prefixed = "the number in hexadecimal after 0X, which a prefixed read takes in base 16"},
    {.write = [](Text n) { return "0" + in_base(n, 8); },
     .exercises = "the number in octal after a 0, which {read} takes as decimal digits",
     .exercises_prefixed = "the number in octal after a 0, which a prefixed read takes in base 8"},
    leading_zeros,
    {.write = [](Text n) { return std::string(5000, '0') + n; },
     .exercises = "5000 leading zeros, which {read} skips",
     .exercises_prefixed = "5000 leading zeros, which make a prefixed read take the number as octal"},
    {.write = [](Text) -> std::string { return "08"; },
     .exercises = "an 8 after a leading 0, which {read} takes as 8",
     .exercises_prefixed = "an 8 after a leading 0, which is no octal digit: a prefixed read takes 0"},
    {.write = [](Text n) { return "0b" + in_base(n, 2); },
     .exercises = "the number in binary after 0b, which {read} takes as 0"},
    {.write = [](Text n) { return "0o" + in_base(n, 8); },
     .exercises = "the number in octal after 0o, which {read} takes as 0"},
    {.write = [](Text) -> std::string { return "Infinity"; }, .exercises = "Infinity, where {read} finds no integer"},
    {.write = [](Text) -> std::string { return "NaN"; }, .exercises = "NaN, where {read} finds no integer"},
    {.write = [](Text n) { return "\xef\xbb\xbf" + n; },
     .exercises = "a byte-order mark (U+FEFF) before the number, where {read} finds no integer"},
    {.write = [](Text n) { return "\t" + n; }, .exercises = "a tab before the number, which {read} skips"},
    {.write = [](Text n) { return "\v" + n; }, .exercises = "a vertical tab before the number, which {read} skips"},
    {.write = [](Text n) { return "\f" + n; }, .exercises = "a form feed before the number, which {read} skips"},
    {.write = [](Text n) { return "\r" + n; }, .exercises = "a carriage return before the number, which {read} skips"},
    {.write = [](Text n) { return "\r\n" + n; }, .exercises = "a CR LF line before the number, which {read} skips"},
    {.write = [](Text n) { return "\xc2\xa0" + n; },
     .exercises = "a no-break space (U+00A0) before the number, no white space to {read}: it finds no integer"},
    {.write = [](Text n) { return n + "\xc2\xa0"; },
     .exercises = "a no-break space (U+00A0) after the number, which {read} stops before"},
    {.write = [](Text n) { return n + " \t\v\f\r"; },
     .exercises = "a blank, a tab, a vertical tab, a form feed and a CR after the number"},
    cr_lf,
    {.write = [](Text n) { return n; }, .exercises = "the input ending right after the number", .ends_input = true},
    {.write = [](Text n) { return nul + n; },
     .exercises = "a NUL byte before the number, where {read} finds no integer"},
    {.write = [](Text n) { return n + nul; }, .exercises = "a NUL byte after the number, which {read} stops before"},
    {.write = [](Text n) { return split(n, nul); }, .exercises = "a NUL byte among the digits, which {read} stops at"},
    {.write = [](Text n) { return split(n, "\n"); },
     .exercises = "a number split by a line end, which {read} stops at"},
    {.write = [](Text n) { return n + "abc"; },
     .exercises = "letters right after the number, which {read} stops before"},
};

// The read as the exercises name it.
std::string read_name(catalog::Read read) {
    // These words go into the place marked {read} in a form's description and must fit the middle
    // of a sentence, so they start with an article and a small letter.
    switch (read) {
        case catalog::Read::decimal:
            return "a decimal read";
        case catalog::Read::prefixed:
            return "a prefixed read";
        case catalog::Read::unsigned_decimal:
            return "an unsigned read";
        case catalog::Read::decimal_trailing_skip:
            return "a decimal read with trailing skip";
    }
    return "a read";
}

// The number a one-number program's forms are written at: one it answers,
// of as many digits as its smallest accepted number where that has two or
// more, so that another value read shows in the answer.
std::string ordinary_number(const catalog::Program& program) {
    // Under later_passes the answer is open from 6 up, so 5 is used there to keep the class
    // specified; other pictures take 10.
    if (program.input == Input::picture_size) return program.open_input == OpenInput::later_passes ? "5" : "10";
    // The digits 1, 2, 3 and so on are cut to the length of the lowest accepted number: a lowest
    // of 100 gives 123, and 10000 gives 12345. A lowest below 10 gives 1234. The text has nine
    // digits, so a longer lowest number would not be matched in length.
    std::string lowest = std::to_string(program.accepted.lowest);
    return program.accepted.lowest >= 10 ? std::string("123456789").substr(0, lowest.size()) : "1234";
}

// The separator goes before each number but the first, and an empty list gives an empty text,
// which table_input() uses to see that nothing was noted.
std::string join(const std::vector<std::string>& numbers, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? separator : "") + numbers[i];
    return text;
}

// What a generated input exercises, gathered as its parts are drawn; each
// part named once however often it is drawn.
class Exercises {
public:
    // Keeps the order in which the parts were first added. The search goes through the whole list,
    // which stays short because the parts are fixed phrases and not drawn texts.
    void add(const std::string& part) {
        if (std::find(parts_.begin(), parts_.end(), part) == parts_.end()) parts_.push_back(part);
    }
    std::string text() const { return join(parts_, "; "); }

private:
    std::vector<std::string> parts_;
};

bool in_family(const catalog::Program& program, std::string_view family) {
    return program.family == family;
}

// Digits whose neighbours stand in the relations given ('<', '>', '='),
// the first digit nonzero; empty if the tries did not find such digits.
std::string digits_related(Random& random, const std::string& relations) {
    // Builds the digits from the left and gives up an attempt when a 9 would have to rise or a 0
    // would have to fall. Callers must be ready for the empty answer after 50 attempts.
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::string digits(1, static_cast<char>('0' + random.between(1, 9)));
        for (char relation : relations) {
            int previous = digits.back() - '0';
            // A level step keeps this value; the two branches below change it by 1 to 3. They
            // break off at 9 and at 0, so the ranges they draw from always hold at least one
            // digit.
            int next = previous;
            if (relation == '<') {
                if (previous == 9) break;
                next = static_cast<int>(random.between(previous + 1, std::min(9, previous + 3)));
            } else if (relation == '>') {
                if (previous == 0) break;
                next = static_cast<int>(random.between(std::max(0, previous - 3), previous - 1));
            }
            digits += static_cast<char>('0' + next);
        }
        // An attempt that broke off is too short, so the length alone tells whether it succeeded:
        // four relations need five digits.
        if (digits.size() == relations.size() + 1) return digits;
    }
    return "";
}

// The patterns of five digits, by the relations of their four steps.
struct DigitPattern {
    // Four characters, one for each step between neighbouring digits. Other code indexes them from
    // 0 to 3, so a pattern of another length would not fit.
    const char* steps;
    const char* name;
};
constexpr DigitPattern digit_patterns[] = {{"<<<<", "a rising run"},
                                           {">>>>", "a falling run"},
                                           {"<><>", "a zigzag that starts up"},
                                           {"><><", "a zigzag that starts down"}};

// A five-digit number near a pattern: a run or a zigzag, with one of its
// steps often made level, or any steps at all.
std::string run_or_zigzag(Random& random, Exercises& exercises) {
    // Kind 0 replaces all four steps, kinds 1 and 2 level one of them, and kind 3 keeps the
    // pattern as it is. Half of the numbers are thus a pattern with one level step, the closest
    // miss. The pattern is drawn for kind 0 too, though its steps are then overwritten.
    long long pattern = random.between(0, 3);
    std::string relations = digit_patterns[pattern].steps;
    long long kind = random.between(0, 3);
    if (kind == 0) {
        for (char& relation : relations) relation = "<>="[random.between(0, 2)];
    } else if (kind < 3) {
        relations[static_cast<std::size_t>(random.between(0, 3))] = '=';
    }
    std::string digits = digits_related(random, relations);
    // Steps that could not be followed in 50 attempts give a fixed number, with its own
    // description in place of that of the pattern drawn.
    if (digits.empty()) {
        exercises.add("a rising run whose last step is level");
        return "12344";
    }
    std::string name = digit_patterns[pattern].name;
    exercises.add(kind == 0  ? "five digits whose steps go up, down or level"
                  : kind < 3 ? name + " with one step made level"
                             : name);
    return digits;
}

// Each pattern with exactly one of its steps gone the wrong way, and with
// that step level instead, for each of the four steps: a test of the
// pattern that leaves out or turns one comparison takes it for the pattern.
std::vector<Named> patterns_one_step_off() {
    // Four patterns, four steps and two changes make 32 step strings, each turned into one number.
    // With its first step turned, the rising run becomes "><<<" and the number 54567; with that
    // step level it is 55678.
    std::vector<Named> inputs;
    for (const DigitPattern& pattern : digit_patterns)
        for (std::size_t step = 0; step < 4; ++step)
            for (bool level : {false, true}) {
                std::string steps = pattern.steps;
                // The level change replaces the step, and the other change turns it round, so the
                // new step always differs from the one in the pattern.
                steps[step] = level ? '=' : steps[step] == '<' ? '>' : '<';
                // From 5 by ones, four steps stay within 1 to 9.
                std::string digits = "5";
                // The two comparisons count as 1 or 0, so a digit goes up by one, down by one or
                // stays.
                for (char relation : steps)
                    digits += static_cast<char>(digits.back() + (relation == '<') - (relation == '>'));
                std::string exercises = std::string(pattern.name) + " but for its step from digit " +
                                        std::to_string(step + 1) + " to digit " + std::to_string(step + 2) +
                                        (level ? ", which is level" : ", which goes the wrong way");
                // A run with a step turned is a zigzag with one turned too.
                auto same =
                    std::find_if(inputs.begin(), inputs.end(), [&](const Named& n) { return n.input == digits; });
                // The rising run with its last step turned and the upward zigzag with its second
                // step turned are both "<<<>", the number 56787. Such a number is kept once and
                // its descriptions are joined, so a case is not run twice.
                if (same == inputs.end())
                    inputs.push_back({digits, exercises});
                else
                    same->exercises += "; " + exercises;
            }
    return inputs;
}

// Digits from a few values, 0 and 1 and 9 among them, so repeats are common.
std::string some_digits(Random& random, int count, bool leading_nonzero) {
    // The palette is drawn anew for each number, and its last two entries may repeat one of the
    // others, which makes that digit come more often. The elements of a braced list are worked out
    // from left to right, so the order of the two draws is fixed.
    const char palette[] = {'0', '1', '9', static_cast<char>('0' + random.between(2, 8)),
                            static_cast<char>('0' + random.between(0, 9))};
    std::string digits;
    for (int i = 0; i < count; ++i) {
        char digit = palette[random.between(0, 4)];
        // A leading 0 is changed to 1, so that the number keeps its length and stays in the range
        // its family accepts.
        if (i == 0 && leading_nonzero && digit == '0') digit = '1';
        digits += digit;
    }
    return digits;
}

// A number of one to ten digits built from runs of equal digits.
std::string digit_runs(Random& random) {
    // The length is drawn first, then runs of one to three equal digits are added until it is
    // reached. Neighbouring runs may draw the same digit and grow into a longer one.
    std::string digits;
    long long length = random.between(1, 10);
    while (static_cast<long long>(digits.size()) < length) {
        // One run in three is a 0 or a 9; the others take any digit. A 0 at the front is then
        // replaced by 1 to 4, so that the number does not lose its leading run.
        char digit = static_cast<char>('0' + (random.one_in(3) ? random.between(0, 1) * 9 : random.between(0, 9)));
        if (digits.empty() && digit == '0') digit = static_cast<char>('0' + random.between(1, 4));
        digits += std::string(static_cast<std::size_t>(random.between(1, 3)), digit);
    }
    // The last run may go past the length and is cut here. The comparison after it is one of
    // texts, which agrees with the order of the numbers because both sides have ten digits.
    digits.resize(static_cast<std::size_t>(length));
    // Ten digits stay within 32 bits.
    if (digits.size() == 10 && digits > "4294967295") digits[0] = static_cast<char>('0' + random.between(1, 3));
    return digits;
}

// The number a family's digits turn on.
std::string family_number(const catalog::Program& program, Random& random, Exercises& exercises) {
    namespace family = catalog::family;
    // Each family gets numbers of the length and kind its answer depends on: five digits in
    // patterns, four or three digits with repeats, or runs. A family not named here gets a plain
    // number from -1 to 9999.
    if (in_family(program, family::run_zigzag)) return run_or_zigzag(random, exercises);
    const char* repeats = "digits drawn from a few values, so that repeats are common";
    if (in_family(program, family::even_digits)) {
        exercises.add(std::string("four ") + repeats);
        return some_digits(random, 4, true);
    }
    if (in_family(program, family::smallest_arrangement)) {
        exercises.add(std::string("three ") + repeats);
        return some_digits(random, 3, true);
    }
    if (in_family(program, family::digit_walk)) {
        std::string digits = digit_runs(random);
        // A decimal read takes ten digits only up to 2147483647, and a first digit of 1 brings a
        // larger number below that: 3999999999 becomes 1999999999. For the other reads the number
        // is left as drawn.
        if (program.read == catalog::Read::decimal && digits.size() == 10 && digits > "2147483647") digits[0] = '1';
        // The draw stands before the test of the read, so it is made for unsigned reads as well
        // and the stream moves on alike for all of them.
        bool negative = random.one_in(8) && program.read != catalog::Read::unsigned_decimal;
        exercises.add(negative ? "a negative number of runs of equal digits" : "runs of equal digits");
        return negative ? "-" + digits : digits;
    }
    exercises.add("a number from -1 to 9999");
    return std::to_string(random.between(-1, 9999));
}

// A number near the edges: a boundary, next to one, or any of a few digits.
std::string some_number(Random& random, const std::vector<std::string>& boundaries, Exercises& exercises) {
    // Two kinds in ten give a boundary as it stands, one moves it by up to 2, six give a number of
    // up to seven digits and one gives its negative.
    long long kind = random.between(0, 9);
    auto boundary = [&] {
        return boundaries[static_cast<std::size_t>(random.between(0, static_cast<long long>(boundaries.size()) - 1))];
    };
    if (kind < 2) {
        exercises.add("a number at the edge of a range");
        return boundary();
    }
    if (kind == 2) {
        std::string b = boundary();
        exercises.add("a number at or next to the edge of a range");
        // The 30-digit boundaries would make std::stoll throw; those of up to 11 characters, such
        // as -2147483648, can be converted and moved. 2147483647 may thus become 2147483649.
        if (b.size() > 11) return b;
        return std::to_string(std::stoll(b) + random.between(-2, 2));
    }
    exercises.add(kind == 9 ? "a negative number of up to seven digits" : "a number of up to seven digits");
    long long magnitude = 1;
    // A drawn length of 3 gives a value from 0 to 999, so each length has the same chance and
    // small numbers come up often.
    for (long long digits = random.between(1, 7); digits > 0; --digits) magnitude *= 10;
    long long value = random.between(0, magnitude - 1);
    if (kind == 9) value = -value;
    return std::to_string(value);
}

// A number in the clothes a person or a file might give it.
std::string dress(Random& random, catalog::Read read, const std::string& number, Exercises& exercises) {
    std::string text;
    // One draw a statement: the order of a call's arguments is not fixed.
    if (random.one_in(5)) {
        auto count = static_cast<std::size_t>(random.between(1, 3));
        text += std::string(count, random.one_in(2) ? ' ' : '\t');
        exercises.add("blanks before the number");
    }
    bool negative = number[0] == '-';
    // A number that is already negative keeps its minus and never gets a plus.
    text += negative ? "-" : random.one_in(10) ? "+" : "";
    // Looks at the text built so far to see whether the plus was drawn. Blanks are the only other
    // thing that can stand there besides a minus, so a + at the end can only be that sign.
    if (!text.empty() && text.back() == '+') exercises.add(plus_sign.exercised(read));
    // The zeros follow the sign, which was split off above for this: -42 becomes -0042.
    if (random.one_in(10)) {
        text += "00";
        exercises.add(leading_zeros.exercised(read));
    }
    text += negative ? number.substr(1) : number;
    // Kinds 2 to 6 add a plain line end and note nothing, since that is the usual form; 7 to 9
    // leave it out and note that.
    long long after = random.between(0, 9);
    if (after == 0)
        text += " junk", exercises.add("text after the number");
    else if (after == 1)
        text += "\r\n", exercises.add(cr_lf.exercised(read));
    else if (after < 7)
        text += "\n";
    else
        exercises.add("no line end");
    return text;
}

// A table with its block, where one is read, on or next to the table's edges.
std::string table_input(Random& random, bool columns_first, bool block, Exercises& exercises) {
    // The same two sizes stand in table_class() and must stay the same there, or the tables drawn
    // for the edge would no longer meet it.
    long long fixed = block ? 100 : 99;
    long long rows = random.between(-1, 6), columns = random.between(-1, 6);
    if (random.one_in(8)) {
        // Only one of the two counts is moved to the edge, through the reference, so the other
        // stays at 6 or below and the input stays small. Both counts cannot be large together.
        long long& edge = random.one_in(2) ? rows : columns;
        edge = fixed - random.between(0, 1);
    }
    std::string text = columns_first ? std::to_string(columns) + " " + std::to_string(rows)
                                     : std::to_string(rows) + " " + std::to_string(columns);
    text += "\n";
    // All rows are written in full, so the values always match the counts, and the class turns on
    // the shape and the block.
    for (long long r = 0; r < rows; ++r) {
        for (long long c = 0; c < std::max(columns, 0LL); ++c)
            text += std::to_string(random.between(-50, 99)) + (c + 1 < columns ? " " : "");
        text += "\n";
    }
    auto edge = [&](long long size) {
        // Two of the eight places hold the size itself and two its neighbours, so more than half
        // of the draws fall at the edge or next to it. The size is at least -1, which makes size +
        // 1 at least 0 and the range of the last draw valid. That draw is made even when another
        // place is chosen.
        long long choices[] = {size, size, size - 1, size + 1, 0, 1, -1, random.between(-1, size + 1)};
        return choices[random.between(0, 7)];
    };
    if (rows < 0 || columns < 0) exercises.add("a negative row or column count");
    if (rows == 0 || columns == 0) exercises.add("a table of no rows or no columns");
    if (rows >= fixed - 1 || columns >= fixed - 1) exercises.add("a table as tall or as wide as the fixed table");
    if (block) {
        long long p = edge(rows), q = edge(columns);
        // The comparisons that follow are in the order of table_class(): past the edge comes
        // first, so a block with one side too large and the other 0 is named for the edge.
        text += std::to_string(p) + " " + std::to_string(q);
        if (p > rows || q > columns)
            exercises.add("a block past the table's edge");
        else if (p <= 0 || q <= 0)
            exercises.add("a block of no rows or no columns");
        else
            exercises.add(p == rows || q == columns ? "a block that reaches the table's edge"
                                                    : "a block inside the table");
    }
    // A block always notes something, so this is reached with nothing noted only for tables read
    // without one.
    if (exercises.text().empty()) exercises.add("a small table");
    return text;
}

// Nine grades that decide the average of 4.5 one way in single precision
// and the other way in double: large grades whose single-precision sum
// rounds, cancelled by the last one.
std::vector<long long> precision_grades(Random& random) {
    // From 2^24 on, a float holds only every second whole number, and from 2^25 on every fourth.
    // Adding a small grade to such a sum is therefore rounded, and the errors of seven grades show
    // once the last grade cancels the large one.
    long long large = (1LL << 24) * random.between(1, 3);
    long long middle = random.between(2, 9);
    long long start = random.between(-80, 80);
    for (long long step = 0; step < 161; ++step) {
        // Goes once through the 161 offsets from -80 to 80, starting at a drawn one and wrapping
        // round, so that the first match is not always the same. start + 80 is at least 0, so the
        // remainder is never negative.
        long long last = -large + (start + step + 80) % 161 - 80;
        std::vector<long long> grades = {large};
        grades.insert(grades.end(), 7, middle);
        grades.push_back(last);
        // Single keeps the rounding of each addition, and exact keeps the true sum. The large
        // grade must be the first and its opposite the last; in another order the small grades
        // would be added without loss.
        float single = 0;
        long long exact = 0;
        for (long long grade : grades) single = single + static_cast<float>(grade), exact += grade;
        bool single_excellent = static_cast<float>(single / 9.0) >= 4.5f;
        bool double_excellent = static_cast<double>(exact) / 9.0 >= 4.5;
        if (single_excellent != double_excellent) return grades;
    }
    // Used when no offset makes the two decisions differ. The true sum is 34, below 4.5 on
    // average. In single precision each 3 is rounded up to 4, as 16777219 becomes 16777220, so the
    // sum ends at 41 and the average is above 4.5.
    return {16777216, 3, 3, 3, 3, 3, 3, 3, -16777203};
}

// Nine grades near the average of 4.5: summing to 40 or 41, or a 1 somewhere.
// What each kind of edge_grades() exercises, the most telling first.
constexpr const char* edge_grade_kinds[] = {"an average of 4.5 that single and double precision decide apart",
                                            "grades that sum to 40: an average just below 4.5",
                                            "grades that sum to 41: an average just above 4.5",
                                            "a 1 among the grades",
                                            "a grade drawn from -9 to 99, 0 often",
                                            "a 1 as the ninth grade"};
// Taken from the list, so that the draw in edge_grades() and the flags in grades_file() follow
// when a kind is added. The numbers compared in edge_grades() are positions in that list and have
// to be kept in step by hand.
constexpr std::size_t edge_grade_kind_count = std::size(edge_grade_kinds);

// `kind`: which of edge_grade_kinds they are.
std::vector<long long> edge_grades(Random& random, std::size_t& kind_drawn) {
    long long kind = random.between(0, edge_grade_kind_count - 1);
    kind_drawn = static_cast<std::size_t>(kind);
    if (kind == 0) return precision_grades(random);
    // Nine fours sum to 36, so 4 or 5 ones are added at drawn places to reach 40 or 41, averages
    // of about 4.44 and 4.56. A place may be drawn more than once, so a grade above 5 can come
    // out. Kinds 3 to 5 start from 41 and then change one place.
    std::vector<long long> grades(9, 4);
    long long sum = kind == 1 ? 40 : 41;
    for (long long extra = sum - 36; extra > 0; --extra) ++grades[static_cast<std::size_t>(random.between(0, 8))];
    if (kind == 3) grades[static_cast<std::size_t>(random.between(0, 8))] = 1;
    if (kind == 4)
        grades[static_cast<std::size_t>(random.between(0, 8))] = random.one_in(2) ? 0 : random.between(-9, 99);
    if (kind == 5) grades[8] = 1;
    return grades;
}

std::string grades_file(Random& random, Exercises& exercises) {
    // The count is the number of entries or up to two fewer, never more, so a generated file
    // always has a line for each pupil it announces.
    long long entries = random.between(0, 6);
    long long count = std::max(0LL, entries - (random.one_in(4) ? random.between(0, 2) : 0));
    bool kinds_drawn[edge_grade_kind_count] = {}, longest = false, word = false;
    std::string text = std::to_string(count) + "\n";
    for (long long e = 0; e < entries; ++e) {
        // One name in six has 22 or 23 letters, the longest that still leaves the class specified;
        // a longer one would make the whole file open.
        long long length =
            random.one_in(6) ? static_cast<long long>(longest_name) - random.between(0, 1) : random.between(1, 8);
        std::string name;
        for (long long i = 0; i < length; ++i) name += static_cast<char>('a' + random.between(0, 25));
        longest = longest || name.size() + 1 >= longest_name;
        text += name;
        // Filled in by edge_grades() and used as an index into the flags, which collect the kinds
        // of all entries.
        std::size_t kind = 0;
        std::vector<long long> grades = edge_grades(random, kind);
        kinds_drawn[kind] = true;
        for (std::size_t g = 0; g < grades.size(); ++g) {
            // A word where a grade is due, once a place is filled by an earlier entry.
            if (e > 0 && random.one_in(30))
                text += " x", word = true;
            else
                text += " " + std::to_string(grades[g]);
        }
        text += "\n";
    }
    // Done after the loop so that the kinds come out in the order of their list, the most telling
    // first, and not in the order they were drawn.
    for (std::size_t kind = 0; kind < edge_grade_kind_count; ++kind)
        if (kinds_drawn[kind]) exercises.add(edge_grade_kinds[kind]);
    if (word) exercises.add("a word where a grade is due");
    if (longest) exercises.add("a name of the longest length or one less");
    if (count < entries) exercises.add("pupils beyond the count");
    if (entries == 0) exercises.add("no pupils");
    return text;
}

// Two or three numbers at a family's turning points.
std::string sequence_input(const catalog::Program& program, Random& random, Exercises& exercises) {
    // Drawn for each kind of sum, also where it is not used; moving it would change the stream for
    // the other branches.
    long long n = random.between(-10, 40);
    switch (program.sums) {
        case catalog::Sums::runs: {
            bool apart = random.one_in(3);
            // Two times in three k lies within 2 of n, so the count n - k + 1 is from -1 to 3 and
            // the change from some runs to none is met often.
            long long k = apart ? random.between(-5, 40) : n + random.between(-2, 2);
            exercises.add(apart ? "an n and k drawn apart" : "a k within 2 of n");
            return std::to_string(n) + " " + std::to_string(k);
        }
        case catalog::Sums::running_totals: {
            long long b = random.between(-1, 6);
            exercises.add("an a near b, b from -1 to 6");
            // a is b - 1 plus -1 to 4, so the count a - b + 1 runs from -1 to 4: no values at the
            // low end, and few enough at the high end to compare whole.
            return std::to_string(b - 1 + random.between(-1, 4)) + " " + std::to_string(b);
        }
        default:
            break;
    }
    exercises.add("three numbers from -20 to 40, -1 often");
    std::vector<std::string> values;
    // Each number has at least one chance in four to be -1.
    for (int i = 0; i < 3; ++i) values.push_back(std::to_string(random.one_in(4) ? -1 : random.between(-20, 40)));
    return join(values, " ");
}

}  // namespace

std::uint64_t drawn_seed() {
    // random_device gives an unsigned int, so a drawn seed uses the low 32 bits only, while a seed
    // given by hand may use all 64.
    return std::random_device{}();
}

Random::Random(std::uint64_t seed) : state_(seed) {}

// The state goes up by a fixed odd number, so it passes through all 2^64 values before it repeats,
// and the mixing works on a copy. Unsigned arithmetic wraps by definition, so the numbers are the
// same on each platform.
std::uint64_t Random::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Both ends are included, and low must not be above high. With 0 and 9 the range is 10. The
// subtraction is unsigned, because high - low as signed numbers could overflow when the two lie
// far apart.
long long Random::between(long long low, long long high) {
    std::uint64_t range = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
    // The range wraps to 0 only when it covers all 64-bit numbers, and then any value will do;
    // going on would divide by 0.
    if (range == 0) return static_cast<long long>(next());
    // The largest multiple of the range that is not above the maximum. Values from there up are
    // drawn again, as they would make the low remainders more likely. On a scale of 0 to 255 with
    // a range of 6 the limit is 252, and 252 to 255 are thrown away.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t value;
    do value = next();
    while (value >= limit);
    // The addition is unsigned and wraps, which brings a negative low back: with low = -1 and a
    // remainder of 1 the result is 0.
    return static_cast<long long>(static_cast<std::uint64_t>(low) + value % range);
}

std::uint64_t name_hash(std::string_view name) {
    // The hash takes part in the stream of each generated case, so another function here would
    // change all generated inputs. std::hash would not do, since its values may differ between
    // libraries.
    return fnv1a_64(name);
}

// The shape of the input chooses the reader; for a program without input the bytes do not matter.
// no_data_file counts only for a data-file program.
Classification classify(const catalog::Program& program, const std::string& input, bool no_data_file) {
    switch (program.input) {
        case Input::nothing:
            return specified;
        case Input::one_number:
        case Input::picture_size: {
            Scanner in(input);
            Number n = in.integer(program.read);
            // Tested before open, as a value that was not found is not open either. Without a
            // number the class depends on set_before_read, because the read then stores nothing.
            if (!n.found) return program.set_before_read ? specified : open;
            if (n.open) return open;
            return one_number_class(program, n.value);
        }
        case Input::two_numbers:
        case Input::three_numbers:
            return numbers_class(program, input);
        case Input::table_then_block:
        case Input::table:
            return table_class(program, input);
        case Input::data_file:
            return grades_class(input, no_data_file);
    }
    return specified;
}

Case classified(const catalog::Program& program, Case input) {
    // Needs bytes and no_data_file to be set already. It works on a copy of the case and replaces
    // any kind and status_fixed it came with, so cases must pass through here after their input is
    // complete.
    Classification found = classify(program, input.bytes, input.no_data_file);
    input.kind = found.kind;
    input.status_fixed = found.status_fixed;
    return input;
}

// A program without a rejection status has one answer for all runs. Otherwise rejected chooses
// between the two, and it makes no difference when both statuses are significant or both are not.
// If only the rejection status is significant, the result is true for a rejected input and false
// for an answered one.
bool status_significant(const catalog::Program& program, bool rejected) {
    bool answer = program.status != catalog::not_significant;
    if (program.rejection_status == catalog::no_rejection) return answer;
    bool rejection = program.rejection_status != catalog::not_significant;
    return answer == rejection ? answer : rejected ? rejection : answer;
}

const std::vector<std::string>& boundary_numbers() {
    static const std::vector<std::string> numbers = [] {
        // Only the texts, in the order of boundaries(), for code that needs numbers without their
        // descriptions.
        std::vector<std::string> texts;
        for (const Named& number : boundaries()) texts.push_back(number.input);
        return texts;
    }();
    return numbers;
}

std::string ReaderForm::exercised(catalog::Read read) const {
    // The prefixed wording is used only for a prefixed read and only where the form has one; other
    // forms share one wording for all reads.
    std::string text = read == catalog::Read::prefixed && exercises_prefixed ? exercises_prefixed : exercises;
    const std::string placeholder = "{read}";
    // Only the first mark is replaced, so a description may hold it once. One without a mark, such
    // as that of the CR LF line end, is returned as it is.
    if (std::size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), read_name(read));
    return text;
}

const std::vector<ReaderForm>& reader_forms() {
    return reader_form_table;
}

// A slot is a whole input cut in three: what comes before the number, the number, and what comes
// after it. The slots for a single number have no name, since there is nothing to tell it apart
// from.
std::vector<NumberSlot> number_slots(const catalog::Program& program) {
    // The last number read, where a form that stops the read leaves nothing
    // for a later read to miss; its ordinary value one whose change shows.
    switch (program.input) {
        case Input::nothing:
            // No slot means that fixed_cases() adds no reader forms for such a program.
            return {};
        case Input::one_number:
        case Input::picture_size:
            return {{.number = ordinary_number(program), .after = "\n"}};
        case Input::two_numbers:
            return {{.before = "40 ", .number = "12", .after = "\n", .name = "the second number"}};
        case Input::three_numbers:
            return {{.before = "5 -3 ", .number = "12", .after = "\n", .name = "the third number"}};
        case Input::table:
            // The counts 2 and 2 call for four values: 1, 2, 3 and the one in the slot, the last
            // thing read.
            return {{.before = "2 2\n1 2\n3 ", .number = "12", .after = "\n", .name = "the table's last value"}};
        case Input::table_then_block:
            // The table is complete before the slot, and the block is one row by the number in the
            // slot: with 2 it takes the values 1 and 2.
            return {{.before = "2 2\n1 2\n3 4\n1 ", .number = "2", .after = "\n", .name = "the block's column count"}};
        case Input::data_file:
            // A 1 that ends the entry, where the grades before it sum to 36:
            // other values read make it excellent or give it no line.
            return {{.number = "1", .after = "\nana 5 5 5 5 5 5 5 5 5\n", .name = "the count"},
                    {.before = "1\nana 5 5 5 5 4 4 4 4 ", .number = "1", .after = "\n", .name = "the last grade"}};
    }
    return {};
}

FormedInput formed_input(const catalog::Program& program, const NumberSlot& slot, const ReaderForm& form) {
    // With the slot of three numbers and the plus sign this gives "5 -3 +12" and a line end,
    // described as "the third number: a plus sign, which a decimal read takes" for a program with
    // a decimal read.
    std::string exercises = form.exercised(program.read);
    // A form that ends the input drops all that follows the number, not just the line end: for the
    // count of a data file the pupil's line goes as well.
    return {.bytes = slot.before + form.write(slot.number) + (form.ends_input ? "" : slot.after),
            .exercises = slot.name.empty() ? exercises : slot.name + ": " + exercises};
}

namespace {

// Each family's own edge inputs: its range boundaries and their
// neighbours, and the inputs where its answer changes shape, each with
// what it exercises.
std::vector<Named> family_inputs(const catalog::Program& program) {
    namespace family = catalog::family;
    // Shared by the families below that have an accepted range, so that their edges are described
    // in the same words.
    const char* below = "the largest number below the accepted range";
    const char* above = "the smallest number above the accepted range";
    if (in_family(program, family::even_digits))
        return {{"999", below},
                {"1000", "the smallest accepted number, whose answer is 0"},
                {"1001", "the accepted range's second number"},
                {"9998", "the accepted range's last number but one"},
                {"9999", "the largest accepted number"},
                {"10000", above},
                {"0", "0, below the accepted range"},
                {"-5", "a negative number"},
                {"1999", "a thousands digit 1 lowered to 0: an answer of three digits"},
                {"1357", "every digit odd"},
                {"1020", "zeros among the digits"},
                {"3141", "odd and even digits mixed"},
                {"2468", "every digit even: the number itself"},
                {"2000", "even digits and zeros"},
                {"1111", "every digit 1, each lowered to 0"},
                {"8642", "every digit even, falling"}};
    // Accepted are five digits, so the list starts at both ends of that range and goes on with one
    // number for each pattern and near miss. The numbers made by patterns_one_step_off() come
    // after these and start with 5, so they take the later family ids.
    if (in_family(program, family::run_zigzag)) {
        std::vector<Named> inputs = {{"9999", below},
                                     {"10000", "the smallest accepted number"},
                                     {"10001", "the accepted range's second number"},
                                     {"99998", "the accepted range's last number but one"},
                                     {"99999", "the largest accepted number"},
                                     {"100000", "one past the range, which one member accepts"},
                                     {"100001", "a number past every member's range"},
                                     {"13579", "a rising run: the digit sum"},
                                     {"97531", "a falling run: the digit sum"},
                                     {"54321", "a falling run by ones"},
                                     {"12345", "a rising run by ones"},
                                     {"13243", "a zigzag that starts up: the digit product"},
                                     {"31425", "a zigzag that starts down: the digit product"},
                                     {"21212", "a zigzag of two digits that starts down"},
                                     {"12121", "a zigzag of two digits that starts up"},
                                     {"10101", "a zigzag through zeros: a product of 0"},
                                     {"12234", "a rising run with a level step: no pattern"},
                                     {"12344", "a rising run whose last step is level"},
                                     {"13221", "a zigzag with a level step"},
                                     {"31223", "a zigzag that starts down, with a level step"},
                                     {"31222", "a zigzag start that ends level"},
                                     {"97533", "a falling run whose last step is level"},
                                     {"12343", "a rising run that turns at its last step"}};
        std::vector<Named> off = patterns_one_step_off();
        inputs.insert(inputs.end(), off.begin(), off.end());
        return inputs;
    }
    // The digits are put in rising order, where zeros come first and disappear: 201 becomes 012,
    // an answer of 12, and 900 becomes 9. The list therefore has zeros in each place, equal digits
    // in each pair of places, and all six orders of 1, 2 and 3.
    if (in_family(program, family::smallest_arrangement)) {
        const char* different = "three different digits";
        const char* two_equal = "two equal digits and a third";
        return {{"99", below},
                {"100", "the smallest accepted number: two zeros that disappear"},
                {"101", "a zero between two equal digits"},
                {"998", "the accepted range's last number but one"},
                {"999", "the largest accepted number"},
                {"1000", above},
                {"321", "three different digits, falling"},
                {"312", different},
                {"231", different},
                {"213", different},
                {"132", different},
                {"123", "three different digits, rising: the number itself"},
                {"555", "three equal digits"},
                {"900", "two zeros: an answer of one digit"},
                {"102", "a zero that leads the arrangement and disappears"},
                {"120", "a zero last"},
                {"201", "a zero in the middle"},
                {"210", "a zero last, the digits falling"},
                {"990", "two nines and a zero"},
                {"909", "a zero between two nines"},
                {"110", "two ones and a zero"},
                {"211", two_equal},
                {"221", two_equal},
                {"122", two_equal},
                {"131", two_equal},
                {"113", two_equal}};
    }
    // Programs with different reads share this list, so the class of an entry depends on the
    // program: 4294967295 is open for a decimal read and within range for an unsigned one, and
    // 9988776655 is beyond both.
    if (in_family(program, family::digit_walk)) {
        const char* one = "a single digit";
        const char* two = "two different digits";
        const char* three = "three digits";
        const char* runs = "runs of equal digits";
        const char* ten = "ten digits, within 32 bits";
        return {{"0", "0, which has no digits to take"},
                {"5", one},
                {"7", one},
                {"9", one},
                {"10", "two digits, a 0 last"},
                {"11", "two equal digits"},
                {"15", two},
                {"19", two},
                {"20", "two digits, a 0 last"},
                {"22", "two equal digits"},
                {"25", two},
                {"99", "two equal digits, the largest"},
                {"100", "three digits, two zeros"},
                {"123", three},
                {"150", three},
                {"199", three},
                {"200", "three digits, two zeros"},
                {"250", three},
                {"999", "three equal digits"},
                {"1001", "equal digits apart, zeros between"},
                {"111", runs},
                {"1111", runs},
                {"1223", runs},
                {"2111", runs},
                {"11223", runs},
                {"11222", runs},
                {"-1", "a negative number"},
                {"-7", "a negative number"},
                {"2147483647", "the largest int"},
                {"1000000000", ten},
                {"1999999999", ten},
                {"2000000000", ten},
                {"4294967295", "the largest unsigned 32-bit number, beyond int"},
                {"1122334455", "ten digits in pairs"},
                {"9988776655", "ten digits in pairs, beyond 32 bits"}};
    }
    if (in_family(program, family::star_column))
        return {{"1", "a size of 1"},  {"3", "an odd size"}, {"5", "an odd size"},
                {"6", "an even size"}, {"0", "a size of 0"}, {"-1", "a negative size"}};
    // Comes after the test for star_column, so a program of that family gets its own sizes and not
    // these.
    if (program.input == Input::picture_size)
        return {{"1", "the smallest picture"},
                {"2", "a picture of two rows"},
                {"3", "a small odd size"},
                {"4", "a small even size"},
                {"5", "a small odd size"},
                {"-1", "a negative size"},
                {"1073741824", "a size of 2^30, compared up to the output limit"}};
    if (in_family(program, family::grid)) {
        if (program.input == Input::table_then_block) {
            // The values 0 to 99 fill one column or one row, and the block added below covers all
            // of them. For the tall table the sum is 4950 from row 0 and 4950 again from row 1, as
            // the first row holds a 0.
            std::string tall = "100 1\n", wide = "1 100\n";
            for (int i = 0; i < 100; ++i) tall += std::to_string(i) + "\n", wide += std::to_string(i) + " ";
            return {{"2 3\n1 2 3\n4 5 6\n2 2", "a block inside the table"},
                    {"2 2\n1 2\n3 4\n1 2", "a block of one row"},
                    {"2 2\n1 2\n3 4\n0 2", "a block of no rows"},
                    {"2 2\n1 2\n3 4\n2 0", "a block of no columns"},
                    {"2 2\n1 2\n3 4\n-1 -1", "a block of negative size"},
                    {"2 2\n1 2\n3 4\n2 2", "a block the size of the table"},
                    {"2 2\n1 2\n3 4\n3 1", "a block taller than the table"},
                    {"2 2\n1 2\n3 4\n1 3", "a block wider than the table"},
                    {"-1 2\n0 0", "a negative row count"},
                    {"2 -1\n0 0", "a negative column count"},
                    {"-1 2\n-1 0", "a negative row count and a negative block"},
                    {tall + "100 1", "100 rows, as tall as the fixed table"},
                    {wide + "\n1 100", "100 columns, as wide as the fixed table"}};
        }
        // Here the column count comes first, so "1 99" is one column of 99 rows, and the limit is
        // 99 where a table with a block has 100.
        std::string tall = "1 99\n", wide = "99 1\n";
        for (int i = 0; i < 99; ++i) tall += std::to_string(i) + "\n", wide += std::to_string(i) + " ";
        return {{"3 2\n1 2 3\n4 5 6", "a small table"},
                {"0 2", "a table of no columns"},
                {"2 0", "a table of no rows"},
                {"-1 2", "a negative column count"},
                {"2 -1", "a negative row count"},
                {tall, "99 rows, as many as the fixed table takes"},
                {wide, "99 columns, as many as the fixed table takes"}};
    }
    // Programs whose sums are neither of these two leave the switch and are judged by the shape of
    // their input below.
    switch (program.sums) {
        case catalog::Sums::runs:
            // 46340 is the last k whose product with k + 1, 2147441940, stays below 2147483647, so
            // the two inputs with it are just specified. The last one has a product far past int
            // and comes out open.
            return {{"5 2", "runs shorter than n"},
                    {"4 4", "one run as long as n"},
                    {"5 0", "a k of 0, rejected"},
                    {"3 5", "a k above n: rejected, no runs"},
                    {"7 1", "runs of one number"},
                    {"7 7", "one run as long as n"},
                    {"0 0", "an n and k of 0"},
                    {"-1 -5", "a negative n and k"},
                    {"46340 46340", "the largest k whose k * (k + 1) fits an int"},
                    {"46341 46340", "two runs at the largest k that fits"},
                    {"39 -1000000", "a large negative k"}};
        case catalog::Sums::running_totals:
            // The count of values per pass is a - b + 1: "1 2" and "2 3" make it 0, "2 2" makes it
            // 1, and "3 2" makes it 2.
            return {{"3 2", "b below a"},
                    {"2 2", "b equal to a"},
                    {"2 0", "a b of 0: no values"},
                    {"1 2", "a one below b: no values"},
                    {"2 3", "a one below b: no values"},
                    {"5 -1", "a negative b"},
                    {"4 1", "a b of 1"},
                    {"1 1", "an a and b of 1"}};
        default:
            break;
    }
    if (program.input == Input::three_numbers)
        return {{"1 2 3", "three small numbers"},
                {"0 0 0", "three zeros"},
                {"-1 0 0", "a first number of -1"},
                {"-1 5 7", "a first number of -1"},
                {"5 -3 1", "a negative middle number"},
                {"2147483647 0 0", "the largest int"},
                {"-2147483648 -2147483648 -2147483648", "the smallest int, three times"}};
    if (program.input == Input::data_file) {
        // Takes any number of grades, so that a line can stop after a 1 as the reads do, or have
        // grades left over that the next read meets.
        auto line = [](const std::string& name, const std::vector<long long>& grades) {
            std::string text = name;
            for (long long grade : grades) text += " " + std::to_string(grade);
            return text + "\n";
        };
        // In the first file the first line sums to 41 and the third to 40, on both sides of 4.5
        // times nine. In the file with "5 1 5 5" the first entry ends at the 1, so the next name
        // read is "5" and its first grade 5; the read after it fails at a word, and that place
        // still holds the 1, which ends the entry.
        return {{"3\n" + line("prvi", {5, 5, 5, 5, 5, 4, 4, 4, 4}) + line("drugi", {5, 5, 5, 5, 5, 5, 5, 5, 1}) +
                     line("treci", {5, 5, 5, 5, 4, 4, 4, 4, 4}),
                 "averages just above and just below 4.5, and a 1 as the last grade"},
                {"1\n" + line("ana", {5, 5, 5, 5, 1, 5, 5, 5, 5}), "a 1 among the grades: those after it go unread"},
                {"1\n" + line("ana", {0, 6, -3, 9, 5, 5, 5, 5, 5}), "grades outside 1 to 5"},
                {"1\n" + line("ana", {16777216, 3, 3, 3, 3, 3, 3, 3, -16777203}),
                 "an average of 4.5 or more in single precision, below it in double"},
                {"1\n" + line("ana", {16777216, 5, 5, 5, 5, 5, 5, 5, -16777210}),
                 "an average below 4.5 in single precision, 4.5 or more in double"},
                {"2\n" + line("aaaaaaaaaaaaaaaaaaaaaaa", {5, 5, 5, 5, 5, 5, 5, 5, 5}) + line("b", {1}),
                 "the longest name, then a pupil with one grade, a 1"},
                {"1\n" + line("ana", {5, 5, 5, 5, 5, 5, 5, 5, 5}) + line("bora", {1}), "a pupil beyond the count"},
                {"2\n" + line("ana", {5, 1, 5, 5}) + line("bora", {1}),
                 "grades after a 1, which the next read takes as a name"},
                {"2\n" + line("ana", {5, 5, 5, 5, 5, 5, 5, 5, 5}) + "bora 4 x\n" + line("cica", {1}),
                 "a word where a grade is due: the places keep the grades read before"}};
    }
    return {};
}

}  // namespace

// The example comes first, then the inputs of the shape with the reader forms behind them in the
// same list, then the family's own. The ids count positions in their list from 1, so adding an
// input before the end of a list renumbers the cases after it.
std::vector<Case> fixed_cases(const catalog::Program& program) {
    std::vector<Named> inputs;
    switch (program.input) {
        case Input::nothing:
            inputs = {{"", "no input"}, {"1234\n", "input the program does not read"}};
            break;
        case Input::one_number:
            for (const Named& n : boundaries()) inputs.push_back({n.input + "\n", n.exercises});
            inputs.insert(inputs.end(), dressed_inputs.begin(), dressed_inputs.end());
            break;
        case Input::picture_size:
            inputs = {{"0", "a size of 0"},
                      {"1", "the smallest picture"},
                      {"2", "a picture of two rows"},
                      {"-1", "a negative size"},
                      {"-2147483648", "the smallest int"},
                      {"10", "a picture of ten rows"},
                      {"40", "a picture of forty rows"},
                      {"", "no input"},
                      {"abc", "a word where a size is due"},
                      {" \t 3 4", "blanks before the size and a second number after it"},
                      // Large pictures are compared up to the output limit.
                      {"100000", "a picture past the output limit"},
                      {"2147483647", "the largest int: a picture past the output limit"}};
            break;
        case Input::two_numbers:
        case Input::three_numbers: {
            bool three = program.input == Input::three_numbers;
            for (const char* n :
                 {"0", "1", "-1", "2", "9", "10", "99", "100", "1000", "2147483647", "-2147483648", "4294967296"}) {
                // Looks the number up among the boundaries to use its description: 10 is named as
                // the smallest 2-digit number, while 2 is not in the list and stands for itself.
                auto edge = std::find_if(boundaries().begin(), boundaries().end(),
                                         [&](const Named& b) { return b.input == n; });
                std::string number = edge == boundaries().end() ? std::string(n) : edge->exercises;
                // The number goes first and then second, with 1 and 2 as fillers. Three numbers
                // make the second place the middle one, so the wording changes with it.
                inputs.push_back({three ? std::string(n) + " 1 1\n" : std::string(n) + " 1\n", number + " first"});
                inputs.push_back({three ? "1 " + std::string(n) + " 2\n" : "1 " + std::string(n) + "\n",
                                  number + (three ? " in the middle" : " second")});
            }
            inputs.insert(inputs.end(), {{"", "no input"},
                                         {"5", "one number and no line end, where more are due"},
                                         {"5\n", "one number where more are due"},
                                         {"5 x 2", "a word between the numbers"},
                                         {"3\r\n2\r\n", "CR LF line ends"},
                                         {"3 2 1 0 9", "more numbers than are read"},
                                         {"\t3\n\n2\n1", "a number a line, an empty line between"}});
            break;
        }
        case Input::table_then_block:
        case Input::table: {
            // The shapes are shared, so their descriptions speak of a first and a second count:
            // which of them means rows depends on the program. Where a block is read, " 1 1" is
            // added, and the empty shape then has the counts 1 and 1 and no value.
            bool block = program.input == Input::table_then_block;
            const Named shapes[] = {{"0 0", "a table of no rows and no columns"},
                                    {"1 1\n7", "a table of one value"},
                                    {"2 2\n1 2\n3 4", "a small table"},
                                    {"100 1", "a first count of 100"},
                                    {"101 1", "a first count of 101, past the fixed table"},
                                    {"1 100", "a second count of 100"},
                                    {"-1 2", "a negative first count"},
                                    {"2 -1", "a negative second count"},
                                    {"", "no input"},
                                    {"2 2\n1 x 3 4", "a word among the values"},
                                    {"2 2\r\n1 2\r\n3 4\r\n", "CR LF line ends"}};
            for (const Named& shape : shapes) inputs.push_back({shape.input + (block ? " 1 1" : ""), shape.exercises});
            break;
        }
        case Input::data_file:
            inputs = {{"0\n", "a count of 0"},
                      {"", "an empty file"},
                      {"1\nana 5 5 5 5 5 5 5 5 5\n", "nine grades of 5"},
                      {"1\nana 1 1 1 1 1 1 1 1 1\n", "a 1 as the first grade"},
                      {"2\nana 5 5 5 5 5 5 5 5 5\n", "a count past the pupils"},
                      {"1\nana 5 5 5 5 5 5 5 5 5\nbora 1 1 1 1 1 1 1 1 1\n", "a pupil beyond the count"},
                      {"1\nana 5 4 5 4 5 4 5 4 5\n", "grades that sum to 41: an average just above 4.5"},
                      {"1\nana 4 5 4 5 4 5 4 5 4\n", "grades that sum to 40: an average just below 4.5"},
                      {"-1\n", "a negative count"},
                      {"x\n", "a word where the count is due"},
                      {"2\r\nana 5 5 5 5 5 5 5 5 5\r\nbora 1 5 5 5 5 5 5 5 5\r\n", "CR LF line ends"},
                      {"1\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                       " 5 5 5 5 5 5 5 5 5\n",
                       "a name far longer than 23 characters"},
                      {"1\nana 5 5 x 5 5 5 5 5 5\n", "a word where a grade is due"},
                      {"1\nana 5 5 5\n", "three of nine grades, then the end of the file"},
                      {"3\nana 0 6 9 5 5 5 5 5 5\n", "grades outside 1 to 5, and a count past the pupils"}};
            break;
    }
    // Each slot meets every form, so a data-file program with its two slots gets twice as many of
    // these cases as the others.
    for (const NumberSlot& slot : number_slots(program))
        for (const ReaderForm& form : reader_forms()) {
            FormedInput formed = formed_input(program, slot, form);
            inputs.push_back({formed.bytes, formed.exercises});
        }
    std::vector<Case> cases;
    cases.push_back(classified(
        program,
        {.id = "example", .bytes = std::string(program.example_input), .exercises = "the documented example"}));
    for (std::size_t i = 0; i < inputs.size(); ++i)
        cases.push_back(classified(
            program,
            {.id = "boundary-" + std::to_string(i + 1), .bytes = inputs[i].input, .exercises = inputs[i].exercises}));
    // A line end is added to each of these inputs below. Those for a data file already have one,
    // so they end in an empty line, which the reads pass over as white space.
    std::vector<Named> own = family_inputs(program);
    for (std::size_t i = 0; i < own.size(); ++i)
        cases.push_back(classified(
            program,
            {.id = "family-" + std::to_string(i + 1), .bytes = own[i].input + "\n", .exercises = own[i].exercises}));
    // The bytes are empty here as in the case of an empty file; only the flag tells the two apart,
    // and it also makes the class open.
    if (program.input == Input::data_file)
        cases.push_back(classified(program, {.id = "no-data-file",
                                             .bytes = "",
                                             .exercises = "no " + std::string(catalog::data_file_name) + " to read",
                                             .no_data_file = true}));
    return cases;
}

// The stream starts from the seed combined with the first number of a second generator, which
// itself starts from the name's hash plus the index. Neighbouring indices thus give unrelated
// streams. The draws must keep their number and order, or a seed noted earlier gives other inputs.
Case generated_case(const catalog::Program& program, std::uint64_t seed, int index) {
    // Each case has its own stream, so one case can be made again alone.
    Random random(seed ^ Random(name_hash(program.name) + static_cast<std::uint64_t>(index)).next());
    const auto& numbers = boundary_numbers();
    std::string input;
    Exercises exercises;
    switch (program.input) {
        case Input::nothing:
            // The input is never read here, so half of the cases leave it empty and half fill it
            // with a number to show that it makes no difference.
            if (random.one_in(2)) {
                exercises.add("no input");
            } else {
                exercises.add("input the program does not read");
                input = dress(random, program.read, some_number(random, numbers, exercises), exercises);
            }
            break;
        case Input::one_number:
            // Half of the numbers suit the family and are written plainly; the other half lie at
            // the edges of the ranges and are dressed up. Mixing both in one input would hide
            // which of them an unexpected answer comes from.
            if (random.one_in(2))
                input = family_number(program, random, exercises) + "\n";
            else
                input = dress(random, program.read, some_number(random, numbers, exercises), exercises);
            break;
        case Input::picture_size:
            // Small enough that whole pictures are compared.
            exercises.add("a picture small enough to compare whole");
            input = dress(random, program.read,
                          std::to_string(random.one_in(2) ? random.between(-3, 8) : random.between(-3, 60)), exercises);
            break;
        case Input::two_numbers:
        case Input::three_numbers: {
            // Half of the inputs come from sequence_input(), which aims at the points where the
            // sums change shape. The rest are drawn number by number, each with one chance in
            // eight to be an edge.
            if (random.one_in(2)) {
                input = sequence_input(program, random, exercises) + "\n";
                break;
            }
            exercises.add("numbers from -5 to 40");
            std::vector<std::string> values;
            int count = program.input == Input::two_numbers ? 2 : 3;
            for (int i = 0; i < count; ++i)
                values.push_back(random.one_in(8) ? some_number(random, numbers, exercises)
                                                  : std::to_string(random.between(-5, 40)));
            // Kept in a variable because it decides both the description and the separator, and a
            // second draw could contradict the first.
            bool a_line_each = random.one_in(4);
            if (a_line_each) exercises.add("a number a line");
            input = join(values, a_line_each ? "\n" : " ");
            if (random.one_in(2)) input += "\n";
            break;
        }
        case Input::table_then_block:
            // The two flags go together with the shape: rows first and a block here, columns first
            // and no block for the plain table. table_class() reads the counts in the same orders.
            input = table_input(random, false, true, exercises);
            break;
        case Input::table:
            input = table_input(random, true, false, exercises);
            break;
        case Input::data_file:
            input = grades_file(random, exercises);
            break;
    }
    // The class is worked out from the finished bytes and not from how they were drawn, so a drawn
    // input is judged in the same way as a fixed one.
    return classified(
        program,
        {.id = "generated-" + std::to_string(index), .bytes = input, .exercises = exercises.text(), .generated = true});
}

// Keeps the address of the program, which must therefore outlive the list. The fixed cases are
// built at once, the generated ones only counted. A negative count is raised to 0 before the cast,
// which would otherwise turn it into a huge size.
CaseList::CaseList(const catalog::Program& program, std::uint64_t seed, int generated)
    : program_(&program),
      seed_(seed),
      fixed_(fixed_cases(program)),
      generated_(static_cast<std::size_t>(std::max(generated, 0))) {}

// A list of one ready case, moved in; it is kept as given, so its class must already be set.
CaseList::CaseList(Case given) : fixed_{std::move(given)} {}

// Returns a copy, and a generated case is made anew on each call, the same each time since it
// depends only on the program, the seed and the index. With 50 fixed cases, index 50 is
// generated-1. The index is not checked against the size.
Case CaseList::operator[](std::size_t index) const {
    if (index < fixed_.size()) return fixed_[index];
    return generated_case(*program_, seed_, static_cast<int>(index - fixed_.size() + 1));
}

std::vector<Case> all_cases(const catalog::Program& program, std::uint64_t seed, int generated) {
    CaseList list(program, seed, generated);
    std::vector<Case> cases;
    // Holds all cases in memory at once, where the list makes the generated ones one by one; the
    // order is the same in both.
    cases.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) cases.push_back(list[i]);
    return cases;
}

}  // namespace check
