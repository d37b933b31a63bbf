// Local calendar time of the client's time helpers, with the platform's
// time zone and daylight-saving rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plantlink::automation {

struct CalendarTime {
    int32_t year, month, day, hour, minute, second;  // month 1-12
};

// "%04d-%02d-%02d %02d:%02d:%02d" of the local time; nullopt when the
// platform cannot convert the value.
std::optional<std::string> localTimeText(int64_t seconds);
std::optional<CalendarTime> decodeLocalTime(int64_t seconds);
// Local calendar time to seconds (out-of-range fields roll over, as
// 2024-02-30 is 2024-03-01); nullopt when impossible or outside int32.
std::optional<int32_t> makeLocalTime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                     int64_t second);
// A date-time text in ISO 8601 ("2024-03-01T08:30:00", with "Z" or an
// offset too), the common numeric forms ("2024-03-01 08:30[:00]",
// "2024/03/01 ...", a date alone), or the user's locale's own date and time
// forms. nullopt when none reads the whole text.
struct ParsedTime {
    bool beforeYear1900;
    int32_t seconds;
};
std::optional<ParsedTime> parseLocalTime(std::string_view text);

}  // namespace plantlink::automation
