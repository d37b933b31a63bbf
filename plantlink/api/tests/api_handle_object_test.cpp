// The handle object itself, where a test needs to reach inside it, against
// tagsim: the quality-name cache with a clock the test turns, and the
// requests that by-name reads send.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plantlink/api/tests/api_fixture.h"
#include "plantlink/api/api_handle.h"
#include "plantlink/core/commands.h"

using namespace plantlink;
using namespace plantlink::testing;

namespace {
class ApiTags : public ApiTest {};
}  // namespace

TEST_F(ApiTags, QualityNamesAreCachedForSixHundredSeconds) {
    // The handle object itself, with a clock the test turns.
    t_serveritem s = peer_.server();
    CQvtApi api({&s, 1}, false);
    int64_t now = 50000;
    api.tags().setClock([&] { return now; });
    ASSERT_EQ(api.connect(), 0);
    char text[80];
    int32_t size = sizeof text;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_STREQ(text, "Bad value");
    EXPECT_EQ(size, 9);

    // The server's text changes; within 600 s the cached one is used.
    const std::string change = "@quality DCS1 1 Changed\n";
    ASSERT_EQ(api.tags().importTags(change.data(), change.size(), false), 0);
    now += 599;
    size = sizeof text;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_EQ(peer_.count(CMD_GET_QUALITY_NAME), 1u);

    // A small buffer takes what fits; size 1 gives the empty text.
    size = 4;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_STREQ(text, "Bad");
    EXPECT_EQ(size, 3);
    size = 1;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(size, 0);

    // At 600 s the server is asked again; the entry is refreshed, its text kept.
    now += 1;
    size = sizeof text;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_EQ(peer_.count(CMD_GET_QUALITY_NAME), 2u);
    EXPECT_STREQ(text, "Changed");  // this answer goes to the caller
    size = sizeof text;
    ASSERT_EQ(api.tags().qualityName("B1.RUN", 1, text, &size), 0);
    EXPECT_EQ(peer_.count(CMD_GET_QUALITY_NAME), 2u);
    EXPECT_STREQ(text, "Bad value");  // the cache kept its first text

    // Tags without a database and bad arguments.
    size = sizeof text;
    EXPECT_EQ(api.tags().qualityName("NODB.TAG", 0, text, &size), E_QVTE_NODB);
    size = sizeof text;
    EXPECT_EQ(api.tags().qualityName("NO.SUCH.TAG", 0, text, &size), E_QVTE_NOTAG);
    size = 0;
    EXPECT_EQ(QVT_GetQualityName(handle_, "B1.RUN", 0, text, &size), E_APIE_MEMORY);
    size = sizeof text;
    EXPECT_EQ(QVTGetQualityName(handle_, "B1.RUN", 0, text, &size), 0);
    EXPECT_STREQ(text, "Normal");
}


namespace {

// Fields of 80 bytes in one buffer that stays in place, as a polling caller
// keeps its names.
struct Fields {
    std::vector<char> bytes;
    explicit Fields(const std::vector<std::string>& names) : bytes(names.size() * 80, 0) {
        for (size_t i = 0; i < names.size(); ++i) set(i, names[i]);
    }
    void set(size_t i, const std::string& name, char behind = 0) {
        std::memset(&bytes[i * 80], behind, 80);
        std::memcpy(&bytes[i * 80], name.data(), name.size());
        bytes[i * 80 + name.size()] = 0;
    }
};

// The type each tag of the test plant reads with; unknown names read none.
int32_t typeOf(std::string_view name) {
    const std::pair<std::string_view, int32_t> types[] = {{"B1.FIC101.PV", dtFloat64}, {"B1.TI102.PV", dtFloat32},
                                                          {"B1.RUN", dtDigital},       {"B1.COUNT", dtInt32},
                                                          {"W1.ENERGY", dtInt64}};
    for (const auto& [tag, type] : types)
        if (tag == name) return type;
    return dtVoid;
}

struct ByNameRead {
    std::vector<uint8_t> request;  // the frame sent
    std::vector<t_value> values;
};

ByNameRead readByName(CQvtApi& api, const char* names, size_t count) {
    ByNameRead read;
    read.values.resize(count);
    api.link().setObserver([&](Bytes request, Bytes) { read.request.assign(request.begin(), request.end()); });
    EXPECT_EQ(api.values().getSnapshotByName(names, read.values.data(), count), 0);
    api.link().setObserver({});
    for (size_t i = 0; i < count; ++i) {
        const std::string_view name(names + i * 80);
        const t_value& v = read.values[i];
        if (typeOf(name) == dtVoid) {
            EXPECT_NE(v.error, 0) << i << ' ' << name;
        } else {
            EXPECT_EQ(v.error, 0) << i << ' ' << name;
            EXPECT_EQ(v.type, typeOf(name)) << i << ' ' << name;
        }
    }
    return read;
}

}  // namespace

// A by-name read sends the request its names make, whether it was kept from
// the same names before or made anew: the same names again send the same
// bytes as a handle that never read them; a changed field, order or count
// sends the new names; the values are the server's current ones each time,
// also after a new connection.
TEST_F(ApiTags, ByNameReadsSendTheRequestTheirNamesMake) {
    t_serveritem s = peer_.server();
    CQvtApi api({&s, 1}, false);
    ASSERT_EQ(api.connect(), 0);
    // The request of a handle that never read the names.
    auto fresh = [&](const char* names, size_t count) {
        CQvtApi other({&s, 1}, false);
        EXPECT_EQ(other.connect(), 0);
        return readByName(other, names, count).request;
    };
    std::vector<std::string> list;
    const char* tags[] = {"B1.FIC101.PV", "B1.TI102.PV", "B1.RUN", "B1.COUNT", "W1.ENERGY", "NO.SUCH.TAG"};
    for (size_t i = 0; i < 20; ++i) list.push_back(tags[i % 6]);
    Fields fields(list);  // 20 names: the request is compressed

    const ByNameRead first = readByName(api, fields.bytes.data(), 20);
    ASSERT_FALSE(first.request.empty());
    EXPECT_LT(first.request.size(), 16u + 8 + 20 * 80);
    EXPECT_EQ(first.request, fresh(fields.bytes.data(), 20));
    const ByNameRead again = readByName(api, fields.bytes.data(), 20);
    EXPECT_EQ(again.request, first.request);
    ASSERT_EQ(again.values.size(), first.values.size());
    EXPECT_EQ(std::memcmp(again.values.data(), first.values.data(), 20 * sizeof(t_value)), 0);

    // A new value reaches the same request's reply.
    t_value written{};
    written.type = dtInt32;
    written.value.i32 = 4242;
    written.time = first.values[3].time + 5;
    ASSERT_EQ(api.values().writeByName(CMD_WRITE_SNAPSHOT_BY_NAME, fields.bytes.data() + 3 * 80, &written, 1), 0);
    const ByNameRead newer = readByName(api, fields.bytes.data(), 20);
    EXPECT_EQ(newer.request, first.request);
    EXPECT_EQ(newer.values[3].value.i32, 4242);
    EXPECT_EQ(newer.values[3].time, written.time);

    struct Change {
        const char* what;
        std::function<void(Fields&)> apply;
        size_t count;
    };
    const Change changes[] = {
        {"one field", [](Fields& f) { f.set(7, "W1.ENERGY"); }, 20},
        {"the order", [](Fields& f) { f.set(0, "B1.TI102.PV"), f.set(1, "B1.FIC101.PV"); }, 20},
        {"the count", [](Fields&) {}, 19},
        {"the name back", [](Fields& f) { f.set(7, "B1.TI102.PV"); }, 19},
    };
    std::vector<uint8_t> previous = first.request;
    for (const Change& c : changes) {
        c.apply(fields);
        const ByNameRead read = readByName(api, fields.bytes.data(), c.count);
        EXPECT_NE(read.request, previous) << c.what;
        EXPECT_EQ(read.request, fresh(fields.bytes.data(), c.count)) << c.what;
        EXPECT_EQ(readByName(api, fields.bytes.data(), c.count).request, read.request) << c.what;
        previous = read.request;
    }

    // Bytes behind the NULs do not travel.
    for (size_t i = 0; i < 19; ++i) fields.set(i, std::string(fields.bytes.data() + i * 80), 'Q');
    EXPECT_EQ(readByName(api, fields.bytes.data(), 19).request, previous);

    // A new connection, then the same names: the same request, current values.
    api.disconnect();
    ASSERT_EQ(api.connect(), 0);
    const ByNameRead reconnected = readByName(api, fields.bytes.data(), 19);
    EXPECT_EQ(reconnected.request, previous);
    EXPECT_EQ(reconnected.values[3].value.i32, 4242);
}
