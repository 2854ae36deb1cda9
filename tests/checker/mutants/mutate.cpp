// mutate OUT_DIR TABLE SOURCE...: writes a mutant schema of each SOURCE into
// OUT_DIR under its own name, and TABLE, one line per mutant:
// "id<TAB>file<TAB>line<TAB>original<TAB>replacement".
//
// Every mutation point becomes a switch of schema.hpp that takes the
// original way unless the run chose that point's mutant: one compile holds
// every mutant. Points are found in the text as clang-format lays it out: a
// binary operator stands between single spaces, where a template's angle
// brackets and a pointer's star never do; a prefix ++ or -- stands before a
// name; a number literal stands alone. What must be known while compiling
// (array bounds, template arguments, constants, the choice of a member's way)
// is left as it is, since a switch decided at run time cannot stand there.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each operator and the one it is changed to.
const std::map<std::string, std::string> operator_changes = {
    {"+", "-"},  {"-", "+"},   {"*", "/"},   {"/", "*"},   {"%", "/"},   {"<", "<="},  {"<=", "<"},  {">", ">="},
    {">=", ">"}, {"==", "!="}, {"!=", "=="}, {"+=", "-="}, {"-=", "+="}, {"*=", "/="}, {"/=", "*="}, {"%=", "/="},
};

// Whether `line` declares a constant: "constexpr" or "constinit", then an
// initialiser before any parenthesis (a function's is no constant).
bool declares_constant(const std::string& line) {
    for (const char* word : {"constexpr", "constinit"}) {
        std::size_t at = line.find(word);
        if (at == std::string::npos) continue;
        std::size_t assigned = line.find('=', at), called = line.find('(', at);
        if (assigned != std::string::npos && assigned < called) return true;
    }
    return false;
}

// Lines whose values are needed while compiling, or that choose a member's way.
bool compile_time_line(const std::string& line) {
    for (const char* marker : {"if constexpr", "way_among", "template", "using ", "static_assert"})
        if (line.find(marker) != std::string::npos) return true;
    return declares_constant(line);
}

bool name_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

struct Mutant {
    int id;
    int line;
    std::string original, replacement;
};

// The literal's other values: 0 and 1 swapped, any other one up and down by one.
std::vector<std::string> changed_literals(const std::string& literal) {
    if (literal.find('.') != std::string::npos) {
        double value = std::stod(literal);
        auto text = [](double v) {
            std::ostringstream out;
            out.precision(17);
            out << v;
            std::string s = out.str();
            return s.find('.') == std::string::npos && s.find('e') == std::string::npos ? s + ".0" : s;
        };
        return {text(value - 1), text(value + 1)};
    }
    std::string digits, suffix;
    for (char c : literal) (std::isdigit(static_cast<unsigned char>(c)) ? digits : suffix) += c;
    unsigned long long value = std::stoull(digits);
    if (value == 0) return {"1" + suffix};
    if (value == 1) return {"0" + suffix, "2" + suffix};
    return {std::to_string(value - 1) + suffix, std::to_string(value + 1) + suffix};
}

class Schema {
public:
    explicit Schema(int& next_id) : next_id_(next_id) {}

    // One line of code, with the comments and string literals already marked
    // off by `code` (true where a character is code).
    std::string line(const std::string& text, const std::vector<bool>& code, int number) {
        const std::size_t first = text.find_first_not_of(' ');
        if (compile_time_line(text) || (first != std::string::npos && text[first] == '#')) return text;
        std::string out;
        for (std::size_t i = 0; i < text.size();) {
            if (!code[i]) {
                out += text[i++];
                continue;
            }
            if (std::size_t length = binary_operator(text, code, i)) {
                std::string op = text.substr(i, length);
                int id = add(number, op, operator_changes.at(op));
                std::string tag = "::mutant::Tag<" + std::to_string(id) + ">{}";
                // "a += b" becomes "a += Tag{} += b" (right to left); "a < b"
                // becomes "a < Tag{} < b" (left to right): the operands
                // group as they did.
                out += op + " " + tag + " " + op;
                i += length;
                continue;
            }
            if ((text.compare(i, 2, "++") == 0 || text.compare(i, 2, "--") == 0) && i + 2 < text.size() &&
                (std::isalpha(static_cast<unsigned char>(text[i + 2])) || text[i + 2] == '_') &&
                (i == 0 || !name_character(text[i - 1]))) {
                std::size_t end = i + 2;
                while (end < text.size() && name_character(text[end])) ++end;
                std::string op = text.substr(i, 2);
                std::string name = text.substr(i + 2, end - i - 2);
                int id = add(number, op + name, (op == "++" ? "--" : "++") + name);
                out += "::mutant::step<" + std::to_string(id) + ">(" + name + (op == "++" ? ", 1)" : ", -1)");
                i = end;
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(text[i])) && (i == 0 || !name_character(text[i - 1]))) {
                std::size_t end = i;
                while (end < text.size() && (name_character(text[end]) || text[end] == '.' || text[end] == '\'')) ++end;
                std::string literal = text.substr(i, end - i);
                bool bound = i > 0 && text[i - 1] == '[' && end < text.size() && text[end] == ']';
                bool template_argument = (end < text.size() && text[end] == '>') || (i > 0 && text[i - 1] == '<');
                if (bound || template_argument || literal.find('\'') != std::string::npos ||
                    literal.find_first_of("xX") != std::string::npos) {
                    out += literal;
                } else {
                    std::vector<std::string> others = changed_literals(literal);
                    int first = 0;
                    for (const std::string& other : others) {
                        int id = add(number, literal, other);
                        if (first == 0) first = id;
                    }
                    out += "::mutant::constant<" + std::to_string(first) + ">(" + literal;
                    for (const std::string& other : others) out += ", " + other;
                    out += ")";
                }
                i = end;
                continue;
            }
            out += text[i++];
        }
        return out;
    }

    const std::vector<Mutant>& mutants() const { return mutants_; }

private:
    // The length of a binary operator at `i`, standing between single spaces; 0 if none.
    static std::size_t binary_operator(const std::string& text, const std::vector<bool>& code, std::size_t i) {
        if (i == 0 || text[i - 1] != ' ' || (i >= 2 && text[i - 2] == ' ')) return 0;
        for (std::size_t length : {2u, 1u}) {
            if (i + length >= text.size() || text[i + length] != ' ') continue;
            std::string op = text.substr(i, length);
            if (operator_changes.count(op) && code[i] && code[i + length - 1]) return length;
        }
        return 0;
    }

    int add(int line, std::string original, std::string replacement) {
        mutants_.push_back({next_id_, line, std::move(original), std::move(replacement)});
        return next_id_++;
    }

    int& next_id_;
    std::vector<Mutant> mutants_;
};

// Which characters of `source` are code: not in a comment, a string or a character literal.
std::vector<bool> code_characters(const std::string& source) {
    std::vector<bool> code(source.size(), true);
    for (std::size_t i = 0; i < source.size();) {
        auto mark_to = [&](std::size_t end) {
            for (; i < end && i < source.size(); ++i) code[i] = false;
        };
        if (source.compare(i, 2, "//") == 0) {
            mark_to(source.find('\n', i));
        } else if (source.compare(i, 2, "/*") == 0) {
            mark_to(source.find("*/", i) + 2);
        } else if (source[i] == '"' ||
                   (source[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(source[i - 1]))))) {
            char quote = source[i];
            std::size_t end = i + 1;
            while (end < source.size() && source[end] != quote) end += source[end] == '\\' ? 2 : 1;
            mark_to(end + 1);
        } else {
            ++i;
        }
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: mutate OUT_DIR TABLE SOURCE...\n";
        return 64;
    }
    const std::string out_dir = argv[1];
    std::ofstream table(argv[2]);
    int next_id = 1;
    for (int a = 3; a < argc; ++a) {
        const std::string path = argv[a];
        std::ifstream in(path);
        if (!in) {
            std::cerr << "mutate: cannot read " << path << "\n";
            return 66;
        }
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string source = whole.str();
        const std::vector<bool> code = code_characters(source);
        const std::string name = path.substr(path.find_last_of('/') + 1);
        // The file as the table names it: its group's folder and its name.
        const std::size_t group = path.find_last_of('/', path.find_last_of('/') - 1);
        const std::string shown = path.substr(group + 1);

        Schema schema(next_id);
        std::ostringstream out;
        out << "#include \"schema.hpp\"\n";
        int number = 0;
        for (std::size_t begin = 0; begin < source.size();) {
            std::size_t end = source.find('\n', begin);
            if (end == std::string::npos) end = source.size();
            ++number;
            std::vector<bool> line_code(code.begin() + static_cast<long>(begin), code.begin() + static_cast<long>(end));
            out << schema.line(source.substr(begin, end - begin), line_code, number) << "\n";
            begin = end + 1;
        }
        std::ofstream(out_dir + "/" + name) << out.str();
        for (const Mutant& m : schema.mutants())
            table << m.id << '\t' << shown << '\t' << m.line << '\t' << m.original << '\t' << m.replacement << '\n';
    }
    return table ? 0 : 74;
}
