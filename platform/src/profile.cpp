/*
 * Reads single values from INI-style text files. Each query opens the file and scans it from the
 * top with nothing cached, so the next call sees a change on disk. The string and integer readers
 * share that scan, in which a file that cannot be opened looks the same as a missing key.
 */
#include "platform/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The first matching key wins, and a section that appears twice is searched in both places. An
// empty value ("key=") is a found empty string, not nullopt, so the caller's default does not
// replace it.
std::optional<std::string> lookup(std::string_view path, std::string_view section, std::string_view key) {
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) return std::nullopt;
    std::string line;
    bool inSection = false;
    const std::string_view wantedSection = trim(section);
    const std::string_view wantedKey = trim(key);
    while (std::getline(in, line)) {
        const std::string_view text = trim(line);
        if (text.empty() || text.front() == ';') continue;
        if (text.front() == '[') {
            const auto close = text.find(']');
            // Without a closing bracket the rest of the line is the name.
            const auto name = trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            inSection = equalNoCase(name, wantedSection);
            continue;
        }
        if (!inSection) continue;
        // Only the first '=' splits: "a=b=c" gives the key "a" and the value "b=c".
        const auto eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        if (!equalNoCase(trim(text.substr(0, eq)), wantedKey)) continue;
        // Blanks go before the quotes do, so blanks inside the quotes survive.
        std::string_view value = trim(text.substr(eq + 1));
        // A value in matching quotes is given without them.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace

std::string profileString(std::string_view path, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    if (auto value = lookup(path, section, key)) return *value;
    // The default is trimmed like a value from the file but keeps its quotes.
    return std::string(trim(defaultValue));
}

size_t profileString(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    const std::string value = profileString(path, section, key, defaultValue);
    // One byte is kept for the terminator: "abcdef" with size 4 is cut to "abc" and returns 3, the
    // same as an exact fit.
    const size_t n = std::min(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n;
}

int profileInt(std::string_view path, std::string_view section, std::string_view key, int defaultValue) {
    const auto value = lookup(path, section, key);
    if (!value) return defaultValue;
    // strtol stops at the first character that is no digit: "12px" gives 12, while "abc" or an
    // empty value gives 0, not defaultValue.
    return static_cast<int>(std::strtol(value->c_str(), nullptr, 10));
}

}  // namespace platform
