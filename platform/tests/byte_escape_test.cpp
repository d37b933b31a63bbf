/*
 * Checks escapeBytes, unescapeBytes and readEscapes against fixed pairs of bytes and text, over
 * all 256 byte values, and on malformed input. Text written in either quote mode must read back to
 * the same bytes, so the reader has to accept a quote with or without its backslash.
 */
#include "platform/byte_escape.h"

#include <gtest/gtest.h>

namespace {

using platform::EscapedPiece;
using platform::QuoteEscape;
using platform::escapeBytes;
using platform::readEscapes;
using platform::unescapeBytes;

TEST(ByteEscape, EscapesWhatIsNotPlainPrintableText) {
    struct Case {
        std::string bytes;
        std::string quoted;  // with QuoteEscape::Escaped
        std::string plain;
    };
    // In the second row the five bytes a"b\c become seven characters when quotes are escaped and
    // six when they are not; the backslash is doubled in both. The row with a zero byte gives its
    // length, since the string would otherwise end before its first byte.
    const Case cases[] = {
        {"Heart Pack \n", "Heart Pack \\n", "Heart Pack \\n"},
        {"a\"b\\c", "a\\\"b\\\\c", "a\"b\\\\c"},
        {"\r\t", "\\r\\t", "\\r\\t"},
        {std::string("\0\x01\x7f", 3), "\\x00\\x01\\x7F", "\\x00\\x01\\x7F"},
        {"\xC4\xE3\xBA\xC3", "\\xC4\\xE3\\xBA\\xC3", "\\xC4\\xE3\\xBA\\xC3"},  // GBK bytes
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeBytes(c.bytes, QuoteEscape::Escaped), c.quoted);
        EXPECT_EQ(escapeBytes(c.bytes), c.plain);
        EXPECT_EQ(unescapeBytes(c.quoted), c.bytes);
        EXPECT_EQ(unescapeBytes(c.plain), c.bytes);
    }
}

TEST(ByteEscape, EveryByteSurvivesTheRoundTripOnOneLine) {
    std::string all;
    // The counter is an int because a char never reaches 256 and the loop would not end.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (const QuoteEscape quote : {QuoteEscape::Plain, QuoteEscape::Escaped}) {
        const std::string escaped = escapeBytes(all, quote);
        EXPECT_EQ(escaped.find('\n'), std::string::npos);
        for (char c : escaped) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
        EXPECT_EQ(unescapeBytes(escaped), all);
    }
}

TEST(ByteEscape, TypedTextAndRawBytesComeApart) {
    const auto pieces = readEscapes("led\\t1\\xC4\\xE3 \\0\\\"x\\\\");
    ASSERT_TRUE(pieces.has_value());
    ASSERT_EQ(pieces->size(), 3u);
    EXPECT_EQ((*pieces)[0].bytes, "led\t1");
    EXPECT_FALSE((*pieces)[0].raw);
    EXPECT_EQ((*pieces)[1].bytes, "\xC4\xE3");
    EXPECT_TRUE((*pieces)[1].raw);
    EXPECT_EQ((*pieces)[2].bytes, std::string(" \0\"x\\", 5));
    EXPECT_FALSE((*pieces)[2].raw);
    EXPECT_EQ(readEscapes("")->size(), 0u);
}

TEST(ByteEscape, MalformedEscapesAreExplained) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Positions count from 1 and point at the backslash: in ab\xG0 it is the third character,
    // hence position 3.
    const Case cases[] = {
        {"\\", "the text ends in a lone backslash (write \\\\ for one)"},
        {"abc\\", "the text ends in a lone backslash (write \\\\ for one)"},
        {"\\x", "\\x at position 1 needs two hex digits"},
        {"\\x4", "\\x at position 1 needs two hex digits"},
        {"ab\\xG0", "\\x at position 3 needs two hex digits"},
        {"\\xZZ", "\\x at position 1 needs two hex digits"},
        {"a\\q", "unknown escape \\q at position 2 (\\n \\r \\t \\0 \\\\ \\\" \\xHH)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(unescapeBytes(c.text, &error).has_value()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
