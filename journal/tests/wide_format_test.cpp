/*
 * Checks journal::formatWide, the UTF-16 formatter, against literal results. The helper fmt turns
 * a variable argument list into the va_list it takes and passes on its optional result, which is
 * empty when the text would exceed the limit or the format is null.
 */
#include "journal/src/wide_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// The limit counts UTF-16 units of the result; a text of exactly that length is accepted.
std::optional<std::u16string> fmt(size_t limit, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    auto out = journal::formatWide(format, args, limit);
    va_end(args);
    return out;
}

TEST(WideFormat, ConversionsFollowTheWidePrintfConventions) {
    EXPECT_EQ(fmt(100, u"plain"), u"plain");
    EXPECT_EQ(fmt(100, u"%d %i %u %x %X %o", -1, 42, 7u, 255u, 255u, 8u), u"-1 42 7 ff FF 10");
    EXPECT_EQ(fmt(100, u"%5d|%-5d|%05d|%+d|%.3d", 42, 42, 42, 42, 7), u"   42|42   |00042|+42|007");
    EXPECT_EQ(fmt(100, u"%*d|%-*d|%.*f", 4, 1, 3, 2, 2, 3.14159), u"   1|2  |3.14");
    EXPECT_EQ(fmt(100, u"%lld %I64d %I64u %llx", -5000000000LL, 6000000000LL, 18446744073709551615ULL, 0xABCDEF012ULL),
              u"-5000000000 6000000000 18446744073709551615 abcdef012");
    // h and hh narrow the argument first: 70000 - 65536 = 4464 and 300 - 256 = 44.
    EXPECT_EQ(fmt(100, u"%ld %zu %hd %hhu", -3L, size_t{9}, 70000, 300), u"-3 9 4464 44");
    EXPECT_EQ(fmt(100, u"%s|%ls|%ws|%5s|%-4s|%.2s", u"\u4e2d\u6587", u"w", u"v", u"ab", u"c", u"xyz"),
              u"\u4e2d\u6587|w|v|   ab|c   |xy");
    // In a wide format %S means the narrow kind, like %hs, and its bytes are read as GBK.
    EXPECT_EQ(fmt(100, u"%hs|%S", "\xD6\xD0", "\xCE\xC4"), u"\u4e2d|\u6587");
    EXPECT_EQ(fmt(100, u"%c%hc%C", u'\u4e2d', 'a', 'b'), u"\u4e2dab");
    EXPECT_EQ(fmt(100, u"%s %hs", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)),
              u"(null) (null)");
    // 2.25 is exact in binary, so the tie goes to the even digit and gives 2.2.
    EXPECT_EQ(fmt(100, u"%.1f %e %g", 2.25, 1.0, 0.5), u"2.2 1.000000e+00 0.5");
    // An unknown conversion is copied as it stands, whereas a lone percent sign at the end is
    // dropped.
    EXPECT_EQ(fmt(100, u"100%% %y"), u"100% %y");
    EXPECT_EQ(fmt(100, u"end %"), u"end ");
}

TEST(WideFormat, PercentNStoresNothing) {
    int target = 1234;
    EXPECT_EQ(fmt(100, u"ab%ncd", &target), u"abcd");
    EXPECT_EQ(target, 1234);
}

TEST(WideFormat, ResultsOverTheLimitAreRefused) {
    EXPECT_EQ(fmt(5, u"12345"), u"12345");
    EXPECT_EQ(fmt(5, u"123456"), std::nullopt);
    // Padding counts towards the limit as well.
    EXPECT_EQ(fmt(5, u"%6d", 1), std::nullopt);
    EXPECT_EQ(fmt(5, u"%s", u"abcdef"), std::nullopt);
    EXPECT_EQ(fmt(5, u"%-9s", u"a"), std::nullopt);
    EXPECT_EQ(fmt(4095, u"%*d", INT_MAX, 1), std::nullopt);
    // This width does not fit an int and must be refused, not wrapped to a small number.
    EXPECT_EQ(fmt(4095, u"%99999999999d", 1), std::nullopt);
    EXPECT_EQ(fmt(10, nullptr), std::nullopt);
}

}  // namespace
