/*
 * Converts the same texts between GBK, UTF-8 and UTF-16 in every direction, and checks that input
 * which is malformed or has no counterpart gives nullopt instead of a partial text. It also covers
 * copying into a fixed buffer and conversion between encodings given by name.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
const std::string kGbkChinese = "\xD6\xD0\xCE\xC4";        // 中文
const std::string kUtf8Chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
}  // namespace

TEST(CodePage, RoundTripsGbkThroughUtf8AndUtf16) {
    struct Case {
        std::string gbk, utf8;
        std::u16string utf16;
    };
    // The literals are split before "C" because a hex escape takes in every hex digit after it:
    // \xE6C would be one escape too large for a char. The last row passes lengths, so that the
    // zero byte counts as text and must survive each conversion.
    const Case cases[] = {
        {"", "", u""},
        {"plain ASCII 123\r\n", "plain ASCII 123\r\n", u"plain ASCII 123\r\n"},
        {kGbkChinese, kUtf8Chinese, u"\u4e2d\u6587"},
        {"A" + kGbkChinese + "\xA1\xE6" "C", "A" + kUtf8Chinese + "\xE2\x84\x83" "C", u"A\u4e2d\u6587\u2103C"},
        {std::string("a\0b", 3), std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk);
        EXPECT_EQ(gbkToUtf16(c.gbk), c.utf16);
        EXPECT_EQ(utf16ToGbk(c.utf16), c.gbk);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(CodePage, InvalidOrUnmappableInputGivesAnError) {
    EXPECT_EQ(gbkToUtf8("\xD6"), std::nullopt);           // lead byte cut off
    EXPECT_EQ(gbkToUtf8("ab\xFF\xFF"), std::nullopt);     // not a GBK sequence
    EXPECT_EQ(gbkToUtf16("\x81\x20"), std::nullopt);      // bad trail byte
    EXPECT_EQ(utf8ToGbk("\xC3"), std::nullopt);           // truncated UTF-8
    EXPECT_EQ(utf8ToGbk("\xF0\x9F\x98\x80"), std::nullopt);  // emoji: no GBK form
    EXPECT_EQ(utf16ToGbk(std::u16string(1, u'\xD800')), std::nullopt);  // lone surrogate
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xDC00')), std::nullopt);
}

TEST(CodePage, LongTextsConvertCompletely) {
    std::string gbk;
    for (int i = 0; i < 5000; ++i) gbk += kGbkChinese;
    const auto utf8 = gbkToUtf8(gbk);
    ASSERT_TRUE(utf8);
    // Each round adds two characters of three UTF-8 bytes, so 20000 bytes of GBK become 30000 of
    // UTF-8.
    EXPECT_EQ(utf8->size(), 5000u * 6);
    EXPECT_EQ(utf8ToGbk(*utf8), gbk);
}

TEST(CodePage, CopyTerminatedNeverOverrunsTheBuffer) {
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    // Four characters and the terminator just fill the five bytes. One more does not fit, and the
    // buffer then holds an empty string, not a shortened text.
    EXPECT_TRUE(copyTerminated("abcd", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_FALSE(copyTerminated("abcde", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    // A size of zero or a null buffer has no room even for the terminator.
    EXPECT_FALSE(copyTerminated("a", buffer, 0));
    EXPECT_FALSE(copyTerminated("a", nullptr, 4));
}

TEST(CodePage, ConvertsToOtherTerminalEncodings) {
    EXPECT_EQ(convertEncoding(kGbkChinese, "CP936", "GB18030"), kGbkChinese);
    EXPECT_EQ(convertEncoding("abc", "CP936", "no-such-encoding"), std::nullopt);
}
