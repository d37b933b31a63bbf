// The simulator answers every command of the catalogue; requests are built
// and replies judged with the client's own pieces, and checked field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "plantlink/core/commands.h"
#include "plantlink/core/lzo_block.h"
#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/payload_codec.h"
#include "platform/code_page.h"
#include "plantlink/core/reply_rule.h"
#include "plantlink/tests/support/bytes.h"
#include "plantlink/tests/support/exchange.h"
#include "plantlink/core/tag_list_chunk.h"
#include "tools/tagsim/testing/tagsim_process.h"
#include "plantlink/core/wire_layouts.h"

using namespace plantlink;
using namespace plantlink::testing;
using namespace tagsim::testing;

namespace {

const char kTags[] = R"(# test plant
1 | T.F64  | float64 | DB1 | src.f64 | 浮点 | m | 0
2 | T.I32  | int32   | DB1 | src.i32 | int  |   | 1
3 | T.DIG  | digital | DB2 | src.dig | dig  |   | 1
4 | T.STR  | string  | DB1 | src.str | text |   | 2 | hello
5 | T.BLOB | blob    | DB1 |         | blob |   | 2 | hex:00FF10
@history T.F64 1000 1.0
@history T.F64 1010 2.0 3
@history T.F64 1020 4.0
@history T.F64 1030 8.0
@history T.F64 1040 16.0
@history T.DIG 1000 0
@history T.DIG 1010 1
@history T.DIG 1030 0
@history T.I32 1000 5
@quality DB1 0 Good DB1
)";

// Every test gets a simulator process of its own and one connection that is logged in, so what a
// test writes or deletes is not seen by the next. call() sends a request and judges the reply; the
// frame stays in reply_ until the next call() replaces it, so payload() has to be read before
// that.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // Page size 3 splits the five samples of T.F64 into two replies, which the paging test
        // relies on.
        sim_ = std::make_unique<TagsimProcess>(
            TagsimProcess::Setup{.tags = kTags, .arguments = {"--page-size", "3", "--history-hours", "0"}});
        ASSERT_TRUE(sim_->running()) << sim_->banner();
        link_ = std::make_unique<CProxyConnection>(sim_->server());
        ASSERT_TRUE(link_->connectAndLogin());
    }

    // Sends and judges; returns the verdict, the frame stays in reply_.
    ReplyVerdict call(uint8_t command, const CByteBuffer& payload, size_t items = 0, uint8_t flag2 = 0) {
        const long n = exchange(*link_, command, payload, reply_, 5000, flag2);
        return judgeReply(command, n, reply_.bytes(), items);
    }
    ReplyVerdict call(uint8_t command, const ByteString& payload, size_t items = 0) {
        CByteBuffer b;
        b.append(payload.bytes.data(), payload.bytes.size());
        return call(command, b, items);
    }
    Bytes payload() const { return framePayload(reply_.bytes()); }

    std::unique_ptr<TagsimProcess> sim_;
    std::unique_ptr<CProxyConnection> link_;
    CByteBuffer reply_;
};

// Copied out, as the value inside an entry need not be aligned for a double.
double f64(const uint8_t* raw) {
    double v;
    std::memcpy(&v, raw, 8);
    return v;
}

ByteString names(std::initializer_list<const char*> list) {
    ByteString b;
    for (const char* n : list) b.field(n, 80);
    return b;
}

// skip is the length of what stands before the first entry, and callers pass the constant for
// their kind of reply. No count is read: entries are taken until read() fails.
std::vector<wire::HistoryEntry> historyEntries(Bytes payload, size_t skip) {
    std::vector<wire::HistoryEntry> out;
    Reader in(payload);
    in.skip(skip);
    wire::HistoryEntry e;
    while (in.read(e)) out.push_back(e);
    return out;
}

}  // namespace

TEST_F(Catalogue, TagAttributesQueryAndList) {
    // An unknown name does not fail the request: its entry comes back in its place with an error
    // code.
    auto v = call(CMD_GET_TAG_ATTR, names({"T.F64", "nosuch"}));
    ASSERT_TRUE(v.parse);
    auto items = decodePackedTagRecords(payload());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[0].type, dtFloat64);
    // The description was UTF-8 in the tag text and travels as GBK, so it is converted back before
    // comparing.
    EXPECT_EQ(platform::gbkToUtf8(fieldText(items[0].desc)).value_or(""), "浮点");
    EXPECT_EQ(fieldText(items[0].unit), "m");
    EXPECT_EQ(items[1].error, E_QVTE_NOTAG);

    v = call(CMD_QUERY_TAGS, ByteString().field("T.*", 80).field("", 80).i32(0).i32(-1));
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(readInt32List(payload(), 100), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // Name fields of 16 instead of 80 bytes make this request 40 bytes long and not 168. The
    // lower-case pattern must still find T.F64, and the type limits the result to that tag.
    v = call(CMD_QUERY_TAGS, ByteString().field("t.*", 16).field("", 16).i32(dtFloat64).i32(-1));  // older layout
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(readInt32List(payload(), 100), (std::vector<int32_t>{1}));
    // No match is not an error: there is nothing to parse, yet the result is 0.
    v = call(CMD_QUERY_TAGS, ByteString().field("none*", 80).field("", 80).i32(0).i32(-1));
    EXPECT_FALSE(v.parse);
    EXPECT_EQ(v.result, 0);

    // The list comes in a chunk that has to be decoded first and then holds packed records like
    // those of the reply above. Id 99 keeps its number and gets the error.
    v = call(CMD_GET_TAG_LIST, ByteString().i32(1).i32(2).i32(99));
    ASSERT_TRUE(v.parse);
    const auto chunk = decodeTagListChunk(payload());
    ASSERT_TRUE(chunk.ok());
    items = decodePackedTagRecords(chunk.data);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(fieldText(items[1].name), "T.I32");
    EXPECT_EQ(items[2].id, 99);
    EXPECT_EQ(items[2].error, E_QVTE_NOTAG);
}

TEST_F(Catalogue, SnapshotsAndWritesById) {
    auto v = call(CMD_GET_SNAPSHOT, ByteString().i32(1).i32(99));
    ASSERT_TRUE(v.parse);
    ASSERT_EQ(payload().size(), 48u);
    wire::SnapshotEntry e[2];
    std::memcpy(e, payload().data(), sizeof e);
    // The unary plus passes a value; without it the macro would bind a reference to a field inside
    // a wire struct.
    EXPECT_EQ(+e[0].time, 1040);
    EXPECT_EQ(f64(e[0].value), 16.0);
    EXPECT_EQ(+e[0].type, dtFloat64);
    EXPECT_EQ(+e[1].error, E_QVTE_NOTAG);

    ByteString w;
    // An entry is id, time, 8 bytes of value, quality, type and 4 zero bytes: 4 + 4 + 8 + 2 + 2 +
    // 4 = 24. An int32 fills the first half of the value and the second half is 0.
    w.i32(2).i32(2000).i32(7).i32(0).i16(1).u16(dtInt32).zeros(4);      // int32 into an int32 tag
    w.i32(4).i32(2000).i32(7).i32(0).i16(0).u16(dtInt32).zeros(4);      // into a string tag
    w.i32(1).i32(0).i32(7).i32(0).i16(0).u16(dtInt32).zeros(4);         // time 0
    // The raw bytes are 10.0 as a little-endian double, 0x4024000000000000.
    w.i32(1).i32(2000).raw({0, 0, 0, 0, 0, 0, 0x24, 0x40}).i16(0).u16(dtFloat64).zeros(4);  // 10.0
    v = call(CMD_WRITE_SNAPSHOT, w);
    ASSERT_TRUE(v.parse);
    // One code per entry in request order. A refused entry does not hold back the others: the
    // fourth is stored after two errors.
    EXPECT_EQ(readInt16List(payload(), 10), (std::vector<int16_t>{0, E_QVTE_TYPE, E_DBERR_TIME, 0}));
    v = call(CMD_GET_SNAPSHOT, ByteString().i32(2).i32(1));
    std::memcpy(e, payload().data(), sizeof e);
    int32_t i32;
    std::memcpy(&i32, e[0].value, 4);
    EXPECT_EQ(i32, 7);
    EXPECT_EQ(+e[0].quality, 1);
    EXPECT_EQ(f64(e[1].value), 10.0);

    // Raw data writes answer per entry with their own reply commands.
    ByteString dds;
    dds.i32(2).i32(2100).i32(9).i32(0).i16(0).u16(dtInt32).zeros(4);
    v = call(CMD_DDS_WRITE_NOFLAG, dds);
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(frameCommand(reply_.bytes()), 150);
    EXPECT_EQ(readInt16List(payload(), 10), (std::vector<int16_t>{0}));
    // 4 bytes are too few for an entry of 24, so the request as a whole fails with result 1.
    v = call(CMD_DDS_WRITE, ByteString().i32(1));
    EXPECT_EQ(v.result, 1);
}

TEST_F(Catalogue, HistoryPagesThroughFlagTwo) {
    auto v = call(CMD_GET_HISTORY, ByteString().i32(1).i32(1000).i32(1040).i32(0).i32(hdtRaw));
    ASSERT_TRUE(v.parse);
    // Flag 1 says that more follows: five samples match and a page holds three.
    EXPECT_EQ(frameFlag2(reply_.bytes()), 1);
    auto entries = historyEntries(payload(), wire::kHistoryReplySkip);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(+entries[1].time, 1010);
    EXPECT_EQ(+entries[1].quality, 3);
    EXPECT_EQ(f64(entries[2].value), 4.0);
    // Going on one second after the last time received, 1020, gives the other two samples and flag
    // 0.
    v = call(CMD_GET_HISTORY, ByteString().i32(1).i32(1021).i32(1040).i32(0).i32(hdtRaw));
    EXPECT_EQ(frameFlag2(reply_.bytes()), 0);
    entries = historyEntries(payload(), wire::kHistoryReplySkip);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(+entries[1].time, 1040);

    // Step 5 gives 1000, 1005 and 1010; 1005 lies halfway between 1.0 and 2.0, hence 1.5.
    v = call(CMD_GET_HISTORY, ByteString().i32(1).i32(1000).i32(1010).i32(5).i32(hdtInterp));
    entries = historyEntries(payload(), wire::kHistoryReplySkip);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(+entries[1].time, 1005);
    EXPECT_DOUBLE_EQ(f64(entries[1].value), 1.5);

    // Tag 4 is a string, which this command refuses with a bare 16-byte frame that carries the
    // result and no entries.
    v = call(CMD_GET_HISTORY, ByteString().i32(4).i32(0).i32(10).i32(0).i32(hdtRaw));
    EXPECT_EQ(reply_.size(), 16u);
    EXPECT_EQ(v.result, E_QVTE_TYPE);

    const std::string expression = "value > 3";
    // The expression follows its own length. Of 1, 2, 4, 8 and 16 three are above 3, so they just
    // fit one page.
    v = call(CMD_GET_HISTORY_FILTER, ByteString().i32(1).i32(1000).i32(1040).i32(0).i32(hdtRaw).i32(10)
                                         .i32(static_cast<int32_t>(expression.size())).text(expression));
    ASSERT_TRUE(v.parse);
    entries = historyEntries(payload(), wire::kHistoryReplySkip);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(f64(entries[0].value), 4.0);
    // A text that is no expression gives an error, not an unfiltered reply.
    v = call(CMD_GET_HISTORY_FILTER, ByteString().i32(1).i32(1000).i32(1040).i32(0).i32(0).i32(10).i32(3).text("?!x"));
    EXPECT_EQ(v.result, E_DBERR_FAIL);
}

TEST_F(Catalogue, SummariesAndMultiPoint) {
    // The plain mean of the samples, 31 / 5 = 6.2, not weighted by time.
    auto v = call(CMD_GET_SUMMARY, ByteString().field("T.F64", 80).i32(1000).i32(1040).i32(0).i32(hstAverage));
    ASSERT_TRUE(v.parse);
    auto entries = historyEntries(payload(), wire::kSummaryReplySkip);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_DOUBLE_EQ(f64(entries[0].value), 6.2);
    // Two intervals of 20 seconds: 1000 to 1019 holds 1 and 2, 1020 to 1039 holds 4 and 8. The end
    // 1039 keeps the 16 at 1040 out.
    v = call(CMD_GET_SUMMARY, ByteString().field("T.F64", 80).i32(1000).i32(1039).i32(20).i32(hstMaximum));
    entries = historyEntries(payload(), wire::kSummaryReplySkip);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(f64(entries[0].value), 2.0);
    EXPECT_EQ(+entries[1].time, 1020);
    EXPECT_EQ(f64(entries[1].value), 8.0);

    // The first interval sees the switch to 1 at 1010 and 10 seconds on. The second sees no new
    // switch, yet another 10 seconds on, from 1020 to 1030.
    v = call(CMD_GET_DIGITAL_SUMMARY, ByteString().field("T.DIG", 80).i32(1000).i32(1039).i32(20).i32(1).i32(10));
    ASSERT_TRUE(v.parse) << v.result;
    auto summary = readDigitalSummary(payload());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->counts, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(summary->times, (std::vector<int32_t>{10, 10}));
    v = call(CMD_GET_DIGITAL_SUMMARY, ByteString().field("T.F64", 80).i32(1000).i32(1039).i32(20).i32(1).i32(10));
    EXPECT_EQ(v.result, E_QVTE_TYPE);

    CByteBuffer mp;
    // Ids and times pair up by position. 1015 is midway between 2.0 at 1010 and 4.0 at 1020, which
    // gives 3.0; 1040 hits a sample.
    appendMultiPointRequest(mp, {mprtInterp, {1, 1, 99}, {1015, 1040, 1015}});
    v = call(CMD_GET_MULTIPOINT, mp);
    ASSERT_TRUE(v.parse);
    Reader in(payload());
    ASSERT_EQ(in.get<int32_t>(), 3);
    wire::MultiPointEntry m[3];
    for (auto& e : m) ASSERT_TRUE(in.read(e));
    EXPECT_DOUBLE_EQ(f64(m[0].value), 3.0);
    EXPECT_EQ(+m[1].time, 1040);
    EXPECT_EQ(+m[2].error, E_QVTE_NOTAG);
    mp.clear();
    appendMultiPointRequest(mp, {mprtBefore, {1}, {1015}});
    call(CMD_GET_MULTIPOINT, mp);
    // The entries start behind the 4-byte count.
    std::memcpy(&m[0], payload().data() + 4, sizeof m[0]);
    EXPECT_EQ(+m[0].time, 1010);
}

TEST_F(Catalogue, StringsAndBlobs) {
    const std::string text = "world";
    // The length counts the 5 characters without the 0 byte that follows them. Success shows as
    // result 0 with nothing to parse.
    auto v = call(CMD_WRITE_SNAPSHOT_STR, ByteString().field("T.STR", 80).i32(3000).i16(0).i16(0).i32(5).text(text).u8(0));
    EXPECT_FALSE(v.parse);
    EXPECT_EQ(v.result, 0);
    v = call(CMD_GET_SNAPSHOT_STR, ByteString().field("T.STR", 80));
    ASSERT_TRUE(v.parse);
    Reader in(payload());
    wire::StringHead head;
    ASSERT_TRUE(in.read(head));
    EXPECT_EQ(+head.time, 3000);
    EXPECT_EQ(+head.length, 5);
    EXPECT_EQ(fieldText(in.rest()), "world");
    // No sample was written at 3500; the one from 3000 still holds there.
    v = call(CMD_GET_HISTORY_STR, ByteString().field("T.STR", 80).i32(3500).i32(hrtCur));
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(fieldText(payload().subspan(92)), "world");
    v = call(CMD_GET_SNAPSHOT_BLOB, ByteString().field("T.BLOB", 80));
    ASSERT_TRUE(v.parse);
    // The data begin at byte 92, the same place as in the write request below: 80 for the name, 4
    // for the time, 2 + 2, and 4 for the length. The leading 0x00 shows that a blob is not cut at
    // a zero byte.
    EXPECT_EQ(std::vector<uint8_t>(payload().begin() + 92, payload().end()), (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
    v = call(CMD_WRITE_HISTORY_BLOB, ByteString().field("T.BLOB", 80).i32(3000).i16(0).i16(0).i32(2).raw({1, 2}));
    EXPECT_EQ(v.result, 0);
    v = call(CMD_GET_HISTORY_BLOB, ByteString().field("T.BLOB", 80).i32(2999).i32(hrtAfter));
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(std::vector<uint8_t>(payload().begin() + 92, payload().end()), (std::vector<uint8_t>{1, 2}));
    v = call(CMD_GET_SNAPSHOT_STR, ByteString().field("T.F64", 80));
    EXPECT_EQ(v.result, E_QVTE_TYPE);
    // The length announces 50 bytes and 3 follow, so the write must be refused.
    v = call(CMD_WRITE_SNAPSHOT_STR, ByteString().field("T.STR", 80).i32(3000).i16(0).i16(0).i32(50).text("cut"));
    EXPECT_EQ(v.result, E_DBERR_FAIL);
}

// Writes one record, finds it by device, deletes it by source and looks again with the same
// request, so that a different answer can come just from the deletion.
TEST_F(Catalogue, SequenceOfEvents) {
    t_soeitem item{};
    item.time = 5000;
    item.milliseconds = 120;
    setField(item.source, "substation");
    setField(item.device, "breaker 7");
    setField(item.desc, "trip");
    item.classid = 3;
    const std::vector<uint8_t> binary{9, 8, 7};
    CByteBuffer w;
    appendSoe(w, item, binary);
    auto v = call(CMD_WRITE_SOE, w);
    EXPECT_EQ(v.result, 0);
    const auto read = ByteString().i32(4999).i32(0).i32(0).i32(hrtDefault).field("", 64).field("breaker 7", 64);
    v = call(CMD_GET_SOE, read);
    ASSERT_TRUE(v.parse) << v.result;
    auto rec = readSoe(payload());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->item.milliseconds, 120);
    EXPECT_EQ(fieldText(rec->item.desc), "trip");
    EXPECT_EQ(rec->binary, binary);
    v = call(CMD_DELETE_SOE, ByteString().i32(0).i32(0).i32(6000).i32(0).field("substation", 64).field("", 64).i32(0));
    EXPECT_EQ(reply_.size(), 16u);
    EXPECT_EQ(v.result, 0);
    v = call(CMD_GET_SOE, read);
    EXPECT_EQ(v.result, E_QVTE_NODATA);
}

TEST_F(Catalogue, DeletionsOfHistory) {
    // Pairs of id and time, worked through in order: the second names a sample that the first has
    // already removed.
    auto v = call(CMD_DELETE_HISTORY_POINTS, ByteString().i32(1).i32(1040).i32(1).i32(1040).i32(99).i32(1));
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(readInt16List(payload(), 10), (std::vector<int16_t>{0, E_DBERR_NOVAL, E_QVTE_NOTAG}));
    // Both ends of the range count: the samples at 1000 and at 1010 are removed.
    v = call(CMD_DELETE_HISTORY, ByteString().field("T.F64", 80).i32(1000).i32(1010));
    EXPECT_EQ(reply_.size(), 16u);
    EXPECT_EQ(v.result, 0);
    v = call(CMD_DELETE_HISTORY_BY_NAME, ByteString().field("nosuch", 80).i32(0).i32(1));
    EXPECT_EQ(v.result, E_QVTE_NOTAG);
    call(CMD_GET_HISTORY, ByteString().i32(1).i32(0).i32(5000).i32(0).i32(hdtRaw));
    auto entries = historyEntries(payload(), wire::kHistoryReplySkip);
    ASSERT_EQ(entries.size(), 2u);  // 1020 and 1030 are left
    EXPECT_EQ(+entries[0].time, 1020);

    CByteBuffer body;
    // All names come first, then all times. 1020 hits a sample; 1021 hits none, as the time must
    // match exactly.
    appendName(body, "T.F64");
    appendName(body, "T.F64");
    body.appendValue(int32_t{1020});
    body.appendValue(int32_t{1021});
    CByteBuffer req;
    appendSection(req, 2, {}, body.bytes(), false);
    v = call(CMD_DELETE_HISTORY_POINTS_BY_NAME, req);
    ASSERT_TRUE(v.parse);
    Section s = readSection(payload(), 0);
    EXPECT_EQ(s.n, 2);
    EXPECT_EQ(readInt16List(s.body, 2), (std::vector<int16_t>{0, E_DBERR_NOVAL}));
}

TEST_F(Catalogue, NameBasedValues) {
    // 20 names: compressed request body.
    CByteBuffer body;
    // Even places ask for T.I32 and odd ones for T.F64, so the first two values of the reply cover
    // both types.
    for (int i = 0; i < 20; ++i) appendName(body, i % 2 ? "T.F64" : "T.I32");
    CByteBuffer req;
    ASSERT_EQ(appendSection(req, 20, {}, body.bytes(), compressSnapshotNames(20)), SectionStatus::Ok);
    auto v = call(CMD_GET_SNAPSHOT_BY_NAME, req);
    ASSERT_TRUE(v.parse);
    Section s = readSection(payload(), 0);
    ASSERT_EQ(s.result, 0);
    ASSERT_EQ(s.n, 20);
    Reader in(s.body);
    t_value values[2];
    readWireValue(in, values[0]);
    readWireValue(in, values[1]);
    EXPECT_EQ(values[0].type, dtInt32);
    EXPECT_EQ(values[0].value.i32, 5);
    EXPECT_EQ(values[1].value.f64, 16.0);

    // Write by name: one known, one unknown.
    body.clear();
    appendName(body, "T.F64");
    appendName(body, "nosuch");
    t_value w{};
    w.type = dtFloat64;
    w.value.f64 = 32.0;
    w.time = 1050;
    // Both names stand first, then one value for each; the same value serves twice.
    appendWireValue(body, w);
    appendWireValue(body, w);
    req.clear();
    appendSection(req, 2, {}, body.bytes(), false);
    v = call(CMD_WRITE_HISTORY_BY_NAME, req);
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(readInt16List(payload(), 10), (std::vector<int16_t>{0, E_QVTE_NOTAG}));
    w.time = 1060;
    body.clear();
    appendName(body, "T.F64");
    appendWireValue(body, w);
    req.clear();
    appendSection(req, 1, {}, body.bytes(), false);
    v = call(CMD_WRITE_SNAPSHOT_BY_NAME, req);
    EXPECT_EQ(readInt16List(payload(), 10), (std::vector<int16_t>{0}));

    // Many values of one tag, answered with the write-history reply command.
    body.clear();
    appendName(body, "T.I32");
    // The name stands once and 50 values follow, at 2000 to 2049; the reply still has one code for
    // each value.
    for (int i = 0; i < 50; ++i) {
        t_value x{};
        x.type = dtInt32;
        x.value.i32 = i;
        x.time = 2000 + i;
        appendWireValue(body, x);
    }
    req.clear();
    appendSection(req, 50, {}, body.bytes(), compressTagHistory(50));
    v = call(CMD_WRITE_TAG_HISTORY, req);
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(frameCommand(reply_.bytes()), 168);
    EXPECT_EQ(readInt16List(payload(), 100), std::vector<int16_t>(50, 0));

    // History by name pages like the id form.
    v = call(CMD_GET_HISTORY_BY_NAME, ByteString().field("T.F64", 80).i32(1000).i32(2000).i32(0).i32(hdtRaw));
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(frameFlag2(reply_.bytes()), 1);
    s = readSection(payload(), 0);
    ASSERT_EQ(s.n, 3);
    Reader hin(s.body);
    t_value h;
    readWireValue(hin, h);
    EXPECT_EQ(h.time, 1000);

    // Values at given times.
    body.clear();
    appendName(body, "T.F64");
    appendName(body, "T.STR");
    body.appendValue(int32_t{1015});
    body.appendValue(int32_t{1015});
    req.clear();
    // A named variable, since the section is given the address of its extra numbers.
    const int32_t readType = mprtInterp;
    appendSection(req, 2, {&readType, 1}, body.bytes(), false);
    v = call(CMD_GET_HISTORY_AT_TIMES, req);
    ASSERT_TRUE(v.parse);
    s = readSection(payload(), 0);
    Reader tin(s.body);
    readWireValue(tin, values[0]);
    readWireValue(tin, values[1]);
    // Midway between 2.0 and 4.0. The string tag has the error in its own value and does not spoil
    // the first one.
    EXPECT_DOUBLE_EQ(values[0].value.f64, 3.0);
    EXPECT_EQ(values[1].error, E_QVTE_TYPE);
}

TEST_F(Catalogue, TagAdministration) {
    t_tagdef defs[2]{};
    setField(defs[0].name, "T.NEW");
    setField(defs[0].dbname, "DB9");
    defs[0].type = dtFloat32;
    setField(defs[1].name, "T.F64");
    defs[1].type = dtFloat64;
    CByteBuffer req;
    appendInsertTags(req, defs, false);
    auto v = call(CMD_INSERT_TAGS, req, 2);
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(readInt16List(payload(), 10), (std::vector<int16_t>{0, E_QVTE_TAGNAME_EXIST}));

    auto ex = call(CMD_GET_TAG_ATTR_EX, names({"T.NEW", "nosuch"}));
    ASSERT_TRUE(ex.parse);
    auto exReply = readTagAttrExReply(payload(), 2);
    ASSERT_EQ(exReply.result, 0);
    EXPECT_EQ(fieldText(exReply.entries[0].item.item.dbname), "DB9");
    // No id was given; the test tags use 1 to 5, so the next one is 6.
    EXPECT_EQ(exReply.entries[0].item.item.id, 6);
    EXPECT_EQ(exReply.entries[1].error, E_QVTE_NOTAG);

    v = call(CMD_DELETE_TAGS, ByteString().i32(2).field("T.NEW", 80).field("nosuch", 80), 2);
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(readInt16List(payload(), 10), (std::vector<int16_t>{0, E_QVTE_NOTAG}));

    // Import: tag file lines; header flag 2 keeps existing tags.
    const std::string lines = "0 | T.IMPORTED | int32 | DB3 | | 导入 |\n";
    CByteBuffer text;
    text.append(lines.data(), lines.size());
    v = call(CMD_IMPORT_TAGS, text, 0, 1);
    EXPECT_EQ(v.result, 0);
    call(CMD_GET_TAG_ATTR, names({"T.IMPORTED"}));
    auto items = decodePackedTagRecords(payload());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].error, 0);
    EXPECT_EQ(items[0].type, dtInt32);

    TagSearchRequest search;
    search.namePattern = "T.*";
    search.arg1 = 0;
    search.arg2 = -1;
    // Six tags match by now, five from the test text and T.IMPORTED, as T.NEW is deleted. Position
    // 1 passes over tag 1, and a capacity of 2 returns tags 2 and 3. Then out1 is 3, the position
    // to go on from, and out2 is 6, the number of matches.
    search.capacity = 2;
    search.position = 1;
    req.clear();
    appendTagSearchRequest(req, search);
    v = call(CMD_TAG_SEARCH, req);
    ASSERT_TRUE(v.parse);
    auto found = readTagSearchReply(payload());
    ASSERT_EQ(found.result, 0);
    EXPECT_EQ(found.count, 2);
    EXPECT_EQ(found.out1, 3);
    EXPECT_EQ(found.out2, 6);
    EXPECT_EQ(found.items[0].id, 2);
    // Compared with the database name without regard to case; T.DIG alone is in DB2. The position
    // goes back to 0, as 1 would pass over that single match.
    search.thirdPattern = "db2";
    search.position = 0;
    req.clear();
    appendTagSearchRequest(req, search);
    call(CMD_TAG_SEARCH, req);
    found = readTagSearchReply(payload());
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(fieldText(found.items[0].name), "T.DIG");
}

TEST_F(Catalogue, QualityNamesServerInformationAndGroups) {
    // Given in lower case, the name must still find the entry of DB1.
    auto v = call(CMD_GET_QUALITY_NAME, ByteString().i16(0).field("db1", 16));
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(reply_.size(), 96u);
    EXPECT_EQ(fieldText(payload()), "Good DB1");
    // A code with no name gives an error, not an empty name.
    v = call(CMD_GET_QUALITY_NAME, ByteString().i16(777).field("DB1", 16));
    EXPECT_EQ(v.result, E_QVTE_NODATA);

    v = call(CMD_IDLE, CByteBuffer{});
    EXPECT_TRUE(v.parse);
    v = call(CMD_GET_CONNECTION_INFO, CByteBuffer{});
    ASSERT_TRUE(v.parse);
    EXPECT_GT(loadLe<int32_t>(payload().data()), 0);
    v = call(CMD_GET_SERVER_INFO, CByteBuffer{});
    ASSERT_TRUE(v.parse);
    t_serverinfo info;
    std::memcpy(&info, payload().data(), sizeof info);
    EXPECT_EQ(info.version, 0x03010000);
    EXPECT_EQ(info.tags, 5);
    EXPECT_EQ(info.connections, 1);
    EXPECT_GT(info.threads, 1);
    EXPECT_GT(info.memory, 0);

    v = call(CMD_GET_GROUPS, CByteBuffer{});
    EXPECT_EQ(v.result, E_QVTE_NODATA);  // no group configured
    CByteBuffer group;
    std::vector<t_serveritem> members{sim_->server("a", "b")};
    appendServerGroup(group, members);
    v = call(CMD_SET_GROUPS, group);
    EXPECT_EQ(v.result, 0);
    v = call(CMD_GET_GROUPS, CByteBuffer{});
    ASSERT_TRUE(v.parse);
    auto back = readServerGroup(payload());
    ASSERT_TRUE(back);
    EXPECT_EQ(fieldText((*back)[0].user), "a");

    // The simulator does not serve command 120 and has to say so instead of staying silent.
    v = call(120, CByteBuffer{});
    EXPECT_EQ(v.result, E_DBERR_NOINTERFACE);
}

TEST_F(Catalogue, RpcCalls) {
    auto rpc = [&](const std::string& name, const std::vector<uint8_t>& stream) {
        CByteBuffer req;
        wire::RpcHeader head{};
        setField(head.name, name);
        CByteBuffer block;
        // The body is compressed before the header is appended, because the header goes first and
        // carries the flag. Streams under 1024 bytes, and those the compressor declines, are sent
        // plain.
        head.compressed = stream.size() >= 1024 && appendCompressedBlock(block, stream) ? 1 : 0;
        req.appendValue(head);
        req.append(head.compressed ? block.bytes() : Bytes(stream));
        return call(CMD_RPC_CALL, req);
    };
    std::vector<uint8_t> small{1, 2, 3};
    auto v = rpc("echo", small);
    ASSERT_TRUE(v.parse);
    // The first 100 bytes of the reply are its head; the stream starts behind them.
    EXPECT_EQ(std::vector<uint8_t>(payload().begin() + 100, payload().end()), small);

    std::vector<uint8_t> big(5000, 'z');
    v = rpc("echo", big);
    ASSERT_TRUE(v.parse);
    // 5000 equal bytes come back compressed, which the number at the start of the head shows.
    ASSERT_EQ(loadLe<int32_t>(payload().data()), 1);
    auto decoded = decompressBlock(payload().subspan(100));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.data, big);

    // The argument is the size asked for, 1 << 20 = 1048576 bytes. A reply below 200000 bytes can
    // hold that only in compressed form.
    v = rpc("large", ByteString().i32(1 << 20).bytes);
    ASSERT_TRUE(v.parse);
    EXPECT_LT(reply_.size(), 200000u);
    decoded = decompressBlock(payload().subspan(100));
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.data.size(), 1u << 20);
    EXPECT_EQ(std::string(decoded.data.begin(), decoded.data.begin() + 33), "tagsim large stream line 00000000");

    v = rpc("nosuch", small);
    EXPECT_EQ(reply_.size(), 16u);
    EXPECT_EQ(v.result, E_DBERR_NOINTERFACE);
}

TEST_F(Catalogue, HostileRequestsGetAnAnswerAndLeaveTheServerRunning) {
    // A fixed seed, so the noise is the same on each run.
    std::mt19937 rng(3);
    // No bytes at all, fewer than one int32, numbers at the upper limit, a negative number, and a
    // large number with little data behind it.
    std::vector<std::vector<uint8_t>> payloads{{}, {1, 2, 3}, ByteString().i32(0x7FFFFFFF).i32(0x7FFFFFFF).bytes,
                                               ByteString().i32(1).i32(-5).i32(1).bytes,
                                               ByteString().i32(1).i32(3).i32(0x7FFFFFF0).zeros(20).bytes};
    std::vector<uint8_t> noise(700);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    payloads.push_back(noise);
    for (const CommandInfo& c : commandCatalogue()) {
        if (c.code == CMD_LOGIN || c.code == CMD_SET_GROUPS || c.code == CMD_IMPORT_TAGS) continue;
        for (const auto& p : payloads) {
            CByteBuffer req;
            req.append(p);
            // One connection serves the whole loop, so a server that closes it or ends makes an
            // exchange here fail.
            const long n = exchange(*link_, c.code, req, reply_);
            // 16 bytes are the shortest complete reply: each request needs an answer, but no
            // certain result is asked for.
            ASSERT_GE(n, 16) << c.name << " " << p.size();
        }
    }
    EXPECT_TRUE(call(CMD_IDLE, CByteBuffer{}).parse);
}
