#include "shrink.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "cases.hpp"

namespace check {

namespace {

enum class Kind { blank, number, word };

struct Token {
    Kind kind;
    std::string text;
};

std::vector<Token> tokenize(const std::string& input) {
    std::vector<Token> tokens;
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < input.size();) {
        std::size_t start = i;
        Kind kind;
        if (blank(input[i])) {
            kind = Kind::blank;
            while (i < input.size() && blank(input[i])) ++i;
        } else if (digit(input[i]) ||
                   ((input[i] == '-' || input[i] == '+') && i + 1 < input.size() && digit(input[i + 1]))) {
            kind = Kind::number;
            ++i;
            while (i < input.size() && digit(input[i])) ++i;
        } else {
            kind = Kind::word;
            while (i < input.size() && !blank(input[i]) && !digit(input[i])) ++i;
        }
        tokens.push_back({kind, input.substr(start, i - start)});
    }
    return tokens;
}

std::string join(const std::vector<Token>& tokens) {
    std::string text;
    for (const Token& token : tokens) text += token.text;
    return text;
}

// Numbers of any length the shrinker moves toward a boundary, signed.
__extension__ typedef __int128 Int128;

Int128 parse(const std::string& number) {
    Int128 value = 0;
    bool negative = number[0] == '-';
    for (char c : number) {
        if (c < '0' || c > '9') continue;
        if (value > Int128(1) << 120) break;  // far beyond any boundary: keep its size
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string format(Int128 value) {
    if (value == 0) return "0";
    bool negative = value < 0;
    std::string digits;
    for (Int128 v = negative ? -value : value; v > 0; v /= 10) digits.push_back(char('0' + int(v % 10)));
    std::reverse(digits.begin(), digits.end());
    return negative ? "-" + digits : digits;
}

Int128 magnitude(Int128 value) {
    return value < 0 ? -value : value;
}

// How big an input is: its length first, then the size of its numbers.
struct Size {
    std::size_t length;
    long double numbers;
    bool operator<(const Size& other) const {
        return length != other.length ? length < other.length : numbers < other.numbers;
    }
};

Size size_of(const std::string& input) {
    Size size{input.size(), 0};
    for (const Token& token : tokenize(input))
        if (token.kind == Kind::number) size.numbers += static_cast<long double>(magnitude(parse(token.text)));
    return size;
}

// Smaller forms of one number: its plain form, 0, boundaries nearer to 0,
// then steps toward 0 that halve each time.
std::vector<std::string> smaller_numbers(const std::string& text) {
    std::vector<std::string> forms;
    Int128 value = parse(text);
    std::string plain = format(value);
    if (plain != text) forms.push_back(plain);
    if (value != 0) forms.push_back("0");
    for (const std::string& boundary : boundary_numbers()) {
        Int128 b = parse(boundary);
        if ((b < 0) == (value < 0) && magnitude(b) < magnitude(value) && b != 0) forms.push_back(boundary);
    }
    for (Int128 step = magnitude(value) / 2; step > 0; step /= 2)
        forms.push_back(format(value < 0 ? value + step : value - step));
    if (value != 0) forms.push_back(format(value < 0 ? value + 1 : value - 1));
    // Digits dropped keep what the text itself does, such as a leading 0.
    std::size_t digits = text.size() - (text[0] == '-' || text[0] == '+' ? 1 : 0);
    if (digits > 1) {
        forms.push_back(text.substr(0, text.size() - 1));
        forms.push_back(text.substr(0, text.size() - digits) + text.substr(text.size() - digits + 1));
    }
    return forms;
}

std::vector<std::string> candidates(const std::string& input) {
    std::vector<std::string> found;
    std::vector<Token> tokens = tokenize(input);
    auto blank_at = [&](std::size_t at) { return at >= tokens.size() || tokens[at].kind == Kind::blank; };
    // Replaces `count` tokens from `at` with `text`, unless taking them out
    // would join the tokens on either side into one ("29 -39" to "29-39").
    auto with = [&](std::size_t at, const std::string& text, std::size_t count = 1) {
        if (text.empty() && at > 0 && !blank_at(at - 1) && !blank_at(at + count)) return;
        std::vector<Token> changed = tokens;
        changed.erase(changed.begin() + static_cast<long>(at), changed.begin() + static_cast<long>(at + count));
        if (!text.empty()) changed.insert(changed.begin() + static_cast<long>(at), {Kind::word, text});
        found.push_back(join(changed));
    };
    // Drop a token with the blank after it, or alone.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::blank) continue;
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Kind::blank) with(i, "", 2);
        with(i, "");
    }
    // Blanks: gone where they separate nothing, else one space or newline.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::blank) continue;
        with(i, "");
        bool newline = tokens[i].text.find('\n') != std::string::npos;
        if (tokens[i].text != " ") with(i, " ");
        if (newline && tokens[i].text != "\n") with(i, "\n");
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::number) {
            for (const std::string& form : smaller_numbers(tokens[i].text)) with(i, form);
        } else if (tokens[i].kind == Kind::word && tokens[i].text.size() > 1) {
            with(i, tokens[i].text.substr(0, tokens[i].text.size() / 2));
            with(i, tokens[i].text.substr(0, 1));
            with(i, tokens[i].text.substr(1));
        }
    }
    return found;
}

// The smallest of the inputs reached one smaller form at a time, each
// taken as soon as it still fails.
std::string reduced(const std::string& input, std::vector<std::string> (*smaller_forms)(const std::string&),
                    const std::function<bool(const std::string&)>& still_fails, int budget) {
    std::string smallest = input;
    Size size = size_of(input);
    for (bool progress = true; progress && budget > 0;) {
        progress = false;
        for (const std::string& candidate : smaller_forms(smallest)) {
            Size candidate_size = size_of(candidate);
            if (!(candidate_size < size)) continue;
            if (budget-- <= 0) break;
            if (still_fails(candidate)) {
                smallest = candidate;
                size = candidate_size;
                progress = true;
                break;
            }
        }
    }
    return smallest;
}

// --- A data file shrunk by its pupils ------------------------------------

// The grade report's data file as it is laid out: a line with the count,
// then a line for each pupil, a name and its grades. Each field keeps the
// blank before it, and each line its trailing blank and line end, so that
// what is not shrunk stays byte for byte.
struct Field {
    std::string blank;
    std::string text;
};

struct Line {
    std::vector<Field> fields;
    std::string trailing;
    std::string end;  // "\n", "\r\n", or empty at the end of the file
};

struct DataFile {
    Line count;
    std::vector<Line> pupils;
};

bool numeric(const std::string& text) {
    std::size_t digit = text[0] == '-' || text[0] == '+' ? 1 : 0;
    return digit < text.size() && std::isdigit(static_cast<unsigned char>(text[digit])) != 0;
}

bool whole_number(const std::string& text) {
    if (!numeric(text)) return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

Line line_of(const std::string& text, std::string end) {
    Line line{{}, {}, std::move(end)};
    for (const Token& token : tokenize(text)) {
        if (token.kind == Kind::blank)
            line.trailing += token.text;
        else if (!line.fields.empty() && line.trailing.empty())
            line.fields.back().text += token.text;  // "12abc" is one field, as a word read takes it
        else
            line.fields.push_back({std::exchange(line.trailing, ""), token.text});
    }
    return line;
}

// The file as a count and pupils, or nothing where it is not laid out so:
// no count alone on the first line, or a line with no name.
std::optional<DataFile> data_file_of(const std::string& input) {
    std::vector<Line> lines;
    for (std::size_t at = 0; at < input.size();) {
        std::size_t newline = std::min(input.find('\n', at), input.size());
        bool ended = newline < input.size();
        std::size_t text_end = ended && newline > at && input[newline - 1] == '\r' ? newline - 1 : newline;
        std::size_t next = ended ? newline + 1 : newline;
        lines.push_back(line_of(input.substr(at, text_end - at), input.substr(text_end, next - text_end)));
        at = next;
    }
    if (lines.empty() || lines[0].fields.size() != 1 || !whole_number(lines[0].fields[0].text)) return std::nullopt;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].fields.empty()) return std::nullopt;
    return DataFile{lines[0], {lines.begin() + 1, lines.end()}};
}

std::string text_of(const DataFile& file) {
    std::string text;
    auto add = [&](const Line& line) {
        for (const Field& field : line.fields) text += field.blank + field.text;
        text += line.trailing + line.end;
    };
    add(file.count);
    for (const Line& pupil : file.pupils) add(pupil);
    return text;
}

// Smaller files of the same layout: pupils dropped with the count lowered
// to match, grades dropped from a pupil's end, names shortened (a few tries
// that shorten the file most), numbers made smaller, blanks tidied. A name
// stays first on its line and no grade takes its place.
std::vector<std::string> data_file_candidates(const std::string& input) {
    DataFile file = *data_file_of(input);
    std::vector<std::string> found;
    auto with = [&](auto change) {
        DataFile changed = file;
        change(changed);
        found.push_back(text_of(changed));
    };
    const std::string& count = file.count.fields[0].text;
    Int128 counted = parse(count);
    for (std::size_t i = 0; i < file.pupils.size(); ++i) {
        // Pupils from the i-th on, then the i-th alone; a pupil the count
        // takes in lowers it.
        auto drop = [&](std::size_t last) {
            with([&](DataFile& changed) {
                Int128 taken_in = std::clamp<Int128>(counted - Int128(i), 0, Int128(last - i));
                changed.pupils.erase(changed.pupils.begin() + long(i), changed.pupils.begin() + long(last));
                if (taken_in > 0) changed.count.fields[0].text = format(counted - taken_in);
            });
        };
        if (i + 1 < file.pupils.size()) drop(file.pupils.size());
        drop(i + 1);
    }
    for (std::size_t i = 0; i < file.pupils.size(); ++i)
        if (file.pupils[i].fields.size() > 1) with([&](DataFile& changed) { changed.pupils[i].fields.pop_back(); });
    for (std::size_t i = 0; i < file.pupils.size(); ++i) {
        const std::string& name = file.pupils[i].fields[0].text;
        if (name.size() < 2) continue;
        for (const std::string& shorter : {name.substr(0, name.size() / 2), name.substr(0, 1), name.substr(1)})
            if (numeric(shorter) == numeric(name))
                with([&](DataFile& changed) { changed.pupils[i].fields[0].text = shorter; });
    }
    for (const std::string& form : smaller_numbers(count))
        with([&](DataFile& changed) { changed.count.fields[0].text = form; });
    for (std::size_t i = 0; i < file.pupils.size(); ++i)
        for (std::size_t g = 1; g < file.pupils[i].fields.size(); ++g)
            if (whole_number(file.pupils[i].fields[g].text))
                for (const std::string& form : smaller_numbers(file.pupils[i].fields[g].text))
                    with([&](DataFile& changed) { changed.pupils[i].fields[g].text = form; });
    // Blanks: one space between fields, none before a line's first or after its last, "\n" to end a line.
    auto tidy = [&](auto line_in) {
        for (std::size_t f = 0; f < line_in(file).fields.size(); ++f) {
            const std::string& blank = line_in(file).fields[f].blank;
            if (blank != (f == 0 ? "" : " "))
                with([&](DataFile& changed) { line_in(changed).fields[f].blank = f == 0 ? "" : " "; });
        }
        if (!line_in(file).trailing.empty()) with([&](DataFile& changed) { line_in(changed).trailing.clear(); });
        if (line_in(file).end.size() > 1) with([&](DataFile& changed) { line_in(changed).end = "\n"; });
    };
    tidy([](DataFile& in) -> Line& { return in.count; });
    for (std::size_t i = 0; i < file.pupils.size(); ++i) tidy([i](DataFile& in) -> Line& { return in.pupils[i]; });
    return found;
}

}  // namespace

std::string shrink(const std::string& input, const std::function<bool(const std::string&)>& still_fails, int budget) {
    return reduced(input, candidates, still_fails, budget);
}

std::string shrink_data_file(const std::string& input, const std::function<bool(const std::string&)>& still_fails,
                             int budget) {
    if (!data_file_of(input)) return shrink(input, still_fails, budget);
    return reduced(input, data_file_candidates, still_fails, budget);
}

std::string shrink_input(const catalog::Program& program, const std::string& input,
                         const std::function<bool(const std::string&)>& still_fails, int budget) {
    if (program.input == catalog::Input::data_file) return shrink_data_file(input, still_fails, budget);
    return shrink(input, still_fails, budget);
}

}  // namespace check
