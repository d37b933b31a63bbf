/*
 * Converts between seconds since 1970 and local calendar time, and reads times typed as text.
 * Decoding and formatting go through localtime_r; building and parsing end in mktime, or in timegm
 * when the text carries an offset. Built and parsed times must fit a signed 32-bit count, and
 * whatever falls outside comes back as nullopt.
 */
#include "plantlink/automation/classes/local_time.h"

#include <locale.h>
#include <time.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>

namespace plantlink::automation {

namespace {

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The user's locale (from the environment) for the lifetime of a parse.
class UserLocale {
public:
    // An empty name takes the locale from the environment. newlocale leaves the process-wide
    // locale alone, so other threads are not disturbed; if the environment names an unusable
    // locale, the C locale stands in.
    UserLocale() : locale_(newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr))) {
        if (locale_ == nullptr) locale_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }
    ~UserLocale() {
        if (locale_) freelocale(locale_);
    }
    // Each object frees its own locale handle, so a copy would free it twice.
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
    locale_t get() const { return locale_; }

private:
    locale_t locale_;
};

bool onlyBlanks(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    return *p == 0;
}

// An ISO 8601 tail after the seconds: optional fraction, then "Z" or a
// "+hh[:]mm" / "-hh[:]mm" offset. Returns the offset in seconds (nullopt:
// none given) and false when the tail is something else.
bool isoTail(const char* p, std::optional<int32_t>& offset) {
    // The fraction needs at least one digit and is then dropped: results are whole seconds.
    if (*p == '.' || *p == ',') {
        ++p;
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == 'Z' || *p == 'z') {
        offset = 0;
        return onlyBlanks(p + 1);
    }
    if (*p == '+' || *p == '-') {
        const int sign = *p == '-' ? -1 : 1;
        int hh = 0, mm = 0, used = 0;
        // %n reports how many characters were read, which enforces the full width of each form.
        // "+08:00" reads 5 after the sign and gives 28800; "+0530" fails at the colon, matches the
        // second form with 4 and gives 19800; "+5:30" is refused.
        if (std::sscanf(p + 1, "%2d:%2d%n", &hh, &mm, &used) == 2 && used == 5) {
        } else if (std::sscanf(p + 1, "%2d%2d%n", &hh, &mm, &used) == 2 && used == 4) {
        } else {
            return false;
        }
        if (hh > 23 || mm > 59) return false;
        offset = sign * (hh * 3600 + mm * 60);
        return onlyBlanks(p + 1 + used);
    }
    // No offset was given, so it stays empty and the caller reads the time as local. That differs
    // from "Z", which sets it to 0.
    return onlyBlanks(p);
}

}  // namespace

std::optional<CalendarTime> decodeLocalTime(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return std::nullopt;
    // tm counts years from 1900 and months from 0.
    return CalendarTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec};
}

std::optional<std::string> localTimeText(int64_t seconds) {
    const auto c = decodeLocalTime(seconds);
    if (!c) return std::nullopt;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c->year, c->month, c->day, c->hour,
                  c->minute, c->second);
    return std::string(buffer);
}

std::optional<int32_t> makeLocalTime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                     int64_t second) {
    const int64_t fields[] = {year - 1900, month - 1, day, hour, minute, second};
    // Checked before the casts to int, which would otherwise cut large values down to plausible
    // ones.
    for (const int64_t f : fields)
        if (f < INT_MIN || f > INT_MAX) return std::nullopt;
    tm local{};
    local.tm_year = static_cast<int>(fields[0]);
    local.tm_mon = static_cast<int>(fields[1]);
    local.tm_mday = static_cast<int>(fields[2]);
    local.tm_hour = static_cast<int>(fields[3]);
    local.tm_min = static_cast<int>(fields[4]);
    local.tm_sec = static_cast<int>(fields[5]);
    local.tm_isdst = -1;  // the platform decides daylight saving
    // mktime carries over fields outside their usual range instead of refusing them: month 13 of
    // 2024 becomes January 2025, and day 0 is the last day of the month before.
    const time_t t = mktime(&local);
    if (t == static_cast<time_t>(-1) || !fitsInt32(t)) return std::nullopt;
    return static_cast<int32_t>(t);
}

// Tries the forms in order and takes the first that matches the whole text apart from surrounding
// blanks. Once a form has matched, its result is final: a time out of range gives nullopt without
// trying the rest.
std::optional<ParsedTime> parseLocalTime(std::string_view input) {
    // strptime_l needs a NUL-terminated text, which a view does not promise.
    const std::string text(input);
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == 0) return std::nullopt;

    struct Form {
        const char* format;
        bool iso;
    };
    // Numeric forms first: they read the same in every locale.
    static constexpr Form numeric[] = {
        {"%Y-%m-%dT%H:%M:%S", true}, {"%Y-%m-%dT%H:%M", true}, {"%Y-%m-%d %H:%M:%S", true},
        {"%Y-%m-%d %H:%M", true},    {"%Y-%m-%d", false},       {"%Y/%m/%d %H:%M:%S", false},
        {"%Y/%m/%d %H:%M", false},   {"%Y/%m/%d", false},
    };
    static constexpr const char* localeForms[] = {"%c", "%x %X", "%x %H:%M", "%x", "%X"};

    UserLocale locale;
    auto finish = [&](tm& parsed, std::optional<int32_t> offset) -> std::optional<ParsedTime> {
        // A year before 1900, as in "1899-12-30", returns here with true and 0 before any
        // conversion. Other successful parses carry false and the computed seconds.
        if (parsed.tm_year + 1900 < 1900) return ParsedTime{true, 0};
        if (offset) {
            // The fields are read as UTC and the offset is then subtracted: 10:20:30+08:00 becomes
            // 02:20:30 UTC. The machine's time zone plays no part here.
            const time_t utc = timegm(&parsed);
            const int64_t t = static_cast<int64_t>(utc) - *offset;
            if (!fitsInt32(t)) return std::nullopt;
            return ParsedTime{false, static_cast<int32_t>(t)};
        }
        // -1 lets mktime work out daylight saving for the parsed date; for a time alone it also
        // replaces the flag copied from the current moment.
        parsed.tm_isdst = -1;
        const time_t t = mktime(&parsed);
        if (t == static_cast<time_t>(-1) || !fitsInt32(t)) return std::nullopt;
        return ParsedTime{false, static_cast<int32_t>(t)};
    };

    for (const Form& form : numeric) {
        tm parsed{};
        const char* end = strptime_l(s, form.format, &parsed, locale.get());
        if (end == nullptr) continue;
        std::optional<int32_t> offset;
        // ISO forms may end in a fraction or offset, the others only in blanks. This also rejects
        // a form that matches just the start: "%Y-%m-%d %H:%M" would leave ":30" of a time with
        // seconds.
        if (form.iso ? !isoTail(end, offset) : !onlyBlanks(end)) continue;
        return finish(parsed, offset);
    }
    for (const char* format : localeForms) {
        tm parsed{};
        // A time alone is today's.
        if (std::strcmp(format, "%X") == 0) {
            // strptime_l sets just the fields its format names, so the date has to be in place
            // beforehand. From a zeroed tm, the year would be 1900 and the day 0.
            const time_t now = time(nullptr);
            localtime_r(&now, &parsed);
        }
        const char* end = strptime_l(s, format, &parsed, locale.get());
        if (end == nullptr || !onlyBlanks(end)) continue;
        return finish(parsed, std::nullopt);
    }
    return std::nullopt;
}

}  // namespace plantlink::automation
