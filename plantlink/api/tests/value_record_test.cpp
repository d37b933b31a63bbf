// Conversions, assignment and buffer ownership of the value record.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plantlink/api/history_entries.h"
#include "plantlink/api/value_record.h"

using namespace plantlink;

namespace {

// A record that frees its buffer at the end of the test.
struct Value {
    t_value v{};
    Value() = default;
    explicit Value(int32_t type) { value::clear(v, type); }
    ~Value() { value::release(v); }
    std::string text() const { return std::string(value::stringOf(v)); }
};

// Returning by value does no harm even if a copy is made: an int32 record has no buffer that two
// destructors could free.
Value int32Of(int32_t i) {
    Value r(dtInt32);
    r.v.value.i32 = i;
    return r;
}

}  // namespace

// Each case puts a number into a record of the from type, converts it and compares the result as a
// double. Floating-point sources take their input from in, integer sources from inInt, so the
// unused one of the two is 0.
TEST(ValueRecord, NumericConversionsFollowTheTable) {
    struct Case {
        int32_t from;
        double in;
        int64_t inInt;
        int32_t to;
        double expected;
    };
    // Fractions are cut toward zero (-2.75 to -2) and floating-point values beyond the range
    // saturate (-1e30 to INT32_MIN), but an int64 narrowed to int32 keeps its low 32 bits:
    // 0x100000005 becomes 5.
    const Case cases[] = {
        {dtInt32, 0, -7, dtInt64, -7},          {dtInt32, 0, 42, dtFloat64, 42},
        {dtFloat32, -2.75, 0, dtInt32, -2},     {dtFloat64, 2.999, 0, dtInt64, 2},
        {dtFloat64, -1e30, 0, dtInt32, INT32_MIN}, {dtFloat64, 1e30, 0, dtInt64, static_cast<double>(INT64_MAX)},
        {dtInt64, 0, 0x100000005LL, dtInt32, 5}, {dtInt64, 0, -5000000000LL, dtFloat64, -5e9},
        {dtDigital, 0, 3, dtFloat32, 3},
    };
    for (const Case& c : cases) {
        Value r(c.from);
        switch (c.from) {
        case dtDigital:
        case dtInt32: r.v.value.i32 = static_cast<int32_t>(c.inInt); break;
        case dtInt64: r.v.value.i64 = c.inInt; break;
        case dtFloat32: r.v.value.f32 = static_cast<float>(c.in); break;
        default: r.v.value.f64 = c.in; break;
        }
        ASSERT_TRUE(value::convert(r.v, c.to));
        ASSERT_EQ(r.v.type, c.to);
        double got = 0;
        switch (c.to) {
        case dtInt32: got = r.v.value.i32; break;
        case dtInt64: got = static_cast<double>(r.v.value.i64); break;
        case dtFloat32: got = r.v.value.f32; break;
        default: got = r.v.value.f64; break;
        }
        EXPECT_DOUBLE_EQ(got, c.expected) << "from " << c.from << " to " << c.to;
    }
}

TEST(ValueRecord, NumbersBecomeTextsAndBack) {
    Value big(dtInt64);
    big.v.value.i64 = -5000000000LL;
    ASSERT_TRUE(value::convert(big.v, dtString));
    EXPECT_EQ(big.text(), "-5000000000");
    EXPECT_EQ(big.v.length, 11);
    ASSERT_TRUE(value::convert(big.v, dtInt64));
    EXPECT_EQ(big.v.value.i64, -5000000000LL);

    Value f(dtFloat64);
    f.v.value.f64 = 1.5;
    ASSERT_TRUE(value::convert(f.v, dtString));
    EXPECT_EQ(f.text(), "1.500000");

    // A number turned into a blob carries its decimal text, three bytes here, not its binary form.
    Value i = int32Of(-12);
    ASSERT_TRUE(value::convert(i.v, dtBlob));
    ASSERT_EQ(i.v.length, 3);
    EXPECT_EQ(std::memcmp(i.v.value.blob, "-12", 3), 0);
}

// Leading blanks and a sign are accepted, reading stops at the first foreign character, and a text
// that starts with one gives 0. Unlike an int64 converted to int32, a text too large for int32
// saturates, so -5000000000 gives INT32_MIN.
TEST(ValueRecord, TextsReadAsNumbers) {
    struct Case {
        const char* text;
        int32_t to;
        double expected;
    };
    const Case cases[] = {
        {"  -42abc", dtInt32, -42},       {"+17", dtInt32, 17},          {"abc", dtInt32, 0},
        {"-5000000000", dtInt32, INT32_MIN}, {"-5000000000", dtInt64, -5e9}, {" 2.5e3x", dtFloat64, 2500},
        {"x1.0", dtFloat64, 0},           {"-0.25", dtFloat32, -0.25},
    };
    for (const Case& c : cases) {
        Value r(dtString);
        ASSERT_TRUE(value::setString(r.v, c.text));
        ASSERT_TRUE(value::convert(r.v, c.to));
        double got = c.to == dtInt32 ? r.v.value.i32 : c.to == dtInt64 ? static_cast<double>(r.v.value.i64)
                     : c.to == dtFloat32 ? r.v.value.f32 : r.v.value.f64;
        EXPECT_DOUBLE_EQ(got, c.expected) << c.text;
        // The length counts text or blob bytes, so a number must leave it at 0.
        EXPECT_EQ(r.v.length, 0);
    }
}

// assign converts the value to the target's type but takes time, quality and error over from the
// source.
TEST(ValueRecord, AssignKeepsTheRecordsType) {
    Value target(dtFloat64);
    Value source = int32Of(7);
    source.v.time = 1000;
    source.v.quality = 3;
    source.v.error = 0;
    ASSERT_TRUE(value::assign(target.v, source.v));
    EXPECT_EQ(target.v.type, dtFloat64);
    EXPECT_DOUBLE_EQ(target.v.value.f64, 7.0);
    EXPECT_EQ(target.v.time, 1000);
    EXPECT_EQ(target.v.quality, 3);

    // A dtVoid record takes the other's type, with its own copy of a text.
    Value empty;
    Value text(dtString);
    ASSERT_TRUE(value::setString(text.v, "abc"));
    ASSERT_TRUE(value::assign(empty.v, text.v));
    EXPECT_EQ(empty.v.type, dtString);
    EXPECT_EQ(empty.text(), "abc");
    // Different pointers matter because both records free their buffers at the end of the test.
    EXPECT_NE(empty.v.value.str, text.v.value.str);

    // A text assigned into an int32 record converts.
    Value n = int32Of(1);
    ASSERT_TRUE(value::assign(n.v, text.v));
    EXPECT_EQ(n.v.type, dtInt32);
    EXPECT_EQ(n.v.value.i32, 0);
}

TEST(ValueRecord, SetStringAndBlobRules) {
    Value v;
    ASSERT_TRUE(value::setString(v.v, ""));
    EXPECT_EQ(v.v.type, dtVoid);  // an empty text changes nothing
    ASSERT_TRUE(value::setString(v.v, "first"));
    ASSERT_TRUE(value::setString(v.v, "second one"));
    EXPECT_EQ(v.text(), "second one");

    Value number = int32Of(0);
    // A typed record parses the text instead of turning into a dtString.
    ASSERT_TRUE(value::setString(number.v, "123"));
    EXPECT_EQ(number.v.type, dtInt32);
    EXPECT_EQ(number.v.value.i32, 123);

    Value blob;
    // A null source is ignored even with a length of 4, and reports success.
    ASSERT_TRUE(value::setBlob(blob.v, nullptr, 4));
    EXPECT_EQ(blob.v.type, dtVoid);
    // The zero in the middle shows that the length, not a NUL, ends a blob.
    const uint8_t bytes[] = {1, 0, 2, 0xFF};
    ASSERT_TRUE(value::setBlob(blob.v, bytes, sizeof bytes));
    EXPECT_EQ(blob.v.type, dtBlob);
    ASSERT_EQ(blob.v.length, 4);
    EXPECT_EQ(std::memcmp(blob.v.value.blob, bytes, 4), 0);

    // Blob to text keeps every byte and terminates behind them.
    const char word[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // Eight bytes is the boundary case: rounding up to a multiple of eight alone would leave no
    // room for the NUL.
    ASSERT_TRUE(value::setBlob(blob.v, word, sizeof word));
    ASSERT_TRUE(value::convert(blob.v, dtString));
    EXPECT_STREQ(blob.v.value.str, "abcdefgh");
    EXPECT_EQ(blob.v.length, 8);
    // And a blob becomes 0 as a number, its buffer freed (checked by ASan).
    ASSERT_TRUE(value::convert(blob.v, dtBlob));
    ASSERT_TRUE(value::convert(blob.v, dtInt32));
    EXPECT_EQ(blob.v.value.i32, 0);
}

TEST(ValueRecord, BadTypesFail) {
    t_value v{};
    v.type = 9;
    v.length = 5;
    v.value.i64 = 77;
    v.time = 123;
    EXPECT_FALSE(value::convert(v, dtInt32));
    EXPECT_EQ(v.type, 0);
    EXPECT_EQ(v.length, 0);
    EXPECT_EQ(v.value.i64, 0);
    EXPECT_EQ(v.time, 123);  // only the first 16 bytes are zeroed

    Value ok = int32Of(5);
    // A bad target type is refused before the record is touched, unlike a bad source type.
    EXPECT_FALSE(value::convert(ok.v, 8));
    EXPECT_EQ(ok.v.type, dtInt32);
}

TEST(ValueRecord, TimeAndQualityTexts) {
    Value v = int32Of(1);
    // A time of 0 means no time stamp, hence no text.
    EXPECT_EQ(value::timeText(v.v), "");
    v.v.time = 86400 * 365;
    v.v.quality = 192;
    const std::string t = value::timeText(v.v);
    // YYYY-MM-DD HH:MM:SS has 19 characters.
    ASSERT_EQ(t.size(), 19u);
    EXPECT_EQ(t.substr(0, 4), "1971");
    EXPECT_EQ(value::qualityText(v.v), "192");
    Value none;
    // Even with a time set, a dtVoid record shows no quality.
    none.v.time = 100;
    EXPECT_EQ(value::qualityText(none.v), "");
}

// History entries of every type, converted in runs of every length up to
// nine: each record is exactly what the one-entry form makes, and a string
// or blob entry keeps no value bytes.
TEST(HistoryEntries, RunsConvertAsSingleEntries) {
    std::mt19937_64 rng(5);
    for (size_t n = 0; n <= 9; ++n) {
        std::vector<uint8_t> entries(16 * n);
        for (size_t i = 0; i < n; ++i) {
            for (size_t b = 0; b < 16; ++b) entries[16 * i + b] = static_cast<uint8_t>(rng());
            const auto type = static_cast<uint16_t>((i + n) % 9);  // 0-7 and one beyond
            std::memcpy(&entries[16 * i + 6], &type, sizeof type);
        }
        std::vector<t_value> run(n + 1), single(n + 1);
        std::memset(run.data(), 0x77, run.size() * sizeof(t_value));
        std::memset(single.data(), 0x77, single.size() * sizeof(t_value));
        historyEntriesToValues(entries.data(), n, run.data());
        for (size_t i = 0; i < n; ++i) historyEntryToValue(entries.data() + 16 * i, single[i]);
        ASSERT_EQ(std::memcmp(run.data(), single.data(), run.size() * sizeof(t_value)), 0) << n;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(run[i].length, 0);
            EXPECT_EQ(run[i].error, 0);
            if (run[i].type == dtString || run[i].type == dtBlob) {
                EXPECT_EQ(run[i].value.i64, 0) << n << " " << i;
            }
        }
    }
}
