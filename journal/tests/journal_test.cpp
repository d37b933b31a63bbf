/*
 * Drives the logger through the table that LOG_Get hands out and compares the bytes that land in
 * real files. A test opens a log in its fresh directory, writes with print, dump or their wide
 * forms, and reads the file back, often while the log is still open, so a record has to be in the
 * file when the call returns. The table holds one log at a time: open comes before writing, and
 * close or a new LOG_Get ends it. Thread id and time differ from run to run, so withoutStamp
 * checks their form and cuts them off before the comparison.
 */
#include <sys/syscall.h>

#include <cstdio>
#include <string>
#include <vector>

#include "journal/tests/log_fixture.h"

namespace {

TEST_F(LogTest, PrintRecordsHaveTheHeaderItemsInOrder) {
    struct Case {
        const char* tag;
        int level;
        const char* file;
        const char* function;
        int line;
        const char* message;
        const char* expected;  // after the thread id and time stamp
    };
    const Case cases[] = {
        {"UPDATE", 1, "1.0.0.1", "DllMain", 0, "attached", "[UPDATE] [INFO] FILE: 1.0.0.1 FUNC: DllMain attached\r\n"},
        {"UPDATE", 2, nullptr, nullptr, 0, "x", "[UPDATE] [ERROR] x\r\n"},
        {nullptr, 3, nullptr, "f", 120, "y", "[DEBUG] FUNC: f LINE: 120 y\r\n"},
        {"T", 7, "a.c", nullptr, -5, "z", "[T]  FILE: a.c LINE: -5 z\r\n"},
        {"T", 1, nullptr, nullptr, 0, "ends with lf\n", "[T] [INFO] ends with lf\n"},
        {"T", 1, nullptr, nullptr, 0, "", "[T] [INFO] \r\n"},
        {"T", 1, nullptr, nullptr, 0, "crlf\r\n", "[T] [INFO] crlf\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = path("case" + std::to_string(n++) + ".log");
        // Threshold 9 lets the level 7 case through.
        ASSERT_EQ(log_->open(9, file.c_str(), c.tag), 0);
        log_->print(c.level, c.file, c.function, c.line, "%s", c.message);
        log_->close();
        EXPECT_EQ(withoutStamp(read(file)), c.expected) << c.expected;
    }
}

TEST_F(LogTest, StampCarriesThreadIdAndLocalTime) {
    const std::string file = path("stamp.log");
    ASSERT_EQ(log_->open(1, file.c_str(), "S"), 0);
    // Read before the record is written; of the date only the year is compared with it.
    const time_t before = std::time(nullptr);
    log_->print(1, nullptr, nullptr, 0, "m");
    const std::string text = read(file);
    unsigned tid = 0;
    int y, mo, d, h, mi, s, ms;
    // The 8 is the number of fields sscanf converted, so a missing or misplaced part of the stamp
    // fails here before any value is used.
    ASSERT_EQ(std::sscanf(text.c_str(), "0x%x %d-%d-%d %d:%d:%d.%d ", &tid, &y, &mo, &d, &h, &mi, &s, &ms), 8);
    // The stamp carries the kernel's thread id, which is not the value of pthread_self.
    EXPECT_EQ(tid, static_cast<unsigned>(::syscall(SYS_gettid)));
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(y, local.tm_year + 1900);
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, 999);
}

TEST_F(LogTest, FormatArgumentsAreApplied) {
    const std::string file = path("fmt.log");
    // With a null tag the bracketed tag is left out and the header goes straight to the level.
    ASSERT_EQ(log_->open(3, file.c_str(), nullptr), 0);
    log_->print(1, nullptr, nullptr, 0, "ERROR : 0x%x", 0x57);
    log_->print(1, nullptr, nullptr, 0, "%d|%5s|%-3d|%.2f|%c|%%", -42, "ab", 7, 2.5, 'Q');
    const std::string text = read(file);
    // Adding 2 steps over the "\r\n", so cut is where the second record's stamp begins.
    const auto cut = text.find("\r\n") + 2;
    EXPECT_EQ(withoutStamp(text.substr(0, cut)), "[INFO] ERROR : 0x57\r\n");
    EXPECT_EQ(withoutStamp(text.substr(cut)), "[INFO] -42|   ab|7  |2.50|Q|%\r\n");
}

TEST_F(LogTest, DumpsWriteThirtyTwoBytesALine) {
    std::vector<uint8_t> bytes(64);
    // The cast wraps at 256: byte 0 is A0, and byte 14 is 98 + 160 = 258, stored as 02. Values
    // below 10 hex show that the leading zero is kept.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 0xA0);
    const auto hex = [&](size_t from, size_t to) {
        std::string s;
        char piece[4];
        for (size_t i = from; i < to; ++i) {
            std::snprintf(piece, sizeof piece, "%02X", bytes[i]);
            s += piece;
            // A line end replaces the space after every 32nd byte. For 33 bytes, byte 31 is
            // followed by "\r\n" and byte 32 by a space.
            s += ((i + 1) % 32 == 0) ? "\r\n" : " ";
        }
        return s;
    };
    struct Case {
        int count;
        const char* title;
        std::string expected;
    };
    // The title takes the place of the log's own tag, and a null title leaves no tag at all. A
    // dump of exactly 32 or 64 bytes ends with the line end of its last full row plus that of the
    // record, so an empty line follows. Zero and negative counts still write the header and a line
    // end.
    const Case cases[] = {
        {33, "IN DATA: ", "[IN DATA: ] [INFO] FILE: w.c LINE: 9 " + hex(0, 33) + "\r\n"},
        {32, "OUT DATA: ", "[OUT DATA: ] [INFO] FILE: w.c LINE: 9 " + hex(0, 32) + "\r\n"},
        {64, nullptr, "[INFO] FILE: w.c LINE: 9 " + hex(0, 64) + "\r\n"},
        {1, "t", "[t] [INFO] FILE: w.c LINE: 9 " + hex(0, 1) + "\r\n"},
        {0, "t", "[t] [INFO] FILE: w.c LINE: 9 \r\n"},
        {-3, "t", "[t] [INFO] FILE: w.c LINE: 9 \r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = path("dump" + std::to_string(n++) + ".log");
        ASSERT_EQ(log_->open(1, file.c_str(), "TAG"), 0);
        log_->dump(1, "w.c", nullptr, 9, c.title, bytes.data(), c.count);
        log_->close();
        EXPECT_EQ(withoutStamp(read(file)), c.expected);
    }
    EXPECT_EQ(hex(0, 33).substr(0, 3), "A0 ");
}

TEST_F(LogTest, RawDumpHasNoHeaderAndNullBytesWriteNothingButTheLineEnd) {
    const std::string file = path("raw.log");
    ASSERT_EQ(log_->open(1, file.c_str(), "TAG"), 0);
    const uint8_t bytes[] = {0x00, 0xFF, 0x5A};
    log_->dumpRaw(1, bytes, 3);
    // The count of 10 is ignored when the pointer is null; this call accounts for the second
    // "\r\n" in the expected text.
    log_->dumpRaw(1, nullptr, 10);
    log_->dumpRaw(2, bytes, 3);  // above the threshold
    EXPECT_EQ(read(file), "00 FF 5A \r\n\r\n");
}

TEST_F(LogTest, ThresholdKeepsHigherLevelsOut) {
    const std::string file = path("threshold.log");
    ASSERT_EQ(log_->open(1, file.c_str(), "T"), 0);
    log_->print(2, nullptr, nullptr, 0, "error");
    log_->print(3, nullptr, nullptr, 0, "debug");
    const uint8_t b = 1;
    log_->dump(2, nullptr, nullptr, 0, "d", &b, 1);
    // The file is read while the log is open. All three calls were above threshold 1, and not even
    // a line end was written for them.
    EXPECT_EQ(read(file), "");
    log_->print(1, nullptr, nullptr, 0, "info");
    // A level passes when it is not above the threshold, so zero and negative levels are written
    // as well.
    log_->print(0, nullptr, nullptr, 0, "zero");
    log_->print(-4, nullptr, nullptr, 0, "negative");
    // The 16 characters stop just before the "\n" of the first record, which keeps the two later
    // records out of the comparison.
    EXPECT_EQ(withoutStamp(read(file)).substr(0, 16), "[T] [INFO] info\r");
    EXPECT_NE(read(file).find("zero"), std::string::npos);
    EXPECT_NE(read(file).find("negative"), std::string::npos);
}

TEST_F(LogTest, MessageOfMoreThan4095CharactersIsDropped) {
    const std::string file = path("long.log");
    ASSERT_EQ(log_->open(1, file.c_str(), nullptr), 0);
    const std::string fits(4095, 'a');
    const std::string tooLong(4096, 'b');
    log_->print(1, nullptr, nullptr, 0, "%s", fits.c_str());
    log_->print(1, nullptr, nullptr, 0, "%s", tooLong.c_str());
    // The limit applies to the formatted result, not to one argument: 4095 + 1 characters are too
    // many.
    log_->print(1, nullptr, nullptr, 0, "%s%s", fits.c_str(), "c");
    // Here the field width alone makes the text too long, although the argument is a single digit.
    log_->print(1, nullptr, nullptr, 0, "%*d", 100000, 1);
    // An overlong message vanishes whole; it is neither cut to 4095 characters nor written as an
    // empty record.
    EXPECT_EQ(withoutStamp(read(file)), "[INFO] " + fits + "\r\n");
}

TEST_F(LogTest, NothingIsWrittenWithoutAnOpenLog) {
    const std::string file = path("closed.log");
    log_->print(1, nullptr, nullptr, 0, "nobody listens");
    ASSERT_EQ(log_->open(1, file.c_str(), nullptr), 0);
    log_->close();
    log_->print(1, nullptr, nullptr, 0, "after close");
    log_->close();  // twice is harmless
    EXPECT_EQ(read(file), "");
}

TEST_F(LogTest, SecondOpenKeepsTheFirstLog) {
    const std::string first = path("first.log"), second = path("second.log");
    ASSERT_EQ(log_->open(1, first.c_str(), "A"), 0);
    // Returns 0 although path, tag and threshold are all ignored, so the result does not tell a
    // caller which log is in use.
    EXPECT_EQ(log_->open(3, second.c_str(), "B"), 0);
    log_->print(1, nullptr, nullptr, 0, "to first");
    log_->print(3, nullptr, nullptr, 0, "debug dropped: threshold of the first open");
    EXPECT_EQ(withoutStamp(read(first)), "[A] [INFO] to first\r\n");
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(LogTest, GetDropsTheOpenLogAndRefusesANullOut) {
    EXPECT_EQ(LOG_Get(nullptr), 87);
    const std::string first = path("first.log"), second = path("second.log");
    ASSERT_EQ(log_->open(1, first.c_str(), "A"), 0);
    const LOG_OPS* again = nullptr;
    ASSERT_EQ(LOG_Get(&again), 0);
    // LOG_Get gives out the same table again, so pointers obtained earlier stay usable, but the
    // log behind them has been dropped.
    EXPECT_EQ(again, log_);
    log_->print(1, nullptr, nullptr, 0, "lost");
    EXPECT_EQ(log_->open(1, second.c_str(), "B"), 0);  // a new open works
    log_->print(1, nullptr, nullptr, 0, "kept");
    EXPECT_EQ(read(first), "");
    EXPECT_EQ(withoutStamp(read(second)), "[B] [INFO] kept\r\n");
}

TEST_F(LogTest, DirectoryRuleCreatesOneLevelOnly) {
    // Missing last level: created.
    const std::string oneLevel = path("log/update.log");
    EXPECT_EQ(log_->open(1, oneLevel.c_str(), "U"), 0);
    log_->close();
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "log"));
    EXPECT_TRUE(std::filesystem::exists(oneLevel));
    // Missing parent as well: -1 and nothing created.
    const std::string twoLevels = path("data/log/update.log");
    // Both "data" and "data/log" are missing here, and only the last level would be created.
    EXPECT_EQ(log_->open(1, twoLevels.c_str(), "U"), -1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data"));
    log_->print(1, nullptr, nullptr, 0, "no log is open");
    // An existing directory is used as it is.
    EXPECT_EQ(log_->open(1, oneLevel.c_str(), "U"), 0);
    log_->close();
    // The directory part is a file: -1.
    std::ofstream(path("plain")) << "x";
    EXPECT_EQ(log_->open(1, path("plain/x.log").c_str(), nullptr), -1);
}

TEST_F(LogTest, FailuresReturnTheirCodesAndLeaveNoLogOpen) {
    // The path names a directory: the file open fails with its system code.
    EXPECT_EQ(log_->open(1, dir_.c_str(), "T"), EISDIR);
    EXPECT_EQ(log_->open(1, nullptr, "T"), 87);
    // A mutex name over 259 characters is refused.
    std::string longPath = dir_.string() + "/";
    // Pads the name so that the whole path has 252 characters: a directory part of 30 gets 218
    // times 'n' and ".log". The directory part has to stay below 248, or the unsigned subtraction
    // wraps.
    longPath += std::string(252 - longPath.size() - 4, 'n') + ".log";
    ASSERT_EQ(longPath.size(), 252u);  // "Global\" + 252 = 259 characters: accepted
    EXPECT_EQ(log_->open(1, longPath.c_str(), "T"), 0);
    log_->close();
    // Swapping ".log" for "x.log" adds one character: 253 + 7 = 260, one over the limit.
    const std::string tooLong = longPath.substr(0, longPath.size() - 4) + "x.log";
    EXPECT_EQ(log_->open(1, tooLong.c_str(), "T"), 206);
    // After the failures a good open still works.
    const std::string good = path("good.log");
    EXPECT_EQ(log_->open(1, good.c_str(), "T"), 0);
    log_->print(1, nullptr, nullptr, 0, "ok");
    EXPECT_EQ(withoutStamp(read(good)), "[T] [INFO] ok\r\n");
}

TEST_F(LogTest, Utf16EntriesWriteGbk) {
    const std::string file = path("wide.log");
    // Widens byte by byte, which is right only while the path is plain ASCII.
    const std::u16string widePath(file.begin(), file.end());
    ASSERT_EQ(log_->openW(3, widePath.c_str(), u"\u5347\u7ea7"), 0);  // 升级
    // %s takes UTF-16 and %hs takes bytes that are already GBK. D6 D0 is the GBK form of U+4E2D,
    // so both routes end in the same two bytes.
    log_->printW(1, u"a.c", u"f", 3, u"%s=%d %hs \u4e2d", u"\u6e29\u5ea6", 25, "\xD6\xD0");
    const uint8_t bytes[] = {0xAB};
    log_->dumpW(2, nullptr, u"g", 0, u"\u6570\u636e", bytes, 1);
    // The emoji is a surrogate pair with no GBK form, and the pair becomes one question mark, not
    // two.
    log_->printW(1, nullptr, nullptr, 0, u"emoji \U0001F600 becomes ?");
    const std::string text = read(file);
    const auto first = text.find("\r\n");
    EXPECT_EQ(withoutStamp(text.substr(0, first + 2)),
              "[\xC9\xFD\xBC\xB6] [INFO] FILE: a.c FUNC: f LINE: 3 \xCE\xC2\xB6\xC8=25 \xD6\xD0 \xD6\xD0\r\n");
    const auto second = text.find("\r\n", first + 2);
    // The length second - first covers the record from first + 2 through its own "\r\n".
    EXPECT_EQ(withoutStamp(text.substr(first + 2, second - first)), "[\xCA\xFD\xBE\xDD] [ERROR] FUNC: g AB \r\n");
    EXPECT_NE(text.find("emoji ? becomes ?"), std::string::npos);
    EXPECT_EQ(log_->openW(1, nullptr, nullptr), 0);  // a log is open: nothing changes
    log_->close();
    // With no log open the path does matter, and null is refused.
    EXPECT_EQ(log_->openW(1, nullptr, nullptr), 87);
    const std::u16string unpaired = u"/tmp/" + std::u16string(1, char16_t(0xD800)) + u"bad.log";
    EXPECT_EQ(log_->openW(1, unpaired.c_str(), nullptr), 87);  // not convertible
}

}  // namespace
