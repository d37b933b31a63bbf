/*
 * Converts between the user's time text and 32-bit seconds since 1970. parseTime tries "now", a
 * distance with a unit, a bare number and then a calendar date, and each result passes through
 * fits, which refuses what lies outside 0 to 2147483647. Calendar dates and formatTime both go
 * through the process's local time zone.
 */
#include "tools/qvt/src/time_text.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace qvt {

namespace {

std::optional<int64_t> number(std::string_view s) {
    // Twelve digits at most keep v, and later its product with 86400, far inside int64_t.
    if (s.empty() || s.size() > 12) return std::nullopt;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::optional<int32_t> fits(int64_t v) {
    if (v < 0 || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(v);
}

}  // namespace

std::optional<int32_t> parseTime(std::string_view text, int64_t now) {
    if (text == "now") return fits(now);
    if (text.size() >= 3 && text[0] == '-') {
        // Cuts off the sign and the unit: "-15m" gives 15, and with now = 1700000000 the result is
        // 1700000000 - 15 * 60 = 1699999100.
        const auto n = number(text.substr(1, text.size() - 2));
        if (!n) return std::nullopt;
        int64_t unit = 0;
        switch (text.back()) {
        case 's': unit = 1; break;
        case 'm': unit = 60; break;
        case 'h': unit = 3600; break;
        case 'd': unit = 86400; break;
        default: return std::nullopt;
        }
        return fits(now - *n * unit);
    }
    if (const auto n = number(text)) return fits(*n);

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char end = 0;
    const std::string s(text);
    const int got = std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                                &end);
    // An hour without minutes gives 4, and a character left over after the seconds gives 7; both
    // are refused.
    if (!(got == 3 || got == 5 || got == 6)) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || year < 1970)
        return std::nullopt;
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Negative lets mktime find out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const time_t t = std::mktime(&local);
    // mktime moves an impossible date on instead of failing: 2023-02-30 becomes March 2, so the
    // changed day gives it away.
    if (t == static_cast<time_t>(-1) || local.tm_mday != day) return std::nullopt;
    return fits(static_cast<int64_t>(t));
}

std::string formatTime(int32_t seconds) {
    if (seconds <= 0) return "-";
    const time_t t = seconds;
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return "-";
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

}  // namespace qvt
