// The data objects and the client's time helpers, late-bound through the C
// interface (no server needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "plantlink/automation/tests/late_bound.h"

using namespace plantlink::testing;

namespace {

// Reads the real without checking the kind, so it suits only results that are known to hold one.
double r8(const Var& v) { return (*v).u.r8; }

TEST(DataObjects, ANewValueIsVoidAndEmpty) {
    Obj value = Obj::create("PLANTLINK.QvtValue");
    EXPECT_EQ(value.get("DataType").result.i4(), dtVoid);
    // An unset text is still a text variant of length zero, so a client can use it as a string at
    // once. Value, in contrast, is an empty variant for a void record, and reading it is not an
    // error.
    const Reply text = value.get("ValueString");
    EXPECT_EQ(text.result.vt(), QVT_VT_TEXT);
    EXPECT_EQ(text.result.str(), "");
    EXPECT_EQ(value.get("TimestampString").result.str(), "");
    EXPECT_EQ(value.get("QualityString").result.str(), "");
    const Reply v = value.get("Value");
    EXPECT_EQ(v.status, QVT_S_OK);
    EXPECT_EQ(v.result.vt(), QVT_VT_EMPTY);
    EXPECT_EQ(value.release(), 0u);
}

TEST(DataObjects, AssignmentsKeepTheTypeUnlessVoid) {
    Obj value = Obj::create("PLANTLINK.QvtValue");
    ASSERT_EQ(value.put("DataType", Var::i4(dtFloat64)).status, QVT_S_OK);
    // The record already has a type, so the integer 7 is converted and stored as 7.0. Only a void
    // record takes its type from the assignment.
    ASSERT_EQ(value.put("ValueInt32", Var::i4(7)).status, QVT_S_OK);
    EXPECT_DOUBLE_EQ(r8(value.get("ValueFloat64").result), 7.0);
    EXPECT_EQ(value.get("DataType").result.i4(), dtFloat64);

    Obj digital = Obj::create("PLANTLINK.QvtValue");
    ASSERT_EQ(digital.put("ValueDigital", Var::i4(5)).status, QVT_S_OK);
    EXPECT_EQ(digital.get("DataType").result.i4(), dtDigital);
    EXPECT_EQ(digital.get("ValueInt32").result.i4(), 5);

    // The array differs from the single value: setting a digital on a void record makes it dtInt32
    // here, while above it became dtDigital. It can be read back as a digital either way.
    Obj values = Obj::create("PLANTLINK.QvtValues");
    ASSERT_EQ(values.put("Count", Var::i4(1)).status, QVT_S_OK);
    ASSERT_EQ(values.call("SetValueDigital", args(Var::i4(0), Var::i4(5))).status, QVT_S_OK);
    EXPECT_EQ(values.call("GetDataType", args(Var::i4(0))).result.i4(), dtInt32);
    EXPECT_EQ(values.call("GetValueDigital", args(Var::i4(0))).result.i4(), 5);
    // With Count at 1 only index 0 exists, so both 1 and -1 are outside.
    EXPECT_EQ(values.call("SetValueDigital", args(Var::i4(1), Var::i4(5))).status, QVT_E_INVALIDARG);
    EXPECT_EQ(values.call("SetValueDigital", args(Var::i4(-1), Var::i4(5))).status, QVT_E_INVALIDARG);
    // A type number that is refused must leave the record as it was; the next line still finds
    // dtFloat64.
    EXPECT_EQ(value.put("DataType", Var::i4(8)).status, QVT_E_INVALIDARG);
    EXPECT_EQ(value.get("DataType").result.i4(), dtFloat64);
}

TEST(DataObjects, ValuePutConvertsToTheRecordsKind) {
    struct Case {
        int32_t type;
        const char* text;
        int32_t status;
        const char* after;  // ValueString afterwards
    };
    // A failed put keeps the 3 stored beforehand, shown as "3" or "3.000000" by type, since reals
    // are printed with six decimals. 99999999999 is above the int32 limit of 2147483647 and fails,
    // while -5000000000 fits into 64 bits. Blanks around a number are accepted, but an empty text
    // is not a number.
    const Case cases[] = {
        {dtInt32, "12", QVT_S_OK, "12"},
        {dtInt32, " 12 ", QVT_S_OK, "12"},
        {dtInt32, "twelve", QVT_E_FAIL, "3"},
        {dtInt32, "99999999999", QVT_E_FAIL, "3"},
        {dtInt64, "-5000000000", QVT_S_OK, "-5000000000"},
        {dtFloat64, "2.5", QVT_S_OK, "2.500000"},
        {dtFloat64, "", QVT_E_FAIL, "3.000000"},
        {dtString, "李", QVT_S_OK, "李"},
    };
    for (const Case& c : cases) {
        Obj value = Obj::create("PLANTLINK.QvtValue");
        ASSERT_EQ(value.call("Init", args(Var::i4(c.type))).status, QVT_S_OK);
        // Stores a known number so that a failed conversion can be told from one that wrote
        // something. Text records are left out because their only case succeeds.
        if (c.type != dtString) {
            ASSERT_EQ(value.put("ValueInt32", Var::i4(3)).status, QVT_S_OK);
        }
        EXPECT_EQ(value.put("Value", Var::text(c.text)).status, c.status) << c.text;
        EXPECT_EQ(value.get("ValueString").result.str(), c.after) << c.text;
        EXPECT_EQ(value.get("DataType").result.i4(), c.type) << c.text;
    }
    // A number into a text record is its decimal text; nothing into a blob.
    Obj text = Obj::create("PLANTLINK.QvtValue");
    text.call("Init", args(Var::i4(dtString)));
    EXPECT_EQ(text.put("Value", Var::i4(42)).status, QVT_S_OK);
    EXPECT_EQ(text.get("Value").result.str(), "42");
    Obj blob = Obj::create("PLANTLINK.QvtValue");
    EXPECT_EQ(blob.call("SetBlob", args(Var::i4(2), Var::bytes({1, 2}))).status, QVT_S_OK);
    // Reports success although the blob ignores the number; the unchanged length of 2 shows that
    // nothing was written.
    EXPECT_EQ(blob.put("Value", Var::i4(42)).status, QVT_S_OK);
    EXPECT_EQ(blob.get("Length").result.i4(), 2);
    // Two different refusals: a length of 0 is a failure of the operation, while 9 with a single
    // byte passed is an invalid argument.
    EXPECT_EQ(blob.call("SetBlob", args(Var::i4(0), Var::bytes({1}))).status, QVT_E_FAIL);
    EXPECT_EQ(blob.call("SetBlob", args(Var::i4(9), Var::bytes({1}))).status, QVT_E_INVALIDARG);
    EXPECT_EQ(text.call("GetBlob", withOutputs({}, 1)).status, QVT_E_FAIL);
}

TEST(DataObjects, CountChangesDiscardValues) {
    Obj values = Obj::create("PLANTLINK.QvtValues");
    ASSERT_EQ(values.put("Count", Var::i4(5)).status, QVT_S_OK);
    ASSERT_EQ(values.call("SetValueFloat64", args(Var::i4(1), Var::r8(1.5))).status, QVT_S_OK);
    // Record 1 would still fit into three, but any real change of the count starts with void
    // records instead of keeping the ones that remain.
    ASSERT_EQ(values.put("Count", Var::i4(3)).status, QVT_S_OK);
    EXPECT_EQ(values.get("Count").result.i4(), 3);
    EXPECT_EQ(values.call("GetDataType", args(Var::i4(1))).result.i4(), dtVoid);
    ASSERT_EQ(values.call("SetValueFloat64", args(Var::i4(1), Var::r8(2.5))).status, QVT_S_OK);
    ASSERT_EQ(values.put("Count", Var::i4(3)).status, QVT_S_OK);  // the same count: nothing changes
    EXPECT_DOUBLE_EQ(r8(values.call("GetValueFloat64", args(Var::i4(1))).result), 2.5);
    ASSERT_EQ(values.put("Count", Var::i4(0)).status, QVT_S_OK);
    // With no records even index 0 is outside the range.
    EXPECT_EQ(values.call("GetTimestamp", args(Var::i4(0))).status, QVT_E_INVALIDARG);
    EXPECT_EQ(values.release(), 0u);
}

TEST(DataObjects, VersionConnectArgAndSoe) {
    Obj version = Obj::create("PLANTLINK.QvtVersion");
    EXPECT_EQ(version.get("VersionString").result.str(), "V0.0.0.0");
    EXPECT_EQ(version.put("Version", Var::i4(1)).status, QVT_DISP_E_MEMBERNOTFOUND);  // read-only
    // The library's own version (0x02080500) through the client's Version.
    Obj client = Obj::create("PLANTLINK.QvtClient");
    Obj own = Obj::from(client.get("Version").result);
    EXPECT_EQ(own.get("Version").result.i4(), QVT_GetVersion());
    EXPECT_EQ(own.get("VersionString").result.str(), "V2.8.5.0");
    EXPECT_EQ(own.get("Version3").result.i4(), 8);

    Obj list = Obj::create("Plantlink.QvtConnectArg");
    // Fills the list to its limit of ten. The ports are above 65535 on purpose and are still
    // accepted.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(list.call("Add", args(Var::text("10.0.0.1"), Var::i4(70000 + i), Var::text("u"), Var::text("p")))
                      .status,
                  QVT_S_OK);
    EXPECT_EQ(list.call("Add", args(Var::text("10.0.0.1"), Var::i4(1), Var::text("u"), Var::text("p"))).status,
              QVT_E_FAIL);
    // The list is full at this point, yet the missing address gives INVALIDARG and not FAIL: the
    // arguments are checked before the space.
    EXPECT_EQ(list.call("Add", args(Var(), Var::i4(1), Var::text("u"), Var::text("p"))).status, QVT_E_INVALIDARG);
    EXPECT_EQ(list.get("Count").result.i4(), 10);
    EXPECT_EQ(list.call("GetAt", withOutputs(args(Var::i4(10)), 3)).status, QVT_E_INVALIDARG);
    const Reply at = list.call("GetAt", withOutputs(args(Var::i4(0)), 3));
    ASSERT_EQ(at.status, QVT_S_OK);
    EXPECT_EQ(at.args[1].str(), "10.0.0.1");
    // Only the low 16 bits of the port are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(at.args[2].i4(), 70000 & 0xFFFF);
    EXPECT_EQ(list.call("Add", args(Var::text("10.0.0.1"), Var::i4(1), Var::text("a-user-name-that-is-long"),
                                    Var::text("p")))
                  .status,
              QVT_E_FAIL);
    list.call("Clear");
    EXPECT_EQ(list.get("Count").result.i4(), 0);

    Obj soe = Obj::create("Plantlink.QvtSOE");
    ASSERT_EQ(soe.put("Device", Var::text("1号泵")).status, QVT_S_OK);
    // A text that is too long is cut without an error: of 300 bytes 255 remain. A character that
    // cannot be stored, as in the Source put below, is refused instead.
    ASSERT_EQ(soe.put("Description", Var::text(std::string(300, 'd').c_str())).status, QVT_S_OK);
    EXPECT_EQ(soe.get("Device").result.str(), "1号泵");
    EXPECT_EQ(soe.get("Description").result.str(), std::string(255, 'd'));
    ASSERT_EQ(soe.call("SetBinArgs", args(Var::i4(2), Var::bytes({4, 5}))).status, QVT_S_OK);
    const Reply bin = soe.call("GetBinArgs", withOutputs({}, 1));
    EXPECT_EQ(bin.args[0].i4(), 2);
    EXPECT_EQ(bin.result.item<uint8_t>(1), 5);
    EXPECT_EQ(soe.put("Source", Var::text("\xF0\x9F\x98\x80")).status, QVT_E_INVALIDARG);
    soe.call("Clear");
    EXPECT_EQ(soe.get("Length").result.i4(), 0);
    EXPECT_EQ(soe.get("Device").result.str(), "");
}

// Needs no server, since the client's time helpers work without a connection. Their results depend
// on the time zone of the process, which the fixture therefore fixes.
class ClientTime : public ::testing::Test {
protected:
    void SetUp() override {
        // A zone with daylight saving, so that the rules show.
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library take over the changed TZ; setting the variable alone need not affect
        // local time conversions that follow.
        tzset();
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the zone would otherwise carry over
        // into tests that run later.
        unsetenv("TZ");
        tzset();
    }
    // The status is expected to be OK even for a date that cannot be represented; such a date
    // shows only as a result of 0.
    int32_t makeTime(int y, int mo, int d, int h, int mi, int s) {
        const Reply r = client_.call(
            "MakeTime", args(Var::i4(y), Var::i4(mo), Var::i4(d), Var::i4(h), Var::i4(mi), Var::i4(s)));
        EXPECT_EQ(r.status, QVT_S_OK);
        return r.result.i4();
    }
    Reply string2Time(const char* text) { return client_.call("String2Time", args(Var::text(text))); }
    // Created together with the fixture, so before SetUp sets the zone. The helpers must look at
    // the zone when they are called, not when the client is made.
    Obj client_ = Obj::create("PLANTLINK.QvtClient");
};

TEST_F(ClientTime, MakeTimeRollsOverAndKnowsDaylightSaving) {
    // February 2024 has 29 days, so its 30th is the first of March.
    EXPECT_EQ(makeTime(2024, 2, 30, 0, 0, 0), makeTime(2024, 3, 1, 0, 0, 0));
    EXPECT_EQ(makeTime(2024, 1, 15, 12, 0, 0), 1705316400);  // CET, UTC+1
    EXPECT_EQ(makeTime(2024, 7, 15, 12, 0, 0), 1721037600);  // CEST, UTC+2
    EXPECT_EQ(makeTime(99999, 1, 1, 0, 0, 0), 0);             // beyond int32 seconds
    // Calendar code usually subtracts 1900 from the year and 1 from the month, which would
    // overflow an int here. The extreme input must end in 0 all the same.
    EXPECT_EQ(makeTime(INT32_MIN, INT32_MIN, 1, 0, 0, 0), 0);

    // One input and five outputs: year, month, day, hour and minute are args[1] to args[5], and
    // the seconds are the result of the call.
    const Reply d = client_.call("DecodeTime", withOutputs(args(Var::i4(1721037600)), 5));
    ASSERT_EQ(d.status, QVT_S_OK);
    EXPECT_EQ(d.args[1].i4(), 2024);
    EXPECT_EQ(d.args[2].i4(), 7);
    EXPECT_EQ(d.args[4].i4(), 12);
    EXPECT_EQ(d.result.i4(), 0);

    EXPECT_EQ(client_.call("Time2String", args(Var::i4(1721037600))).result.str(), "2024-07-15 12:00:00");
    // A time of 0 stands for the current moment. Its exact second is unknown, so the result is
    // held between two clock readings, both bounds included.
    const time_t before = time(nullptr);
    const std::string now = client_.call("Time2String", args(Var::i4(0))).result.str();
    const Reply back = string2Time(now.c_str());
    EXPECT_GE(back.result.i4(), before);
    EXPECT_LE(back.result.i4(), time(nullptr));
}

TEST_F(ClientTime, String2TimeReadsTheUsualForms) {
    struct Case {
        const char* text;
        int32_t status;
        int32_t seconds;
    };
    // The forms without a zone are read as Berlin time, where noon in July is 10:00 UTC. The rows
    // with Z or +02:00 name the same moment and must not be shifted again. A date alone means
    // local midnight, 43200 seconds before noon.
    const Case cases[] = {
        {"2024-07-15 12:00:00", QVT_S_OK, 1721037600},
        {"2024-07-15T12:00:00", QVT_S_OK, 1721037600},
        {"2024-07-15T10:00:00Z", QVT_S_OK, 1721037600},
        {"2024-07-15T12:00:00+02:00", QVT_S_OK, 1721037600},
        {"2024/07/15 12:00", QVT_S_OK, 1721037600},
        {"2024-07-15", QVT_S_OK, 1720994400},
        {"  2024-07-15 12:00:00  ", QVT_S_OK, 1721037600},
        {"1899-12-31 00:00:00", QVT_S_OK, 0},
        {"yesterday", QVT_E_FAIL, 0},
        {"2024-07-15 12:00:00 and more", QVT_E_FAIL, 0},
        {"", QVT_E_FAIL, 0},
    };
    for (const Case& c : cases) {
        // Both fields are needed: 0 is the result for a text that cannot be read, but also for the
        // valid date in 1899, and only the status tells them apart.
        const Reply r = string2Time(c.text);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.result.i4(), c.seconds) << c.text;
    }
}

}  // namespace
