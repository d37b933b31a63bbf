/*
 * Compares pattern and text in one loop and falls back to the last star when they differ, so no
 * recursion is needed.
 */
#include "tools/tagsim/src/wildcard.h"

namespace tagsim {

namespace {
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return true;
    size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            // Lets the star take one more byte and tries again: "a*bc" on "abbc" fails at the
            // second "b", then matches with the star covering the first.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace tagsim
