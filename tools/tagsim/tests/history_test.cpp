// The simulator's own pieces: history arithmetic, filters, patterns, the tag
// file and the fault rules.
#include <gtest/gtest.h>

#include "tools/tagsim/src/faults.h"
#include "tools/tagsim/src/filter_expression.h"
#include "tools/tagsim/src/history.h"
#include "tools/tagsim/src/tag_file.h"
#include "tools/tagsim/src/users.h"
#include "tools/tagsim/src/wildcard.h"

using namespace tagsim;

namespace {

// Samples go in one at a time through storeSample, in list order, so a list with unsorted or
// repeated times tests the insertion itself. fromDouble encodes each value for the given type, and
// value() below decodes it with the tag's own type.
Tag numericTag(std::initializer_list<std::pair<int32_t, double>> values, int type = dtFloat64) {
    Tag t;
    t.attr.type = static_cast<int16_t>(type);
    t.attr.id = 1;
    for (auto [time, v] : values) {
        Sample s;
        s.time = time;
        fromDouble(type, v, s.raw);
        storeSample(t, s);
    }
    return t;
}

double value(const Tag& t, const Sample& s) { return toDouble(t.type(), s.raw); }

}  // namespace

TEST(History, StoreKeepsOrderAndReplacesEqualTimes) {
    // Time 20 is given twice: the later 5 replaces the 2, which leaves three samples at 10, 20 and
    // 30.
    Tag t = numericTag({{30, 3}, {10, 1}, {20, 2}, {20, 5}});
    ASSERT_EQ(t.history.size(), 3u);
    EXPECT_EQ(t.history[1].time, 20);
    EXPECT_EQ(value(t, t.history[1]), 5);
    // The end of the range is inclusive: 15 to 30 removes the samples at 20 and 30. Only 10 is
    // left, so deleting 20 again reports false.
    EXPECT_EQ(deleteRange(t, 15, 30), 2u);
    EXPECT_FALSE(deletePoint(t, 20));
    EXPECT_TRUE(deletePoint(t, 10));
    EXPECT_TRUE(t.history.empty());
}

TEST(History, RangesOverHugeSpansEndQuickly) {
    Tag t = numericTag({{1000000000, 1}, {1000000100, 2}});
    auto raw = readRange(t, 0, 0x7FFFFFFF, 0, hdtRaw, 10);
    EXPECT_EQ(raw.samples.size(), 2u);
    // One-second steps over the whole 32-bit range would take about two billion rounds. The read
    // has to jump to the first sample, since there is nothing to interpolate before it, and stop
    // at the limit of 5 with more set.
    auto interp = readRange(t, 0, 0x7FFFFFFF, 1, hdtInterp, 5);
    ASSERT_EQ(interp.samples.size(), 5u);
    EXPECT_EQ(interp.samples[0].time, 1000000000);
    EXPECT_TRUE(interp.more);
    auto plot = readRange(t, 0, 0x7FFFFFFF, 1, hdtPlot, 10);
    EXPECT_EQ(plot.samples.size(), 2u);
    // Empty buckets produce no entry, so two samples 100 seconds apart give two averages rather
    // than 101.
    EXPECT_EQ(summarize(t, 0, 0x7FFFFFFF, 1, hstAverage).size(), 2u);
    EXPECT_TRUE(readRange(t, 10, 5, 0, hdtRaw, 10).samples.empty());
}

TEST(History, ValuesAtTimes) {
    Tag t = numericTag({{10, 1}, {20, 3}});
    EXPECT_EQ(valueAt(t, 15, At::Before)->time, 10);
    EXPECT_EQ(valueAt(t, 15, At::After)->time, 20);
    // After is strict: a sample at exactly the asked time does not count, and nothing follows 20.
    EXPECT_EQ(valueAt(t, 20, At::After), std::nullopt);
    // Halfway between 10 and 20 the value is 1 + (3 - 1) * 5 / 10 = 2. Past the last sample its
    // value is held, while before the first there is no value at all.
    EXPECT_DOUBLE_EQ(value(t, *valueAt(t, 15, At::Interpolated)), 2.0);
    EXPECT_DOUBLE_EQ(value(t, *valueAt(t, 25, At::Interpolated)), 3.0);
    EXPECT_EQ(valueAt(t, 5, At::Interpolated), std::nullopt);
    EXPECT_EQ(valueAt(t, 15, At::Exactly), std::nullopt);
}

TEST(History, SummaryKinds) {
    Tag t = numericTag({{0, 2}, {10, 4}, {20, 6}});
    // An interval of 0 makes the whole range a single bucket. Both ends count, so 0 to 29 is 30
    // seconds long.
    auto one = [&](int kind) { return toDouble(dtFloat64, summarize(t, 0, 29, 0, kind).at(0).raw); };
    EXPECT_DOUBLE_EQ(one(hstAverage), 4);
    EXPECT_DOUBLE_EQ(one(hstMinimum), 2);
    EXPECT_DOUBLE_EQ(one(hstMaximum), 6);
    EXPECT_DOUBLE_EQ(one(hstIntegralTotal), 120);  // 2*10 + 4*10 + 6*10
    // Time-weighted: the integral 120 divided by 30 seconds.
    EXPECT_DOUBLE_EQ(one(hstIntegralAvg), 4);
    EXPECT_DOUBLE_EQ(one(hstCircTotal), 12);
    // Population deviation, dividing by the number of samples: sqrt((4 + 0 + 4) / 3) = 1.63299.
    // Dividing by one less would give 2.
    EXPECT_NEAR(one(hstDeviation), 1.63299, 1e-5);
    EXPECT_TRUE(summarize(t, 0, 29, 0, 9).empty());
}

TEST(History, DigitalSummaryCountsAndSeconds) {
    Tag t = numericTag({{0, 1}, {5, 0}, {8, 1}, {25, 0}}, dtDigital);
    // State 1 holds from 0 to 5 and from 8 to 25, and is measured in buckets of 10 seconds. The
    // last argument limits the number of buckets.
    const auto b = digitalSummary(t, 0, 29, 10, 1, 10);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].count, 2);
    EXPECT_EQ(b[0].seconds, 5 + 2);
    // No sample falls between 10 and 19, yet the state set at 8 carries through, so the count is 0
    // and the time is the full 10 seconds.
    EXPECT_EQ(b[1].count, 0);
    EXPECT_EQ(b[1].seconds, 10);
    EXPECT_EQ(b[2].seconds, 5);
    EXPECT_EQ(digitalSummary(t, 0, 29, 10, 1, 2).size(), 2u);
}

TEST(Filter, Expressions) {
    // The name before an operator may be left out, words and symbols both join comparisons, and a
    // minus sign may follow the operator directly, as in "<=-2.5".
    const struct {
        const char* text;
        double v;
        bool pass;
    } cases[] = {{"value > 10", 11, true}, {"value > 10", 10, false}, {">= 10 and < 20", 15, true},
                 {">= 10 && < 20", 25, false}, {"v == 1 or v == 3", 3, true}, {"v != 0 || v == -1", 0, false},
                 {"<=-2.5", -3, true}};
    for (const auto& c : cases) {
        auto f = parseFilter(c.text);
        ASSERT_TRUE(f) << c.text;
        EXPECT_EQ((*f)(c.v), c.pass) << c.text << " " << c.v;
    }
    // A name without a comparison, a non-numeric operand, an unknown joining word and a number on
    // the left are all refused.
    for (const char* bad : {"", "value", "> x", "> 1 maybe < 2", "1 > 2"}) EXPECT_FALSE(parseFilter(bad)) << bad;
}

TEST(Wildcard, Patterns) {
    EXPECT_TRUE(wildcardMatch("", "anything"));
    // Letter case is ignored.
    EXPECT_TRUE(wildcardMatch("b1.*", "B1.FIC101.PV"));
    EXPECT_TRUE(wildcardMatch("*.PV", "B1.FIC101.PV"));
    EXPECT_TRUE(wildcardMatch("B?.RUN", "B2.RUN"));
    // A question mark stands for exactly one character, so it cannot cover "22".
    EXPECT_FALSE(wildcardMatch("B?.RUN", "B22.RUN"));
    EXPECT_TRUE(wildcardMatch("*a*b*", "xxaxxbxx"));
    // The pattern must cover the whole text. Without a final star, the "xx" after the b is left
    // unmatched.
    EXPECT_FALSE(wildcardMatch("*a*b", "xxaxxbxx"));
}

TEST(TagFile, LinesDirectivesAndProblems) {
    TagDatabase db;
    LoadOptions options;
    options.now = 100000;
    options.historyHours = 1;
    options.historyStep = 600;
    const auto problems = loadTagText(db, R"(# comment
7 | A | float32 | DB | x | 描述 | u | 3
0 | B | int64 | DB
0 | C | string | | | | | | some text
x | BAD | float64
9 | D | nonsense
8 | E | digital | DB | | | | | notanumber
@quality DB 5 five words here
@history B 50 -5000000000
@bogus
)",
                                      options);
    // One problem for each refused line: the id "x", the unknown type, tag E (which repeats id 8
    // and has a non-numeric value) and the unknown directive. The other lines still load.
    EXPECT_EQ(problems.size(), 4u);
    ASSERT_EQ(db.tagCount(), 3u);
    EXPECT_EQ(db.byName("A")->attr.id, 7);
    // An id of 0 asks for the next free one: after A's 7, B gets 8 and C gets 9.
    EXPECT_EQ(db.byName("B")->attr.id, 8);
    EXPECT_EQ(db.byName("C")->attr.id, 9);
    EXPECT_EQ(db.byName("A")->history.size(), 7u);  // one hour every 600 s, both ends
    // Generated times are aligned to the step: 100000 is rounded down to 99600.
    EXPECT_EQ(db.byName("A")->snapshot.time, 100000 - 100000 % 600);
    ASSERT_EQ(db.byName("B")->history.size(), 1u);
    // The value does not fit in 32 bits, so this fails if it is narrowed anywhere on the way.
    EXPECT_EQ(toInt64(dtInt64, db.byName("B")->history[0].raw), -5000000000LL);
    EXPECT_EQ(db.byName("C")->snapshot.data, "some text");
    // The database name matches in any case. A database without names of its own still has the
    // built-in ones, and a code with no name gives a null pointer that callers must check.
    EXPECT_EQ(*db.qualityName("db", 5), "five words here");
    EXPECT_EQ(*db.qualityName("other", 0), "Good");
    EXPECT_EQ(db.qualityName("other", 77), nullptr);
    // The sample plant loads cleanly.
    TagDatabase sample;
    EXPECT_TRUE(loadTagText(sample, sampleTagText(), options).empty());
    EXPECT_EQ(sample.tagCount(), 12u);
}

TEST(Faults, RulesAndCounts) {
    EXPECT_FALSE(parseFaultRule("explode"));
    EXPECT_FALSE(parseFaultRule("split:300"));
    // A rule reads kind, command, count: this one garbles command 91 twice and is then used up.
    auto rule = parseFaultRule("garbage:91:2");
    ASSERT_TRUE(rule);
    Faults f;
    f.setRules({*rule, *parseFaultRule("split"), *parseFaultRule("close:64:1")});
    EXPECT_EQ(f.take(64), (std::vector<FaultKind>{FaultKind::Close}));  // "every command" spares the login
    EXPECT_EQ(f.take(64), std::vector<FaultKind>{});
    // Several rules can fire on one command. Garbage runs out after two takes, while split has no
    // count and goes on.
    EXPECT_EQ(f.take(91), (std::vector<FaultKind>{FaultKind::Garbage, FaultKind::Split}));
    EXPECT_EQ(f.take(91), (std::vector<FaultKind>{FaultKind::Garbage, FaultKind::Split}));
    EXPECT_EQ(f.take(91), (std::vector<FaultKind>{FaultKind::Split}));
}

TEST(Users, Accounts) {
    Users u;
    EXPECT_EQ(u.check("anyone", "whatever"), 0);  // no file: open
    // The one problem is the "bad" line, whose md5 value is too short for a digest.
    const auto problems = u.load("# accounts\nadmin secret\nguest\nlocked pw disabled\nbad md5:123\n");
    EXPECT_EQ(problems.size(), 1u);
    // The caller passes a hex digest, not the password, and the case of its digits does not
    // matter.
    EXPECT_EQ(u.check("admin", "5EBE2294ECD0E0F08EAB7690D2A6EE69"), 0);
    EXPECT_EQ(u.check("admin", "5ebe2294ecd0e0f08eab7690d2a6ee69"), 0);
    EXPECT_EQ(u.check("guest", "D41D8CD98F00B204E9800998ECF8427E"), 0);
    EXPECT_EQ(u.check("admin", "D41D8CD98F00B204E9800998ECF8427E"), E_DS_PASSERR);
    // A disabled account is reported as locked even though the password given is wrong too.
    EXPECT_EQ(u.check("locked", "whatever"), E_DS_USERLOCK);
    // Once accounts are loaded, an unknown name is refused, unlike in the open state above.
    EXPECT_EQ(u.check("nobody", ""), E_DS_NOOPERATOR);
}

TEST(History, EmptyBucketsBeforeTheEndOfARangeDoNotStall) {
    // The next sample lies after the range end, less than one interval after
    // the last bucket start.
    Tag t = numericTag({{100, 1}, {1000, 2}});
    // Buckets start at 150 and 650, and both are empty. The sample at 1000 belongs to the bucket
    // starting at 650, so a skip that only rounds down to that sample's bucket would land on 650
    // again and never finish.
    EXPECT_EQ(summarize(t, 150, 950, 500, hstAverage).size(), 0u);
    // Starting from 0, the sample at 100 fills the first bucket and the one at 500 stays empty.
    EXPECT_EQ(summarize(t, 0, 950, 500, hstAverage).size(), 1u);
    EXPECT_EQ(readRange(t, 150, 950, 500, hdtPlot, 10).samples.size(), 0u);
}
