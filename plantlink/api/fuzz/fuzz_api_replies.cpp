// Fuzz target: the handle's operations against a peer whose replies come
// from the input. Every reply is a well-framed frame (so it reaches the
// operations' parsers), with the command, flag 2, result and payload taken
// from the input:
//   per reply: u8 selector (bit 0: another reply command), u8 flag 2,
//              u8 result, u16 payload length, payload bytes
// When the input runs out, the peer answers with bare 16-byte headers.
// The peer (a scripted peer) runs on a loopback socket in a thread of this
// process. One handle serves every input: making one costs more than all
// its operations (a day of batch records, cache tables of fixed size), and
// connect() starts each input as a new handle would, on a new connection
// with empty caches; the result slots are overwritten by every read.
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "plantlink/api/api_handle.h"
#include "plantlink/api/serialize_stream.h"
#include "plantlink/api/value_record.h"
#include "plantlink/core/commands.h"
#include "plantlink/api/tests/scripted_peer.h"

using namespace plantlink;
using plantlink::testing::ScriptedPeer;

namespace {

using ReplyPlan = ScriptedPeer::Reply;

// The replies of one input, handed out in order; then bare headers.
class ReplyQueue {
public:
    void load(std::deque<ReplyPlan> replies) {
        std::lock_guard lock(mutex_);
        replies_ = std::move(replies);
    }
    ReplyPlan next() {
        std::lock_guard lock(mutex_);
        if (replies_.empty()) return {};
        ReplyPlan r = std::move(replies_.front());
        replies_.pop_front();
        return r;
    }

private:
    std::mutex mutex_;
    std::deque<ReplyPlan> replies_;
};

std::deque<ReplyPlan> plansOf(const uint8_t* data, size_t size) {
    std::deque<ReplyPlan> plans;
    size_t at = 0;
    while (at + 5 <= size) {
        ReplyPlan r;
        r.otherCommand = (data[at] & 1) != 0;
        r.flag2 = data[at + 1];
        r.result = data[at + 2];
        size_t length = static_cast<size_t>(data[at + 3]) | static_cast<size_t>(data[at + 4]) << 8;
        at += 5;
        length = std::min(length, size - at);
        r.payload.assign(data + at, data + at + length);
        at += length;
        plans.push_back(std::move(r));
    }
    return plans;
}

void names(std::vector<char>& fields, std::initializer_list<const char*> list) {
    fields.assign(list.size() * kNameField, 0);
    size_t i = 0;
    for (const char* n : list) std::strncpy(fields.data() + kNameField * i++, n, kNameField - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ReplyQueue queue;
    static ScriptedPeer peer([](const ScriptedPeer::Request&) { return queue.next(); });
    queue.load(plansOf(data, size));
    peer.forgetRequests();
    static CQvtApi& api = *new CQvtApi(std::array{peer.server()}, false);
    if (api.connect() != 0) return 0;

    std::vector<char> three;
    names(three, {"A", "B", "C"});
    t_value values[64] = {};
    int32_t count = 0;
    api.values().getSnapshot(three.data(), values, 3);
    api.values().writeValues(false, three.data(), values, 3);
    t_tagitem items[3] = {};
    api.tags().getTagAttr(items, 3);
    api.tags().queryTags("*", "*", 0, -1, [](t_tagitem*, int32_t) {});
    int32_t capacity = 4, position = 0, total = 0;
    api.tags().tagSearch("*", "*", "*", 0, 0, items, &capacity, &position, &total);
    api.history().getHistory("A", 0, 1000, 0, 0, {}, values, 64, &count);
    api.history().getHistory("A", 0, 1000, 10, 1, "value > 1", values, 64, &count);
    count = 64;
    api.history().getHistoryByName("A", 0, 1000, 0, 0, values, &count);
    const int32_t times[3] = {1, 2, 3};
    api.history().getHistorySection(1, three.data(), times, values, 3);
    api.history().getMultiPoint(1, three.data(), times, values, 3);
    api.history().getSummary("A", 0, 1000, 60, 0, values, 64, &count);
    int32_t counts[8], spans[8];
    api.history().getDigitalSummary("A", 0, 1000, 60, 1, counts, spans, 8, &count);
    t_value* slot = nullptr;
    api.values().readString(CMD_GET_SNAPSHOT_STR, "A", 0, 0, &slot);
    api.values().readString(CMD_GET_HISTORY_BLOB, "A", 5, 1, &slot);
    t_soeitem* soe = nullptr;
    api.events().readSoe(1, 0, "S", "D", 0, 1, &soe);
    api.values().getSnapshotByName(three.data(), values, 3);
    api.values().writeByName(CMD_WRITE_SNAPSHOT_BY_NAME, three.data(), values, 3);
    int16_t results[8];
    api.history().deletePoints(three.data(), times, results, 3);
    api.history().deletePointsByName(three.data(), times, results, 3);
    t_tagitemex ex[3];
    api.tags().getTagAttrEx(three.data(), ex, results, 3);
    char text[16];
    int32_t textSize = sizeof text;
    api.tags().qualityName("A", 1, text, &textSize);
    api.events().ddsWrite(true, "xy", 2, results, 8, &count);
    t_serveritem group[10];
    count = 10;
    api.getGroups(group, &count);
    t_serverinfo info;
    api.serverInfo(&info);
    api.sendIdle(&count);
    CRPCStream stream(&api);
    stream.write("args", 4);
    api.events().rpcCall(stream, "call");
    for (auto& v : values) value::release(v);  // none own buffers; checks that too
    return 0;
}
