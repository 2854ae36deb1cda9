/*
 * Builds the list of inputs a program is run on, as text in the shape its catalog entry names.
 * fixed_cases() picks a hand-written list by program.input and puts the program's own example in
 * front of it; generated_case() draws one input from a random stream that depends on the seed, the
 * program's name and the index. all_cases() joins the two, fixed cases first. The helpers draw
 * from the stream passed to them, so the number and order of their draws decide which inputs a
 * seed gives.
 */
#include "cases.hpp"

#include <random>

namespace check {

namespace {

using catalog::Input;

// The lengths one to six give four numbers each: at nines = "99" the loop adds 99, -99, 100 and
// -100. With 0, 1, -1 and the seven large numbers the list has 34 entries.
std::vector<std::string> make_boundary_numbers() {
    std::vector<std::string> numbers = {"0", "1", "-1"};
    for (std::string nines = "9"; nines.size() <= 6; nines += '9') {
        std::string power = "1" + std::string(nines.size(), '0');
        for (const std::string& n : {nines, power}) {
            numbers.push_back(n);
            numbers.push_back("-" + n);
        }
    }
    // The last two have 30 digits and do not fit 64 bits, so code that converts an entry has to
    // look at its length first, as some_number() does.
    for (const char* n : {"2147483647", "-2147483648", "2147483648", "4294967295", "4294967296",
                          "123456789012345678901234567890", "-123456789012345678901234567890"})
        numbers.push_back(n);
    return numbers;
}

// The same number written as the reads may meet it, and what surrounds it.
const std::vector<std::string> dressed_inputs = {
    "",         "\n",        "   \t \n",  "0042\n",   "+42\n",       "-0\n",     "0x10\n",
    "0X1A\n",   "08\n",      "010\n",     " \t 1234", "1234\r\n",    "12 34\n",  "abc\n",
    "12abc\n",  "+\n",       "-\n",       "x1234\n",  "1234 5678\n", "\r\n1234", "\x01\xff",
    "0x2710\n", "00001000\n"};

std::string join(const std::vector<std::string>& numbers, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? separator : "") + numbers[i];
    return text;
}

// Either count may be 0 or -1, and then no table values follow the first line. With columns_first
// the counts change places in the text only; the values are still written row by row.
std::string table_input(std::mt19937_64& random, bool columns_first, bool block) {
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int rows = pick(-1, 6), columns = pick(-1, 6);
    // One table in ten gets 95 to 102 rows, but the loop below writes at most 8 of them, so such a
    // table has fewer values than its counts promise when it has columns.
    if (pick(0, 9) == 0) rows = pick(95, 102);
    std::string text = columns_first ? std::to_string(columns) + " " + std::to_string(rows)
                                     : std::to_string(rows) + " " + std::to_string(columns);
    text += "\n";
    for (int r = 0; r < std::min(rows, 8); ++r) {
        for (int c = 0; c < std::max(columns, 0); ++c)
            text += std::to_string(pick(-50, 99)) + (c + 1 < columns ? " " : "");
        text += "\n";
    }
    // rows and columns are at least -1, so both upper bounds are at least 0 and the ranges are
    // valid. A table of 2 by 3 gets a block of -1 to 3 rows and -1 to 4 columns, so some blocks
    // reach past it.
    if (block) text += std::to_string(pick(-1, rows + 1)) + " " + std::to_string(pick(-1, columns + 1));
    return text;
}

std::string grades_file(std::mt19937_64& random) {
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int count = pick(0, 6);
    // There may be up to two entries fewer or more than the count says; max() keeps a count of 0
    // or 1 from giving a negative number of them.
    int entries = std::max(0, count + pick(-2, 2));
    std::string text = std::to_string(count) + "\n";
    for (int e = 0; e < entries; ++e) {
        int length = pick(0, 9) == 0 ? pick(20, 60) : pick(1, 8);
        std::string name;
        for (int i = 0; i < length; ++i) name += static_cast<char>('a' + pick(0, 25));
        text += name;
        for (int g = 0; g < 9; ++g) {
            // Of 20 equal draws one gives a word, one a number from -9 to 99, ten a 4 or a 5, and
            // eight a grade from 1 to 5.
            int kind = pick(0, 19);
            if (kind == 0) text += " x";
            else if (kind == 1) text += " " + std::to_string(pick(-9, 99));
            else text += " " + std::to_string(kind < 12 ? pick(4, 5) : pick(1, 5));
        }
        text += "\n";
    }
    return text;
}

std::string some_number(std::mt19937_64& random, const std::vector<std::string>& boundaries) {
    auto pick = [&](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    // Faults live at the boundaries: a third of the numbers are one, or next to one.
    int kind = static_cast<int>(pick(0, 9));
    // The list must not be empty, or the range runs from 0 to -1 and holds no index.
    auto boundary = [&] { return boundaries[static_cast<std::size_t>(pick(0, boundaries.size() - 1))]; };
    if (kind < 2) return boundary();
    if (kind == 2) {
        std::string b = boundary();
        // The longest boundary that std::stoll can take here is -2147483648, 11 characters. The
        // 30-digit ones go out unchanged, since std::stoll throws on them.
        if (b.size() > 11) return b;
        return std::to_string(std::stoll(b) + pick(-2, 2));
    }
    // The size is drawn before the value, so that small numbers are not rare: a draw of 3 makes
    // magnitude 1000 and the value 0 to 999.
    long long magnitude = 1;
    for (long long digits = pick(1, 7); digits > 0; --digits) magnitude *= 10;
    long long value = pick(0, magnitude - 1);
    if (kind == 9) value = -value;
    return std::to_string(value);
}

// A number in the clothes a person or a file might give it.
std::string dress(std::mt19937_64& random, const std::string& number) {
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::string text;
    if (pick(0, 4) == 0) text += std::string(static_cast<std::size_t>(pick(1, 3)), pick(0, 1) ? ' ' : '\t');
    // The sign is split off so that the extra zeros land between it and the digits: -42 becomes
    // -0042, not 00-42.
    bool negative = number[0] == '-';
    text += negative ? "-" : pick(0, 9) == 0 ? "+" : "";
    if (pick(0, 9) == 0) text += "00";
    text += negative ? number.substr(1) : number;
    // Of ten draws 0 adds a word, 1 a CR LF and 2 to 6 a line feed; 7 to 9 leave the input without
    // a line end.
    int after = pick(0, 9);
    if (after == 0) text += " junk";
    else if (after == 1) text += "\r\n";
    else if (after < 7) text += "\n";
    return text;
}

}  // namespace

const std::vector<std::string>& boundary_numbers() {
    // Built once, on the first call; the reference stays good until the program ends.
    static const std::vector<std::string> numbers = make_boundary_numbers();
    return numbers;
}

std::vector<Case> fixed_cases(const catalog::Program& program) {
    std::vector<std::string> inputs;
    const auto& numbers = boundary_numbers();
    switch (program.input) {
        case Input::nothing:
            inputs = {"", "1234\n"};
            break;
        case Input::one_number:
            for (const std::string& n : numbers) inputs.push_back(n + "\n");
            inputs.insert(inputs.end(), dressed_inputs.begin(), dressed_inputs.end());
            break;
        case Input::picture_size:
            for (const char* n : {"0", "1", "2", "-1", "-2147483648", "10", "40", "0x5", "08", "",
                                  "abc", "7\r\n", " \t 3 4"})
                inputs.push_back(n);
            // Large pictures are compared up to the output limit.
            for (const char* n : {"100000", "2147483647"}) inputs.push_back(n);
            break;
        case Input::two_numbers:
        case Input::three_numbers: {
            // Both shapes share the list. Each edge number goes first and then second, with small
            // fillers: -1 gives "-1 1 1" and "1 -1 2" where three numbers are read.
            bool three = program.input == Input::three_numbers;
            for (const char* n : {"0", "1", "-1", "2", "9", "10", "99", "100", "1000", "2147483647",
                                  "-2147483648", "4294967296"}) {
                inputs.push_back(three ? std::string(n) + " 1 1\n" : std::string(n) + " 1\n");
                inputs.push_back(three ? "1 " + std::string(n) + " 2\n" : "1 " + std::string(n) + "\n");
            }
            for (const char* text : {"", "5", "5\n", "5 x 2", "3\r\n2\r\n", "+3 -2 +1", "3 2 1 0 9",
                                     "0x3 2 1", "\t3\n\n2\n1"})
                inputs.push_back(text);
            break;
        }
        case Input::table_then_block:
        case Input::table: {
            // Where a block is read, a block of 1 by 1 is appended to each shape: "0 0" becomes "0
            // 0 1 1", a block larger than its table.
            bool block = program.input == Input::table_then_block;
            for (const char* shape : {"0 0", "1 1\n7", "2 2\n1 2\n3 4", "100 1", "101 1", "1 100",
                                      "-1 2", "2 -1", "", "2 2\n1 x 3 4", "2 2\r\n1 2\r\n3 4\r\n"})
                inputs.push_back(std::string(shape) + (block ? " 1 1" : ""));
            break;
        }
        case Input::data_file:
            for (const char* file :
                 {"0\n", "", "1\nana 5 5 5 5 5 5 5 5 5\n", "1\nana 1 1 1 1 1 1 1 1 1\n",
                  "2\nana 5 5 5 5 5 5 5 5 5\n", "1\nana 5 5 5 5 5 5 5 5 5\nbora 1 1 1 1 1 1 1 1 1\n",
                  "1\nana 5 4 5 4 5 4 5 4 5\n", "1\nana 4 5 4 5 4 5 4 5 4\n", "-1\n", "x\n",
                  "2\r\nana 5 5 5 5 5 5 5 5 5\r\nbora 1 5 5 5 5 5 5 5 5\r\n",
                  "1\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                  " 5 5 5 5 5 5 5 5 5\n",
                  "1\nana 5 5 x 5 5 5 5 5 5\n", "1\nana 5 5 5\n", "3\nana 0 6 9 5 5 5 5 5 5\n"})
                inputs.push_back(file);
            break;
    }
    std::vector<Case> cases;
    cases.push_back({.id = "example", .input = std::string(program.example_input)});
    // The id is the position in the list, so an entry put in the middle renumbers those after it.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        cases.push_back({.id = "boundary-" + std::to_string(i + 1), .input = inputs[i]});
    if (program.input == Input::data_file)
        cases.push_back({.id = "no-data-file", .input = "", .no_data_file = true});
    return cases;
}

Case generated_case(const catalog::Program& program, std::uint64_t seed, int index) {
    // Each case has its own stream, so one case can be made again alone.
    std::seed_seq sequence{seed, std::hash<std::string_view>{}(program.name),
                           static_cast<std::uint64_t>(index)};
    // seed_seq keeps the low 32 bits of each value, so seeds that differ only above them give the
    // same stream. How a distribution turns the stream into numbers is left to the standard
    // library, so a seed is sure to repeat its inputs only with the same library.
    std::mt19937_64 random(sequence);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto& numbers = boundary_numbers();
    std::string input;
    switch (program.input) {
        case Input::nothing: input = pick(0, 1) ? "" : dress(random, some_number(random, numbers)); break;
        case Input::one_number: input = dress(random, some_number(random, numbers)); break;
        case Input::picture_size:
            // Small enough that whole pictures are compared.
            input = dress(random, std::to_string(pick(-3, 60)));
            break;
        case Input::two_numbers:
        case Input::three_numbers: {
            std::vector<std::string> values;
            // Each value has one chance in eight to come from some_number(); the others lie from
            // -5 to 40.
            int count = program.input == Input::two_numbers ? 2 : 3;
            for (int i = 0; i < count; ++i)
                values.push_back(pick(0, 7) ? std::to_string(pick(-5, 40)) : some_number(random, numbers));
            input = join(values, pick(0, 3) ? " " : "\n") + (pick(0, 1) ? "\n" : "");
            break;
        }
        case Input::table_then_block: input = table_input(random, false, true); break;
        case Input::table: input = table_input(random, true, false); break;
        case Input::data_file: input = grades_file(random); break;
    }
    return {.id = "generated-" + std::to_string(index), .input = input, .generated = true};
}

std::vector<Case> all_cases(const catalog::Program& program, std::uint64_t seed, int generated) {
    std::vector<Case> cases = fixed_cases(program);
    // Indices start at 1, as the ids do; a count of 0 or less adds no generated case.
    for (int i = 1; i <= generated; ++i) cases.push_back(generated_case(program, seed, i));
    return cases;
}

}  // namespace check
