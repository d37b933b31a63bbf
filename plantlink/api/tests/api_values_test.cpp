// Snapshots, writes, string and blob values and the array and name-based
// forms, against tagsim as a real process.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "plantlink/api/tests/api_fixture.h"
#include "plantlink/api/value_record.h"
#include "plantlink/core/commands.h"

using namespace plantlink;
using namespace plantlink::testing;

namespace {

class ApiValues : public ApiTest {};

int32_t now() { return static_cast<int32_t>(std::time(nullptr)); }

// Stores the number in the union member that belongs to the type. A double holds whole numbers
// exactly up to 2^53, so -5000000000 reaches an int64 unchanged. A type without a case of its own
// falls to the double member, so a string record cannot be built here.
t_value numberValue(int32_t type, double d, int32_t time) {
    t_value v{};
    v.type = type;
    v.time = time;
    v.quality = 0;
    switch (type) {
    case dtDigital:
    case dtInt32: v.value.i32 = static_cast<int32_t>(d); break;
    case dtInt64: v.value.i64 = static_cast<int64_t>(d); break;
    case dtFloat32: v.value.f32 = static_cast<float>(d); break;
    default: v.value.f64 = d; break;
    }
    return v;
}

}  // namespace

TEST_F(ApiValues, SnapshotWithAnUnknownMiddleNameAndATimeZeroEntry) {
    // The unknown name is second on purpose: it is not sent, so the second entry of the reply
    // belongs to the third name and has to be stored in values[2].
    Names names{"B1.FIC101.PV", "NO.SUCH.TAG", "B1.COUNT", "ZERO.TIME"};
    t_value values[4];
    // A pattern that is neither 0 nor a valid code, so the fields checked below must have been
    // written by the call.
    std::memset(values, 0x5A, sizeof values);
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 4), 0);
    EXPECT_EQ(values[0].error, 0);
    EXPECT_EQ(values[0].type, dtFloat64);
    EXPECT_GT(values[0].time, 0);
    EXPECT_EQ(values[1].error, E_QVTE_NOTAG);
    EXPECT_EQ(values[1].type, dtVoid);
    EXPECT_EQ(values[2].error, 0);
    EXPECT_EQ(values[2].type, dtInt32);
    // ZERO.TIME is a known tag and does travel. Its entry comes back with time 0 and no error, and
    // the client turns that into a failure so that it is not taken for a value.
    EXPECT_EQ(values[3].time, 0);
    EXPECT_EQ(values[3].error, E_DBERR_FAIL);  // time 0 with error 0
    // Only the three known ids travel.
    EXPECT_EQ(peer_.requests(CMD_GET_SNAPSHOT).back().first, 16u + 3 * 4);

    Names unknown{"A", "B"};
    EXPECT_EQ(QVT_GetSnapshot(handle_, unknown.data(), values, 2), 0);  // a read reports per item
    EXPECT_EQ(values[0].error, E_QVTE_NOTAG);
    // The one request counted is the first read of this test.
    EXPECT_EQ(peer_.count(CMD_GET_SNAPSHOT), 1u);  // nothing was sent for them
}

// Reading the same names again sends only the snapshot request; a name
// changed in the same buffer is resolved alone, an unknown one is asked for
// on every read, and a new connection resolves every name again.
TEST_F(ApiValues, RepeatedReadsResolveOnlyWhatChanged) {
    Names names{"B1.FIC101.PV", "B1.COUNT", "B1.RUN"};
    t_value values[3];
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 3), 0);
    const size_t resolved = peer_.count(CMD_GET_TAG_ATTR);
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 3), 0);
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 3), 0);
    EXPECT_EQ(peer_.count(CMD_GET_TAG_ATTR), resolved);
    EXPECT_EQ(values[1].type, dtInt32);

    names.set(1, "W1.ENERGY");
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 3), 0);
    EXPECT_EQ(peer_.count(CMD_GET_TAG_ATTR), resolved + 1);
    EXPECT_EQ(peer_.requests(CMD_GET_TAG_ATTR).back().first, 16u + 80);  // the changed name only
    EXPECT_EQ(values[1].type, dtInt64);

    names.set(1, "NO.SUCH.TAG");
    for (int read = 1; read <= 2; ++read) {
        ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 3), 0);
        EXPECT_EQ(peer_.count(CMD_GET_TAG_ATTR), resolved + 1 + static_cast<size_t>(read));
        EXPECT_EQ(values[1].error, E_QVTE_NOTAG);
        EXPECT_EQ(values[2].type, dtDigital);
    }

    names.set(1, "B1.COUNT");
    ASSERT_EQ(QVT_Connect(handle_), 0);
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 3), 0);
    EXPECT_EQ(peer_.requests(CMD_GET_TAG_ATTR).back().first, 16u + 3 * 80);
}

TEST_F(ApiValues, ASnapshotReplyWithFewerEntriesIsMalformed) {
    Names names{"B1.FIC101.PV", "B1.COUNT", "B1.RUN"};
    t_value values[3];
    // A complete read of the same names first, so the failure below comes from the shortened reply
    // and not from the names.
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 3), 0);
    peer_.setControl("trim48 80 1\n");  // two entries for three ids
    EXPECT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 3), 0);
    // A short reply by id spoils the whole batch: the two entries that did arrive are reported as
    // malformed too, and their times are cleared.
    for (const t_value& v : values) {
        EXPECT_EQ(v.error, E_APIE_BADREPLY);
        EXPECT_EQ(v.time, 0);
    }
    peer_.setControl("trim32 101 1\n");  // by name: one record for three names
    // The read by name is more lenient. The record that arrived is kept and only the two names
    // without one are marked.
    EXPECT_EQ(qvt_get_snapshot(handle_, names.data(), values, 3), 0);
    EXPECT_EQ(values[0].error, 0);
    EXPECT_EQ(values[1].error, E_APIE_BADREPLY);
    EXPECT_EQ(values[2].error, E_APIE_BADREPLY);
}

TEST_F(ApiValues, WritesAndReadBack) {
    const int32_t t = now() + 5;
    // Two names that can be written, one unknown and one of a string tag. The refused two stay out
    // of the request, and the results of the others must still land in entries 0 and 1.
    Names names{"B1.FIC101.PV", "W1.ENERGY", "NO.SUCH", "W1.OPERATOR"};
    t_value values[4] = {numberValue(dtFloat64, 12.5, t), numberValue(dtInt64, -5000000000.0, t),
                         numberValue(dtInt32, 1, t), numberValue(dtInt32, 1, t)};
    // The record's type now agrees with its tag, so the refusal below is not a mismatch: this call
    // does not write strings.
    values[3].type = dtString;
    ASSERT_EQ(QVT_WriteReal(handle_, names.data(), values, 4), 0);
    EXPECT_EQ(values[0].error, 0);
    EXPECT_EQ(values[1].error, 0);
    EXPECT_EQ(values[2].error, E_QVTE_NOTAG);
    EXPECT_EQ(values[3].error, E_QVTE_TYPE);
    // Two records of 24 bytes: 16 + 48 = 64.
    EXPECT_EQ(peer_.requests(CMD_WRITE_SNAPSHOT).back().first, 16u + 2 * 24);

    t_value back[2];
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), back, 2), 0);
    EXPECT_DOUBLE_EQ(back[0].value.f64, 12.5);
    EXPECT_EQ(back[0].time, t);
    // The value lies below the int32 range, so a path that narrowed it to 32 bits would change it.
    EXPECT_EQ(back[1].value.i64, -5000000000LL);
    // The conversion works in place and leaves the record holding a string, which the release
    // below gives back.
    ASSERT_TRUE(value::convert(back[1], dtString));
    EXPECT_EQ(value::stringOf(back[1]), "-5000000000");
    value::release(back[1]);

    // A snapshot write of time 0 is refused here; a history write sends it.
    t_value zero = numberValue(dtFloat64, 1, 0);
    EXPECT_EQ(QVT_WriteReal(handle_, names.data(), &zero, 1), E_QVTE_NOTAG);
    EXPECT_EQ(zero.error, E_QVTE_NOTAG);
    // Still the one write from above, so the record of time 0 was not sent.
    EXPECT_EQ(peer_.count(CMD_WRITE_SNAPSHOT), 1u);
    // Cleared so that the error read below can only come from the history write.
    zero.error = 0;
    // The server rejects the record, yet the call returns 0. The verdict is found in the record
    // only.
    EXPECT_EQ(QVT_WriteHis(handle_, names.data(), &zero, 1), 0);
    EXPECT_EQ(peer_.count(CMD_WRITE_HISTORY), 1u);
    EXPECT_EQ(zero.error, E_DBERR_TIME);  // tagsim's verdict on it

    // Results missing from the reply are a malformed reply.
    t_value two[2] = {numberValue(dtFloat64, 3, t + 1), numberValue(dtInt64, 4, t + 1)};
    peer_.setControl("trim2 66 1\n");
    // Unlike the reads above, a write with a short reply fails as a whole. The result that did
    // arrive is still stored, so the caller can see that the first record was written.
    EXPECT_EQ(QVT_WriteReal(handle_, names.data(), two, 2), E_APIE_BADREPLY);
    EXPECT_EQ(two[0].error, 0);
    EXPECT_EQ(two[1].error, E_APIE_BADREPLY);
}

TEST_F(ApiValues, StringAndBlobValues) {
    // The call hands out a pointer to a record kept by the handle. The caller does not release it,
    // and later reads through the same handle change what it shows.
    t_value* slot = nullptr;
    ASSERT_EQ(QVT_GetRealStr(handle_, "W1.OPERATOR", &slot), 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->type, dtString);
    EXPECT_STREQ(slot->value.str, "Zhang");
    EXPECT_EQ(slot->length, 5);

    // A string read of a blob tag is refused without a request.
    t_value* other = reinterpret_cast<t_value*>(1);
    EXPECT_EQ(QVT_GetRealStr(handle_, "W1.RECIPE", &other), E_QVTE_TYPE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(peer_.count(CMD_GET_SNAPSHOT_STR), 1u);

    // Writing and reading back through the array family; the earlier pointer
    // sees the slot's new content.
    const int32_t t = now() + 10;
    ASSERT_EQ(QVTWriteSnapshotStr(handle_, "W1.OPERATOR", t, 3, "Li Si"), 0);
    char exact[5];
    int32_t time = 0, length = -1;
    int16_t quality = 0;
    // The text has 5 bytes and needs a sixth for the terminator, so a buffer of 5 is too small.
    // The length is set to 0 rather than to the size required.
    EXPECT_EQ(QVTGetSnapshotStr(handle_, "W1.OPERATOR", &time, &quality, exact, 5, &length), E_APIE_NOMOREBUF);
    EXPECT_EQ(length, 0);
    char text[6];
    ASSERT_EQ(QVTGetSnapshotStr(handle_, "W1.OPERATOR", &time, &quality, text, 6, &length), 0);
    EXPECT_STREQ(text, "Li Si");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(time, t);
    EXPECT_EQ(quality, 3);
    EXPECT_STREQ(slot->value.str, "Li Si");

    t_value str{};
    value::clear(str, dtString);
    // Two separate checks: here the tag is a string but a blob call is given a string record, and
    // on the next line the record fits the call but the tag is a blob.
    EXPECT_EQ(QVT_WriteRealBlob(handle_, "W1.OPERATOR", &str), E_QVTE_TYPE);  // record type
    EXPECT_EQ(QVT_WriteRealStr(handle_, "W1.RECIPE", &str), E_QVTE_TYPE);    // tag type
    value::release(str);

    // The zeros inside show that a blob is measured by its length and not cut at the first zero
    // byte.
    const uint8_t bytes[] = {9, 0, 8, 0, 7};
    ASSERT_EQ(QVTWriteSnapshotBlob(handle_, "W1.RECIPE", t, 0, bytes, 5), 0);
    uint8_t small[4], blob[8];
    EXPECT_EQ(QVTGetSnapshotBlob(handle_, "W1.RECIPE", &time, &quality, small, 4, &length), E_APIE_NOMOREBUF);
    // Exactly 5 bytes are enough here, since a blob gets no terminator. A string of the same
    // length needed 6.
    ASSERT_EQ(QVTGetSnapshotBlob(handle_, "W1.RECIPE", &time, &quality, blob, 5, &length), 0);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::memcmp(blob, bytes, 5), 0);
    t_value* blobSlot = nullptr;
    ASSERT_EQ(QVT_GetRealBlob(handle_, "W1.RECIPE", &blobSlot), 0);
    ASSERT_EQ(blobSlot->length, 5);
    EXPECT_EQ(blobSlot->value.blob[4], 7);

    // History of a string tag at a time.
    ASSERT_EQ(QVTWriteHisStr(handle_, "W1.OPERATOR", t - 100, 0, "Wang"), 0);
    ASSERT_EQ(QVTGetHisStr(handle_, "W1.OPERATOR", t - 100, hrtDefault, &time, &quality, text, 6, &length), 0);
    EXPECT_STREQ(text, "Wang");
    t_value* his = nullptr;
    ASSERT_EQ(QVT_GetHisStr(handle_, "W1.OPERATOR", t - 100, hrtDefault, &his), 0);
    // Reads of current and of past strings share one record in the handle, so a history read
    // overwrites what an earlier snapshot pointer shows.
    EXPECT_EQ(his, slot);
    // An empty text can be written.
    ASSERT_EQ(QVTWriteSnapshotStr(handle_, "W1.OPERATOR", t + 1, 0, ""), 0);
    ASSERT_EQ(QVTGetSnapshotStr(handle_, "W1.OPERATOR", &time, &quality, text, 6, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(text, "");

    // A string reply too short for its head is malformed.
    peer_.setControl("trim40 81 1\n");
    EXPECT_EQ(QVT_GetRealStr(handle_, "W1.OPERATOR", &other), E_APIE_BADREPLY);
}

TEST_F(ApiValues, ArrayFamilyConvertsByType) {
    const int32_t t = now() + 20;
    const char* names[] = {"B1.TI102.PV", "W1.ENERGY", "B1.RUN", "W1.OPERATOR", "NOPE"};
    const int32_t times[] = {t, t, t, t, t};
    const int16_t qualities[] = {1, 2, 3, 4, 5};
    // The type of an entry chooses between the two number arrays: entry 0 is a float and takes
    // 36.5 from here, entries 1 and 2 are whole numbers and take theirs from ivalues.
    const double dvalues[] = {36.5, 0, 0, 0, 0};
    const int32_t ivalues[] = {0, -7, 1, 0, 0};
    const int32_t types[] = {dtFloat32, dtInt64, dtDigital, dtString, dtInt32};
    int16_t errors[5];
    ASSERT_EQ(QVTWriteSnapshot(handle_, names, times, qualities, dvalues, ivalues, types, errors, 5), 0);
    EXPECT_EQ(errors[0], 0);
    EXPECT_EQ(errors[1], 0);
    EXPECT_EQ(errors[2], 0);
    EXPECT_EQ(errors[3], E_QVTE_TYPE);
    EXPECT_EQ(errors[4], E_QVTE_NOTAG);

    int32_t outTimes[5], outInts[5], outTypes[5];
    int16_t outQualities[5], outErrors[5];
    double outDoubles[5];
    // Filled with 99 to tell a number set to 0 from one left alone. A numeric entry has its unused
    // half set to 0, a string entry keeps the 99 in both.
    std::fill(std::begin(outInts), std::end(outInts), 99);
    std::fill(std::begin(outDoubles), std::end(outDoubles), 99.0);
    ASSERT_EQ(QVTGetSnapshot(handle_, names, outTimes, outQualities, outDoubles, outInts, outTypes, outErrors, 5), 0);
    EXPECT_DOUBLE_EQ(outDoubles[0], 36.5);
    EXPECT_EQ(outInts[0], 0);
    EXPECT_EQ(outInts[1], -7);  // int64 sign-extended on the way in, low 32 bits out
    EXPECT_EQ(outDoubles[1], 0);
    EXPECT_EQ(outTypes[1], dtInt64);
    EXPECT_EQ(outQualities[2], 3);
    EXPECT_EQ(outTimes[2], t);
    EXPECT_EQ(outTypes[3], dtString);
    EXPECT_EQ(outInts[3], 99);  // a string leaves both numbers alone
    EXPECT_EQ(outErrors[4], E_QVTE_NOTAG);

    // Big int64 values come out as their low 32 bits.
    Names energy{"W1.ENERGY"};
    t_value big = numberValue(dtInt64, 0, t + 1);
    // 0x100000005 is 2^32 + 5, so the low 32 bits are 5 and the upper part is lost without an
    // error.
    big.value.i64 = 0x100000005LL;
    ASSERT_EQ(QVT_WriteReal(handle_, energy.data(), &big, 1), 0);
    // The name array is entered at its second element, so the single tag read is W1.ENERGY.
    ASSERT_EQ(QVTGetSnapshot(handle_, names + 1, outTimes, outQualities, outDoubles, outInts, outTypes, outErrors, 1), 0);
    EXPECT_EQ(outInts[0], 5);
}

TEST_F(ApiValues, NameBasedReadsAndWrites) {
    std::vector<std::string> list;
    // Even places hold the float tag and odd ones the int32 tag, so a result moved by one place
    // would show in its type.
    for (int i = 0; i < 20; ++i) list.push_back(i % 2 ? "B1.COUNT" : "B1.FIC101.PV");
    list[7] = "NOT.KNOWN";
    Names names(list);  // 20 names: the request is compressed
    std::vector<t_value> values(20);
    ASSERT_EQ(qvt_get_snapshot(handle_, names.data(), values.data(), 20), 0);
    EXPECT_EQ(values[0].type, dtFloat64);
    EXPECT_EQ(values[1].type, dtInt32);
    EXPECT_NE(values[7].error, 0);
    EXPECT_EQ(peer_.count(CMD_GET_TAG_ATTR), 0u);  // no local name resolution
    // Uncompressed, the payload would be 8 + 20 * 80 = 1608 bytes. The test asks only for less,
    // since the exact size depends on the compression.
    EXPECT_LT(peer_.requests(CMD_GET_SNAPSHOT_BY_NAME).back().first, 16u + 8 + 20 * 80);

    const int32_t t = now() + 30;
    Names two{"B1.COUNT", "NOT.KNOWN"};
    t_value w[2] = {numberValue(dtInt32, 77, t), numberValue(dtInt32, 1, t)};
    ASSERT_EQ(qvt_write_snapshot(handle_, two.data(), w, 2), 0);
    EXPECT_EQ(w[0].error, 0);
    EXPECT_NE(w[1].error, 0);
    ASSERT_EQ(qvt_get_snapshot(handle_, two.data(), values.data(), 1), 0);
    EXPECT_EQ(values[0].value.i32, 77);

    std::vector<t_value> series;
    // One tag with 50 points a second apart, from t - 1000 to t - 951.
    for (int i = 0; i < 50; ++i) series.push_back(numberValue(dtFloat64, i, t - 1000 + i));
    ASSERT_EQ(qvt_write_single_history(handle_, "B1.FIC101.PV", series.data(), 50), 0);
    for (const auto& v : series) EXPECT_EQ(v.error, 0);
    t_value h = numberValue(dtInt32, 5, t - 2000);
    // The count of 1 limits the write to B1.COUNT. The unknown second name is not looked at.
    ASSERT_EQ(qvt_write_history(handle_, two.data(), &h, 1), 0);
    EXPECT_EQ(h.error, 0);
}

// Name fields with bytes behind their NUL read the same tags as clean ones,
// compressed (20 names) or not (2).
TEST_F(ApiValues, NameBasedReadsIgnoreBytesBehindTheNul) {
    for (const size_t n : {size_t{2}, size_t{20}}) {
        std::vector<char> clean(n * 80, 0), dirty(n * 80, 'Q');
        for (size_t i = 0; i < n; ++i) {
            const std::string name = i % 2 ? "B1.COUNT" : "B1.FIC101.PV";
            std::memcpy(&clean[i * 80], name.data(), name.size());
            std::memcpy(&dirty[i * 80], name.data(), name.size());
            dirty[i * 80 + name.size()] = 0;
        }
        std::vector<t_value> a(n), b(n);
        ASSERT_EQ(qvt_get_snapshot(handle_, clean.data(), a.data(), static_cast<int32_t>(n)), 0);
        ASSERT_EQ(qvt_get_snapshot(handle_, dirty.data(), b.data(), static_cast<int32_t>(n)), 0);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(b[i].error, 0) << n << ' ' << i;
            EXPECT_EQ(b[i].type, a[i].type) << n << ' ' << i;
        }
    }
}

// A by-name reply that arrives in pieces reads as the whole one does; a
// failed read leaves nothing of the previous read behind: each record is
// cleared and carries the fault's code.
TEST_F(ApiValues, NameBasedReadsInPiecesOrFailed) {
    std::vector<std::string> list;
    for (int i = 0; i < 20; ++i) list.push_back(i % 2 ? "B1.COUNT" : "B1.FIC101.PV");
    Names names(list);  // 20 names: the request is compressed and kept
    std::vector<t_value> whole(20), values(20);
    ASSERT_EQ(qvt_get_snapshot(handle_, names.data(), whole.data(), 20), 0);
    const std::string command = " " + std::to_string(CMD_GET_SNAPSHOT_BY_NAME) + " 1\n";
    peer_.setControl("split" + command);
    ASSERT_EQ(qvt_get_snapshot(handle_, names.data(), values.data(), 20), 0);
    EXPECT_EQ(std::memcmp(values.data(), whole.data(), 20 * sizeof(t_value)), 0);

    // Reads report a reply's fault in the records, a lost link also as the
    // call's result.
    const struct {
        const char* fault;
        int16_t error;
        int32_t result;
    } failures[] = {{"close", E_APIE_CONNECT, E_APIE_CONNECT}, {"trim8", E_APIE_BADREPLY, 0}};
    for (const auto& f : failures) {
        values = whole;
        peer_.setControl(f.fault + command);
        EXPECT_EQ(qvt_get_snapshot(handle_, names.data(), values.data(), 20), f.result) << f.fault;
        t_value cleared{};
        cleared.error = f.error;
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(std::memcmp(&values[i], &cleared, sizeof cleared), 0) << f.fault << ' ' << i;
        if (QVT_IsConnect(handle_) != 0) {
            ASSERT_EQ(QVT_Connect(handle_), 0) << f.fault;
        }
    }
}

TEST_F(ApiValues, BatchSizesOfTheFamilies) {
    // The array family reads in rounds of 2000, each in batches of 512.
    std::vector<std::string> list(2500, "B1.COUNT");
    std::vector<const char*> texts;
    // These pointers refer to the strings inside the list, which must not change until the read is
    // done.
    for (const auto& n : list) texts.push_back(n.c_str());
    std::vector<int32_t> times(2500), ints(2500), types(2500);
    std::vector<int16_t> qualities(2500), errors(2500);
    std::vector<double> doubles(2500);
    ASSERT_EQ(QVTGetSnapshot(handle_, texts.data(), times.data(), qualities.data(), doubles.data(), ints.data(),
                             types.data(), errors.data(), 2500),
              0);
    const auto sent = peer_.requests(CMD_GET_SNAPSHOT);
    ASSERT_EQ(sent.size(), 5u);
    // The first round of 2000 splits into 512 + 512 + 512 + 464 and the second is the remaining
    // 500. The 464 is not topped up from the next round, and repeated names are not merged, so
    // 2500 ids travel for one tag.
    const size_t expected[] = {512, 512, 512, 464, 500};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sent[i].first, 16u + 4 * expected[i]) << i;
    EXPECT_EQ(errors[2499], 0);
    EXPECT_EQ(types[2499], dtInt32);

    // Multi-point reads go 1000 names at a time.
    Names names(std::vector<std::string>(1001, "B1.COUNT"));
    std::vector<int32_t> at(1001, now() - 600);
    std::vector<t_value> values(1001);
    ASSERT_EQ(QVT_GetMultiPointHisVal(handle_, mprtBefore, names.data(), at.data(), values.data(), 1001), 0);
    const auto multi = peer_.requests(CMD_GET_MULTIPOINT);
    ASSERT_EQ(multi.size(), 2u);
    // Eight bytes for the batch and eight for each name: 16 + 8 + 8000 = 8024. The name left over
    // goes out alone in a second request.
    EXPECT_EQ(multi[0].first, 16u + 8 + 1000 * 8);
    EXPECT_EQ(multi[1].first, 16u + 8 + 1 * 8);
    EXPECT_EQ(values[1000].error, 0);
}
