/*
 * Parses the filter text into a list of comparisons and returns a function that runs a value
 * through them. The function holds its own copy of the list, so it does not depend on the text
 * after parsing. Any piece that does not fit makes the whole parse fail.
 */
#include "tools/tagsim/src/filter_expression.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace tagsim {

namespace {

struct Comparison {
    std::string op;
    double number;
    bool joinAnd;  // how it joins the result so far
};

void skipBlanks(std::string_view& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
}

// Ignores case in s, so word itself must be given in lower case. The next character must not be a
// letter or digit: "or" matches in "or <5" but not in "order".
bool startsWithWord(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
    return s.size() == word.size() || !std::isalnum(static_cast<unsigned char>(s[word.size()]));
}

}  // namespace

std::optional<SampleFilter> parseFilter(std::string_view text) {
    std::vector<Comparison> parts;
    bool joinAnd = true;
    std::string_view s = text;
    for (;;) {
        skipBlanks(s);
        // The name is optional, also after a join, so "> 10 and < 80" and "v > 10 and v < 80" mean
        // the same.
        if (startsWithWord(s, "value")) s.remove_prefix(5);
        else if (startsWithWord(s, "v")) s.remove_prefix(1);
        skipBlanks(s);
        std::string op;
        // The two-character operators come first; otherwise "<= 5" would be taken as "<" and fail
        // on "= 5" as a number.
        for (std::string_view candidate : {"<=", ">=", "==", "!=", "<>", "<", ">", "="}) {
            if (s.substr(0, candidate.size()) == candidate) {
                op = candidate;
                s.remove_prefix(candidate.size());
                break;
            }
        }
        if (op.empty()) return std::nullopt;
        skipBlanks(s);
        // strtod needs a terminated string, which a string_view does not promise, so up to 64
        // characters are copied.
        std::string digits(s.substr(0, 64));
        char* end = nullptr;
        const double number = std::strtod(digits.c_str(), &end);
        if (end == digits.c_str()) return std::nullopt;
        s.remove_prefix(static_cast<size_t>(end - digits.c_str()));
        parts.push_back({op, number, joinAnd});
        skipBlanks(s);
        // Text may end only after a number. A trailing "and" goes round again and fails for want
        // of an operator, as empty text does.
        if (s.empty()) break;
        if (startsWithWord(s, "and")) {
            s.remove_prefix(3);
            joinAnd = true;
        } else if (s.substr(0, 2) == "&&") {
            s.remove_prefix(2);
            joinAnd = true;
        } else if (startsWithWord(s, "or")) {
            s.remove_prefix(2);
            joinAnd = false;
        } else if (s.substr(0, 2) == "||") {
            s.remove_prefix(2);
            joinAnd = false;
        } else {
            return std::nullopt;
        }
    }
    return SampleFilter([parts](double v) {
        bool result = true;
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto& c = parts[i];
            bool r = false;
            if (c.op == "<") r = v < c.number;
            else if (c.op == "<=") r = v <= c.number;
            else if (c.op == ">") r = v > c.number;
            else if (c.op == ">=") r = v >= c.number;
            else if (c.op == "==" || c.op == "=") r = v == c.number;
            else r = v != c.number;
            // "And" does not bind tighter than "or": for 3, "< 5 or > 10 and > 20" is (true or
            // false) and false, so false.
            result = i == 0 ? r : (c.joinAnd ? (result && r) : (result || r));
        }
        return result;
    });
}

}  // namespace tagsim
