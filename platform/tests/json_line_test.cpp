/*
 * Pins down the exact text of the JSON output: string escaping, objects built up field by field,
 * numbers, and ISO times with their offset. The time test changes the process's TZ and puts it
 * back at the end.
 */
#include "platform/json_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(JsonLine, StringsAreEscapedAndBrokenUtf8Replaced) {
    struct Case {
        std::string_view text, json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
        {"line\nend\r\ttab", "\"line\\nend\\r\\ttab\""},
        {std::string_view("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"温度 23.5 °C", "\"温度 23.5 °C\""},
        {"\xb6\xc8", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                                  // GBK bytes of 度
        {"\xe4\xb8", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                                  // cut short
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                                  // overlong '/'
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},                  // a surrogate
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
    };
    // Broken input gets one U+FFFD (ef bf bd) for each bad byte: the two bytes e4 b8 of an
    // unfinished character give two, the surrogate's three bytes give three.
    for (const Case& c : cases) EXPECT_EQ(platform::jsonString(c.text), c.json) << c.text;
}

TEST(JsonLine, ObjectOnOneLine) {
    platform::JsonLine line;
    EXPECT_EQ(line.text(), "{}");
    // number() puts its text in without quotes, which is why it serves for true as well.
    line.add("tag", "B1.RUN").number("value", "1.5").number("ok", "true");
    EXPECT_EQ(line.text(), "{\"tag\":\"B1.RUN\",\"value\":1.5,\"ok\":true}");
}

TEST(JsonLine, NumbersAndWhatJsonHasNoNumberFor) {
    EXPECT_EQ(platform::jsonNumber(12.5), "12.5");
    EXPECT_EQ(platform::jsonNumber(-3), "-3");
    EXPECT_EQ(platform::jsonNumber(0.1), "0.1");
    EXPECT_EQ(platform::jsonNumber(__builtin_nan("")), "null");
    EXPECT_EQ(platform::jsonNumber(__builtin_inf()), "null");
    EXPECT_EQ(platform::jsonNumber(-__builtin_inf()), "null");
}

TEST(JsonLine, IsoTimesCarryTheLocalOffset) {
    const char* saved = std::getenv("TZ");
    // Copied, since the setenv calls below may invalidate the pointer; `saved` then only tells
    // whether TZ was set at all.
    const std::string before = saved ? saved : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(platform::isoTime(0), "1970-01-01T00:00:00+00:00");
    EXPECT_EQ(platform::isoTime(1798761600, 250), "2027-01-01T00:00:00.250+00:00");
    // POSIX TZ offsets count westward, so CST-8 is eight hours ahead of UTC and time 0 reads
    // 08:00.
    setenv("TZ", "CST-8", 1);
    tzset();
    EXPECT_EQ(platform::isoTime(0, 5), "1970-01-01T08:00:00.005+08:00");
    setenv("TZ", "<-0330>3:30", 1);
    tzset();
    // Three and a half hours behind UTC, time 0 falls on the evening before, at 20:30.
    EXPECT_EQ(platform::isoTime(0), "1969-12-31T20:30:00-03:30");
    if (saved) setenv("TZ", before.c_str(), 1); else unsetenv("TZ");
    tzset();
}

}  // namespace
