/*
 * Searches greedily for a small input that still fails. The text is split into blanks, numbers and
 * words, and each edit of a token is joined back into a whole input. Of these candidates, only
 * those strictly smaller, by length and then by the sum of their numbers, reach the caller's test.
 * The first that still fails becomes the new start and is split and edited afresh, until a round
 * brings nothing or the budget is spent.
 */
#include "shrink.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cases.hpp"

namespace check {

namespace {

enum class Kind { blank, number, word };

struct Token {
    Kind kind;
    std::string text;
};

// Every byte lands in exactly one token, so join() gives the input back. A sign belongs to a
// number only where a token starts and a digit follows: "12-5" is 12 and -5, but "a-5" is the word
// "a-" and 5.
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
        // At most 2^120 goes on to the multiplication, so ten times it plus a digit still fits,
        // and so does its negation. The digits left are dropped.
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
    // Enough numbers near parse()'s limit would overflow a sum in Int128; here they only round.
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
    // For 100 the steps 50, 25, 12, 6, 3 and 1 give 50, 75, 88, 94, 97 and 99: the longest jumps
    // come first.
    for (Int128 step = magnitude(value) / 2; step > 0; step /= 2)
        forms.push_back(format(value < 0 ? value + step : value - step));
    if (value != 0) forms.push_back(format(value < 0 ? value + 1 : value - 1));
    // Digits dropped keep what the text itself does, such as a leading 0.
    std::size_t digits = text.size() - (text[0] == '-' || text[0] == '+' ? 1 : 0);
    // With a single digit, either cut would leave nothing or a bare sign. "-012" gives "-01" and
    // "-12".
    if (digits > 1) {
        forms.push_back(text.substr(0, text.size() - 1));
        forms.push_back(text.substr(0, text.size() - digits) + text.substr(text.size() - digits + 1));
    }
    return forms;
}

// The order counts, as shrink() takes the first candidate that fails: whole tokens go before
// blanks are tidied and tokens shortened.
std::vector<std::string> candidates(const std::string& input) {
    std::vector<std::string> found;
    std::vector<Token> tokens = tokenize(input);
    auto blank_at = [&](std::size_t at) { return at >= tokens.size() || tokens[at].kind == Kind::blank; };
    // Replaces `count` tokens from `at` with `text`, unless taking them out
    // would join the tokens on either side into one ("29 -39" to "29-39").
    auto with = [&](std::size_t at, const std::string& text, std::size_t count = 1) {
        // Either end of the input counts as a blank. In "5-3 2", taking out "-3" with its blank
        // would give "52" and is refused; "-3" alone goes, leaving "5 2".
        if (text.empty() && at > 0 && !blank_at(at - 1) && !blank_at(at + count)) return;
        std::vector<Token> changed = tokens;
        changed.erase(changed.begin() + static_cast<long>(at), changed.begin() + static_cast<long>(at + count));
        // The kind does not matter here, since join() reads only the text.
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
            // "hello" gives "he", "h" and "ello".
            with(i, tokens[i].text.substr(0, tokens[i].text.size() / 2));
            with(i, tokens[i].text.substr(0, 1));
            with(i, tokens[i].text.substr(1));
        }
    }
    return found;
}

}  // namespace

// Returns `input` unchanged when no smaller candidate fails or `budget` is not positive; `input`
// itself is never tested.
std::string shrink(const std::string& input, const std::function<bool(const std::string&)>& still_fails, int budget) {
    std::string smallest = input;
    Size size = size_of(input);
    for (bool progress = true; progress && budget > 0;) {
        progress = false;
        for (const std::string& candidate : candidates(smallest)) {
            Size candidate_size = size_of(candidate);
            // A tie is no progress: a lone newline turned into a space has the same size and is
            // not tried.
            if (!(candidate_size < size)) continue;
            // Counted only here, so candidates that are not smaller cost nothing. Once it runs
            // out, `progress` is still false and the outer loop ends too.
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

}  // namespace check
