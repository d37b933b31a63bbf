// The exported interface against a scripted peer: replies that no sound
// server sends (bare headers, pages that do not move on) must end every call
// after a bounded number of requests, and requests carry exactly the bytes
// their layouts give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/wire.h"
#include "qvtapi.h"
#include "plantlink/api/tests/scripted_peer.h"

using namespace plantlink;
using namespace plantlink::testing;

namespace {

using Reply = ScriptedPeer::Reply;
using Request = ScriptedPeer::Request;

constexpr int32_t kTagId = 7;

// The reply to a tag attribute request: one tag "A" of the given type.
Reply tagAttributes(int16_t type) {
    t_tagitem item{};
    std::strcpy(item.name, "A");
    item.id = kTagId;
    item.type = type;
    CByteBuffer out;
    appendPackedTagRecord(out, item);
    return Reply{false, 0, 0, {out.bytes().begin(), out.bytes().end()}};
}

template <typename T>
void put(std::vector<uint8_t>& bytes, T v) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof v);
    storeLe(bytes.data() + at, v);
}

// A history page of float64 values at the given times, in the form of the
// read by id (20 bytes, then 16-byte entries) or by name (a section of
// 24-byte records).
Reply historyPage(bool byName, const std::vector<int32_t>& times, bool more) {
    Reply r;
    r.flag2 = more ? 1 : 0;
    if (byName) {
        put<int32_t>(r.payload, 0);  // not compressed
        put<int32_t>(r.payload, static_cast<int32_t>(times.size()));
    } else {
        // Assigned rather than resized: GCC 12 at -O3 misreads the resize
        // of an empty vector as a copy past its end.
        r.payload.assign(20, 0);
    }
    for (const int32_t time : times) {
        const double value = time * 0.5;
        if (byName) {
            t_value v{};
            v.type = dtFloat64;
            v.value.f64 = value;
            v.time = time;
            const auto* bytes = reinterpret_cast<const uint8_t*>(&v);
            r.payload.insert(r.payload.end(), bytes, bytes + sizeof v);
        } else {
            put<int32_t>(r.payload, time);
            put<int16_t>(r.payload, 0);  // quality
            put<uint16_t>(r.payload, dtFloat64);
            put<double>(r.payload, value);
        }
    }
    return r;
}

uint8_t historyCommand(bool byName) { return byName ? CMD_GET_HISTORY_BY_NAME : CMD_GET_HISTORY; }

// A handle connected to the peer; closed at the end.
class Handle {
public:
    explicit Handle(const ScriptedPeer& peer) {
        const t_serveritem server = peer.server();
        handle_ = QVT_Open(&server, 1);
        connected_ = handle_ != nullptr && QVT_Connect(handle_) == 0;
    }
    ~Handle() {
        if (handle_) QVT_Close(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool connected() const { return connected_; }
    QVT_HANDLE get() const { return handle_; }

private:
    QVT_HANDLE handle_ = nullptr;
    bool connected_ = false;
};

// A history read of tag "A" through the record family (by id) or the
// name-based family; count gets the number of values read.
int32_t readHistory(QVT_HANDLE handle, bool byName, int32_t start, int32_t end, int32_t interval, int32_t type,
                    t_value* values, int32_t capacity, int32_t& count) {
    if (byName) {
        count = capacity;
        return qvt_get_history(handle, "A", start, end, interval, type, values, &count);
    }
    return QVT_GetHisVal(handle, "A", start, end, interval, type, values, capacity, &count);
}

const char* familyName(bool byName) { return byName ? "by name" : "by id"; }

}  // namespace

// A bare header is no page: the read ends with its result byte after one
// request. (The peer turns to result 99 from the third request on, so a
// read that kept asking would end with 99 instead of going on forever.)
TEST(ApiScriptedHistory, ABareHeaderAnsweringARangeReadEndsItWithItsResult) {
    for (const bool byName : {true, false}) {
        for (const uint8_t resultByte : {uint8_t{0}, uint8_t{5}}) {
            SCOPED_TRACE(std::string(familyName(byName)) + ", result " + std::to_string(resultByte));
            ScriptedPeer peer([&, asked = 0](const Request& request) mutable {
                if (request.command == CMD_GET_TAG_ATTR) return tagAttributes(dtFloat64);
                return Reply{false, 0, static_cast<uint8_t>(++asked > 2 ? 99 : resultByte), {}};
            });
            Handle handle(peer);
            ASSERT_TRUE(handle.connected());
            t_value values[8];
            int32_t count = -1;
            EXPECT_EQ(readHistory(handle.get(), byName, 0, 1000, 0, 0, values, 8, count), resultByte);
            EXPECT_EQ(count, 0);
            EXPECT_EQ(peer.count(historyCommand(byName)), 1u);
        }
    }
}

// Pages that would leave the next start where it was are refused at once:
// the read ends with 196 and keeps only the values of the pages before.
TEST(ApiScriptedHistory, APageThatDoesNotMoveTheStartOnEndsTheReadWith196) {
    struct Case {
        const char* what;
        int32_t interval, type;
        std::vector<int32_t> page;  // sent for every request, with the more-data flag
        int32_t keptValues;         // values of the pages that moved on
        size_t requests;
    };
    const Case cases[] = {
        {"the same raw page again", 0, 0, {10, 11, 12}, 3, 2},
        {"the same interpolated page again", 60, 1, {0, 60, 120}, 3, 2},
        {"a first page reaching back before the start", 0, 0, {-5}, 0, 1},
        {"an interpolated page ending an interval before the start", 60, 1, {-60}, 0, 1},
    };
    for (const bool byName : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(familyName(byName)) + ": " + c.what);
            ScriptedPeer peer([&](const Request& request) {
                if (request.command == CMD_GET_TAG_ATTR) return tagAttributes(dtFloat64);
                return historyPage(byName, c.page, true);
            });
            Handle handle(peer);
            ASSERT_TRUE(handle.connected());
            t_value values[64];
            int32_t count = -1;
            EXPECT_EQ(readHistory(handle.get(), byName, 0, 100000, c.interval, c.type, values, 64, count),
                      E_APIE_BADREPLY);
            EXPECT_EQ(count, c.keptValues);
            EXPECT_EQ(peer.count(historyCommand(byName)), c.requests);
            for (int32_t i = 0; i < c.keptValues; ++i) EXPECT_EQ(values[i].time, c.page[static_cast<size_t>(i)]);
            // The refused page leaves nothing behind the values counted.
            EXPECT_EQ(values[c.keptValues].type, dtVoid);
            EXPECT_EQ(values[c.keptValues].time, 0);
        }
    }
}

// Pages that move on are read to the end, also when a page stops short of
// the capacity with the more-data flag set.
TEST(ApiScriptedHistory, PagesThatMoveOnAreReadToTheEnd) {
    for (const bool byName : {true, false}) {
        SCOPED_TRACE(familyName(byName));
        ScriptedPeer peer([&](const Request& request) {
            if (request.command == CMD_GET_TAG_ATTR) return tagAttributes(dtFloat64);
            // The request's start: at payload 4 by id, behind the 80-byte name by name.
            const int32_t from = loadLe<int32_t>(request.payload.data() + (byName ? 80 : 4));
            return from < 20 ? historyPage(byName, {from, from + 1}, true) : historyPage(byName, {from}, false);
        });
        Handle handle(peer);
        ASSERT_TRUE(handle.connected());
        t_value values[64];
        int32_t count = -1;
        EXPECT_EQ(readHistory(handle.get(), byName, 10, 100000, 0, 0, values, 64, count), 0);
        ASSERT_EQ(count, 11);  // 10 to 19 in pairs, then 20 alone
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(values[i].time, 10 + i);
        EXPECT_EQ(peer.count(historyCommand(byName)), 6u);
    }
}

// A 4-byte value travels as its 4 bytes with zeros behind, whatever the
// caller's record holds in its upper bytes; 8-byte values travel whole.
TEST(ApiScriptedValues, WrittenValuesCarryOnlyTheirOwnBytes) {
    struct Case {
        int32_t type;
        uint8_t expected[8];
    };
    const Case cases[] = {
        {dtDigital, {0x01, 0x00, 0x00, 0x00, 0, 0, 0, 0}},
        {dtInt32, {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}},
        {dtFloat32, {0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0}},  // 1.5f
        {dtInt64, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
        {dtFloat64, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
    };
    ScriptedPeer peer([](const Request& request) {
        if (request.command == CMD_GET_TAG_ATTR) return tagAttributes(dtFloat64);
        return Reply{false, 0, 0, {0, 0}};  // one int16 result: 0
    });
    Handle handle(peer);
    ASSERT_TRUE(handle.connected());
    char name[QVT_NAME_SIZE] = "A";
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        t_value v{};
        v.type = c.type;
        v.time = 1000;
        std::memset(v.value.raw, 0xEE, sizeof v.value.raw);  // garbage behind a 4-byte value
        std::memcpy(v.value.raw, c.expected, c.type == dtInt64 || c.type == dtFloat64 ? 8 : 4);
        peer.forgetRequests();
        EXPECT_EQ(QVT_WriteReal(handle.get(), name, &v, 1), 0);
        EXPECT_EQ(qvt_write_snapshot(handle.get(), name, &v, 1), 0);
        std::vector<Request> sent = peer.requests();
        std::erase_if(sent, [](const Request& r) { return r.command == CMD_GET_TAG_ATTR; });
        ASSERT_EQ(sent.size(), 2u);
        // By id: entries of id, time, value; by name: a section of the
        // name and the 24-byte record, whose value lies at offset 8.
        const struct {
            uint8_t command;
            size_t valueAt;
        } writes[] = {{CMD_WRITE_SNAPSHOT, 8}, {CMD_WRITE_SNAPSHOT_BY_NAME, 8 + QVT_NAME_SIZE + 8}};
        for (size_t k = 0; k < 2; ++k) {
            ASSERT_EQ(sent[k].command, writes[k].command);
            ASSERT_GE(sent[k].payload.size(), writes[k].valueAt + 8);
            EXPECT_EQ(std::vector<uint8_t>(sent[k].payload.begin() + static_cast<long>(writes[k].valueAt),
                                           sent[k].payload.begin() + static_cast<long>(writes[k].valueAt) + 8),
                      std::vector<uint8_t>(c.expected, c.expected + 8))
                << "command " << int{writes[k].command};
        }
    }
}

// Every entry of a page becomes a whole record whatever the caller's array
// held before: type, value bytes (none for a string or blob: a received
// record never carries a pointer), time and quality, length and error 0;
// the records behind the last value read are cleared.
TEST(ApiScriptedHistory, EntriesBecomeWholeRecordsAndTheRestIsCleared) {
    struct Entry {
        uint16_t type;
        int16_t quality;
        uint64_t value;
    };
    const Entry entries[] = {
        {dtFloat64, 0, 0x400C000000000000ull},  // 3.5
        {dtInt32, -2, 0xFFFFFFFF80000001ull},   // upper bytes as the server sent them
        {dtString, 7, 0x1122334455667788ull},
        {dtBlob, 0x7FFF, 0x8877665544332211ull},
        {dtDigital, -32768, 1},
        {0x1234, 1, 0xA5A5A5A5A5A5A5A5ull},    // an unknown type passes as it came
    };
    ScriptedPeer peer([&](const Request& request) {
        if (request.command == CMD_GET_TAG_ATTR) return tagAttributes(dtFloat64);
        Reply r;
        r.payload.assign(20, 0);  // assigned, as in historyPage()
        int32_t time = 1000;
        for (const Entry& e : entries) {
            put<int32_t>(r.payload, time++);
            put<int16_t>(r.payload, e.quality);
            put<uint16_t>(r.payload, e.type);
            put<uint64_t>(r.payload, e.value);
        }
        return r;  // flag 2 is 0: the last page
    });
    Handle handle(peer);
    ASSERT_TRUE(handle.connected());
    t_value values[10];
    std::memset(values, 0xAB, sizeof values);
    int32_t count = -1;
    ASSERT_EQ(readHistory(handle.get(), false, 1000, 2000, 0, 0, values, 10, count), 0);
    ASSERT_EQ(count, 6);
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const Entry& e = entries[i];
        t_value expected{};
        expected.type = e.type;
        if (e.type != dtString && e.type != dtBlob) std::memcpy(expected.value.raw, &e.value, 8);
        expected.time = 1000 + i;
        expected.quality = e.quality;
        EXPECT_EQ(std::memcmp(&values[i], &expected, sizeof expected), 0);
    }
    const t_value zero{};
    for (int32_t i = count; i < 10; ++i) EXPECT_EQ(std::memcmp(&values[i], &zero, sizeof zero), 0) << i;
}
