// A record's bytes are those the first composition of records wrote: its
// std::string appends and the C library's conversions are kept here as the
// reference, and the composition in place must match them byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "journal/src/log_record.h"
#include "journal/tests/log_fixture.h"
#include "platform/testing/scoped_environment.h"

namespace {

namespace reference {

const char* levelText(int32_t level) {
    switch (level) {
    case 1: return "[INFO]";
    case 2: return "[ERROR]";
    case 3: return "[DEBUG]";
    default: return "";
    }
}

void appendHeaderTail(std::string& out, const char* tagOrTitle, int32_t level, const char* file,
                      const char* function, int32_t line) {
    if (tagOrTitle != nullptr) out.append("[").append(tagOrTitle).append("] ");
    out.append(levelText(level)).append(" ");
    if (file != nullptr) out.append("FILE: ").append(file).append(" ");
    if (function != nullptr) out.append("FUNC: ").append(function).append(" ");
    if (line != 0) out.append("LINE: ").append(std::to_string(line)).append(" ");
}

void appendHexBytes(std::string& out, const std::vector<uint8_t>& bytes) {
    char piece[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(piece, sizeof piece, (i + 1) % 32 == 0 ? "%02X\r\n" : "%02X ", bytes[i]);
        out += piece;
    }
}

std::string stamp(uint32_t threadId, const timespec& now) {
    std::tm parts{};
    ::localtime_r(&now.tv_sec, &parts);
    char text[80];
    std::snprintf(text, sizeof text, "0x%x %i-%02i-%02i %02i:%02i:%02i.%03u ", threadId, parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<unsigned>(now.tv_nsec / 1000000));
    return text;
}

}  // namespace reference

constexpr char kUntouched = '#';

// The header after the stamp, for every combination of present, absent,
// empty and long parts, levels in and out of range and extreme lines.
TEST(RecordBytes, HeaderTailAsTheReferenceWritesIt) {
    const std::string longTag(300, 't'), longFile(5000, 'f');
    const char* tags[] = {nullptr, "", "BENCH", longTag.c_str()};
    const int32_t levels[] = {0, 1, 2, 3, 4, -1};
    const char* files[] = {nullptr, "", "a.c", longFile.c_str()};
    const char* functions[] = {nullptr, "", "DllMain"};
    const int32_t lines[] = {0, 1, -5, 42, INT_MAX, INT_MIN};
    for (const char* tag : tags)
        for (const int32_t level : levels)
            for (const char* file : files)
                for (const char* function : functions)
                    for (const int32_t line : lines) {
                        std::string expected;
                        reference::appendHeaderTail(expected, tag, level, file, function, line);
                        const journal::HeaderTail header(journal::optionalText(tag), level, journal::optionalText(file),
                                                         journal::optionalText(function), line);
                        ASSERT_EQ(header.size(), expected.size()) << expected;
                        std::string area(header.size() + 8, kUntouched);
                        const char* end = header.writeTo(area.data());
                        ASSERT_EQ(static_cast<size_t>(end - area.data()), expected.size());
                        EXPECT_EQ(area, expected + std::string(8, kUntouched));
                    }
}

// Hex text of 0, 1, 31, 32, 33 ... bytes up to many rows; past its end at
// most the one byte it announces is written.
TEST(RecordBytes, HexDumpsAsTheReferenceWritesThem) {
    for (const size_t count : {0, 1, 2, 31, 32, 33, 63, 64, 65, 1000, 65543}) {
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 151 + i / 256);
        std::string expected;
        reference::appendHexBytes(expected, bytes);
        ASSERT_EQ(journal::hexSize(count), expected.size()) << count;
        std::string area(expected.size() + 1 + 8, kUntouched);
        const char* end = journal::writeHexBytes(area.data(), bytes);
        ASSERT_EQ(static_cast<size_t>(end - area.data()), expected.size()) << count;
        EXPECT_EQ(area.substr(0, expected.size()), expected) << count;
        EXPECT_EQ(area.substr(expected.size() + 1), std::string(8, kUntouched)) << count;
    }
}

// The stamp in local time, written by one writer through a sequence of
// instants that crosses every boundary of the cached second's text: second,
// minute, hour, day, month, a leap day, the year, both changes of daylight
// saving time (and the hour that comes twice), years of 3 and 5 digits.
TEST(RecordBytes, StampAsTheReferenceWritesItAcrossBoundaries) {
    {
        // Central European time, spelled out so that no time zone file is needed.
        const platform::testing::ScopedEnvironment zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
        const auto at = [](int year, int month, int day, int hour, int minute, int second) {
            std::tm utc{};
            utc.tm_year = year - 1900;
            utc.tm_mon = month - 1;
            utc.tm_mday = day;
            utc.tm_hour = hour;
            utc.tm_min = minute;
            utc.tm_sec = second;
            return ::timegm(&utc);
        };
        std::vector<timespec> instants;
        const auto around = [&](time_t second) {
            for (const time_t s : {second - 1, second - 1, second, second, second + 1})
                for (const long ms : {0L, 1L, 999L}) instants.push_back({s, ms * 1000000 + 123456});
        };
        around(at(2026, 12, 31, 8, 30, 59));   // a second
        around(at(2026, 12, 31, 8, 31, 0));    // a minute
        around(at(2026, 12, 31, 9, 0, 0));     // an hour
        around(at(2026, 12, 31, 23, 0, 0));    // the year, in local time
        around(at(2027, 1, 31, 23, 0, 0));     // a month
        around(at(2028, 2, 28, 23, 0, 0));     // the leap day
        around(at(2028, 2, 29, 23, 0, 0));
        around(at(2027, 3, 28, 1, 0, 0));      // 02:00 becomes 03:00
        around(at(2027, 10, 31, 0, 30, 0));    // 02:30 summer time ...
        around(at(2027, 10, 31, 1, 30, 0));    // ... and 02:30 winter time
        around(at(999, 6, 1, 12, 0, 0));       // a year of 3 digits
        around(at(10000, 6, 1, 12, 0, 0));     // and of 5
        journal::StampWriter writer;
        const uint32_t threads[] = {1, 0xabc, 0xffffffff};
        size_t n = 0;
        for (const timespec& now : instants) {
            const uint32_t thread = threads[n++ % 3];
            char room[journal::kStampRoom];
            char* const end = room + sizeof room;
            char* const start = writer.writeBefore(end, thread, now);
            EXPECT_EQ(std::string(start, end), reference::stamp(thread, now)) << now.tv_sec;
        }
    }
    ::tzset();  // the zone the variable now names again
}

// Whole records through the library, at the sizes where buffers end: a
// header of thousands of characters before a message of the most characters
// allowed, a UTF-16 message whose GBK text is longer than that, a dump
// longer than the mebibyte a thread's buffer is kept at, and a short record
// after it (composed once that buffer has been let go).
TEST_F(LogTest, LongRecordsAreComposedAsTheReferenceComposesThem) {
    const std::string file = path("long-records.log");
    const std::string longFile(5000, 'f'), longFunction(3000, 'g'), message(4095, 'm');
    ASSERT_EQ(log_->open(3, file.c_str(), "TAG"), 0);
    log_->print(2, longFile.c_str(), longFunction.c_str(), 77, "%s", message.c_str());
    std::string expected;
    reference::appendHeaderTail(expected, "TAG", 2, longFile.c_str(), longFunction.c_str(), 77);
    expected += message + "\r\n";
    const std::string printed = read(file);
    EXPECT_EQ(LogTest::withoutStamp(printed), expected);

    const std::u16string wide(3000, u'\u4e2d');  // 中: two GBK bytes each
    log_->printW(1, nullptr, nullptr, 0, u"%s", wide.c_str());
    std::string gbk;
    for (size_t i = 0; i < wide.size(); ++i) gbk += "\xD6\xD0";
    const std::string widePrinted = read(file).substr(printed.size());
    EXPECT_EQ(LogTest::withoutStamp(widePrinted), "[TAG] [INFO] " + gbk + "\r\n");

    std::vector<uint8_t> bytes(400003);  // 1.2 MB of hex text
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i ^ (i >> 8));
    log_->dump(3, "d.c", nullptr, 5, "IN DATA: ", bytes.data(), static_cast<int32_t>(bytes.size()));
    std::string dumped;
    reference::appendHeaderTail(dumped, "IN DATA: ", 3, "d.c", nullptr, 5);
    reference::appendHexBytes(dumped, bytes);
    dumped += "\r\n";
    const std::string text = read(file);
    EXPECT_EQ(LogTest::withoutStamp(text.substr(printed.size() + widePrinted.size())), dumped);

    log_->print(1, "a.c", nullptr, 0, "after %d", 1);
    EXPECT_EQ(LogTest::withoutStamp(read(file).substr(text.size())), "[TAG] [INFO] FILE: a.c after 1\r\n");
}

}  // namespace
