// The quick formatter writes exactly what vsnprintf writes, or hands the
// format back to it.
#include "journal/src/quick_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

struct Formatted {
    std::optional<size_t> length;  // nullopt: handed back
    std::string text;
};

using Formatter = std::optional<size_t> (*)(char*, size_t, const char*, va_list);

std::optional<size_t> library(char* out, size_t room, const char* format, va_list args) {
    return static_cast<size_t>(std::vsnprintf(out, room, format, args));
}

// The area as the formatter left it (bytes it did not write stay '#').
Formatted formatWith(Formatter formatter, size_t room, const char* format, ...) {
    char area[512];
    std::fill(area, area + sizeof area, '#');
    va_list args;
    va_start(args, format);
    const auto length = formatter(area, room, format, args);
    va_end(args);
    return {length, std::string(area, std::min(room, sizeof area))};
}

template <typename... Args>
void expectSame(const char* format, Args... args) {
    for (const size_t room : {size_t{512}, size_t{5}, size_t{1}}) {
        const Formatted ours = formatWith(journal::quickFormat, room, format, args...);
        const Formatted theirs = formatWith(library, room, format, args...);
        ASSERT_TRUE(ours.length.has_value()) << "handed back: " << format;
        EXPECT_EQ(*ours.length, *theirs.length) << format;
        EXPECT_EQ(ours.text, theirs.text) << format << " in " << room << " bytes";
    }
}

TEST(QuickFormat, IntegersAsTheCLibraryWritesThem) {
    const char* formats[] = {"%d",   "%5d",  "%-5d|", "%05d", "%.3d", "%8.3d", "%-8.3d|", "%08.3d",
                             "%.0d", "%3.0d", "%i",   "%x",   "%X",   "%08X",  "%u",      "%-3u|"};
    const int values[] = {0, 1, -1, 7, -42, 123456, INT_MAX, INT_MIN};
    for (const char* format : formats)
        for (const int value : values) expectSame(format, value);
    for (const long value : {0L, -1L, LONG_MIN, LONG_MAX}) {
        expectSame("%ld", value);
        expectSame("%lx", value);
        expectSame("%12lu", value);
    }
    for (const long long value : {0LL, LLONG_MIN, LLONG_MAX}) {
        expectSame("%lld", value);
        expectSame("%-20llX|", value);
    }
    expectSame("%zu %zd %zx", size_t{0}, static_cast<ptrdiff_t>(-5), SIZE_MAX);
}

TEST(QuickFormat, FixedPointAsTheCLibraryWritesIt) {
    const char* formats[] = {"%f", "%.2f", "%.0f", "%10.3f", "%-10.3f|", "%010.3f", "%.17f", "%lf", "%3.1f"};
    // Ties both ways, values that do not round-trip, signs, extremes.
    const double values[] = {0.0,   -0.0, 0.125, 0.375, 2.5,      3.5,     -0.001, 123.456, 1e20, 1e-7,
                             0.005, 1.005, 0.1,  -2.675, 9.9999999, DBL_MIN, 1e300, 4503599627370497.5};
    for (const char* format : formats)
        for (const double value : values) expectSame(format, value);
    expectSame("%.0f", DBL_MAX);
    expectSame("%.3f", -DBL_MAX);
}

// The integer path of %f against the C library over every precision it
// takes and the first it leaves to std::to_chars: ties at every decimal
// (k / 2^n), values a decimal literal cannot hold exactly, whole numbers up
// to and past 2^53, subnormals, and values of random bits at every magnitude.
TEST(QuickFormat, FixedPointOfManyValuesAtEveryPrecision) {
    std::vector<double> values = {0x1p53 - 1, 0x1p53 - 0.5, 0x1p53, 0x1p53 + 2, 0x1p52 + 0.5, 0x1p-1074, 0x1p-1022,
                                  0.5, 1.5, 2.5, 0.05, 0.15, 0.25, 0.35, 9.5, 99.995, 999999.9999995};
    for (int n = 1; n <= 30; ++n)
        for (const double k : {1.0, 3.0, 5.0, 7.0, 1023.0}) values.push_back(std::ldexp(k, -n));
    for (int i = 0; i < 400; ++i) values.push_back(i / 100.0 + 0.005);
    std::mt19937_64 random(20261231);
    for (int i = 0; i < 3000; ++i) {
        const double mantissa = std::ldexp(static_cast<double>(random() >> 11), -53);  // [0, 1)
        values.push_back(std::ldexp(mantissa, static_cast<int>(random() % 140) - 80));
    }
    char format[16];
    for (int precision = 0; precision <= 20; ++precision) {
        std::snprintf(format, sizeof format, "%%.%df", precision);
        for (const double value : values) {
            expectSame(format, value);
            expectSame(format, -value);
        }
    }
}

TEST(QuickFormat, TextsCharactersAndMixedFormats) {
    expectSame("%s", "");
    expectSame("%s|%10s|%-10s|%.2s|%5.1s|", "abc", "abc", "abc", "abc", "abc");
    expectSame("%c%3c%-3c|", 'x', 'y', 'z');
    expectSame("%c", 0);  // a NUL character counts and is written
    expectSame("100%% sure");
    expectSame("record %d value %.2f", 41, 20.5);
    // A width or a precision on every conversion: none takes the short way.
    expectSame("%8.3d|%-10.4f|%5.2s|%-3c|%08lX|%12.1f|%-6.2u|%3zu", -42, 3.14159, "abc", 'x', 0xBEEFUL, -2.25, 7u,
               size_t{12345});
    expectSame("W%ld#%ld %s", 3L, 99L, std::string(300, 'q').c_str());
    expectSame("plain text without conversions");
}

TEST(QuickFormat, AnythingElseIsHandedBack) {
    char area[64];
    const auto handedBack = [&](const char* format, auto value) {
        return ![&](const char* f, ...) {
            va_list args;
            va_start(args, f);
            const auto length = journal::quickFormat(area, sizeof area, f, args);
            va_end(args);
            return length.has_value();
        }(format, value);
    };
    EXPECT_TRUE(handedBack("%e", 1.5));
    EXPECT_TRUE(handedBack("%g", 1.5));
    EXPECT_TRUE(handedBack("%p", static_cast<void*>(area)));
    EXPECT_TRUE(handedBack("%+d", 1));
    EXPECT_TRUE(handedBack("% d", 1));
    EXPECT_TRUE(handedBack("%#x", 1));
    EXPECT_TRUE(handedBack("%*d", 1));
    EXPECT_TRUE(handedBack("%hd", 1));
    EXPECT_TRUE(handedBack("%Lf", 1.5L));
    EXPECT_TRUE(handedBack("%f", HUGE_VAL));
    EXPECT_TRUE(handedBack("%s", static_cast<const char*>(nullptr)));
    EXPECT_TRUE(handedBack("%5%", 0));
    EXPECT_TRUE(handedBack("%99999d", 1));
    EXPECT_TRUE(handedBack("%n", static_cast<int*>(nullptr)));
}

}  // namespace
