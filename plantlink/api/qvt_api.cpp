/*
 * Connects the handle to a server and carries each request to it and back. connect() makes the
 * connection, and exchange() frames a payload, sends it, waits and attaches a verdict to the
 * reply. The server operations at the end build on that: they read a payload only when the verdict
 * permits parsing, and otherwise return its result. Request, reply and scratch buffers are shared
 * by all calls, so a reply must be used up before the next exchange.
 */
#include "qvt_api.h"

#include <cstring>
#include <new>

#include "commands.h"
#include "frame_header.h"
#include "link_timeouts.h"
#include "serialize_stream.h"
#include "server_choice.h"
#include "value_record.h"

using namespace plantlink;

namespace plantlink {

// With 1200 items and size 512 the batches are 512, 512 and 176. Write results 0, 7, 0 give 7,
// while the same results of a read give 0. size must be above 0, or the loop would not advance.
int32_t runBatches(size_t count, size_t size, BatchKind kind, const std::function<int32_t(size_t, size_t)>& batch) {
    int32_t last = 0;
    for (size_t first = 0; first < count; first += size) {
        const int32_t result = batch(first, std::min(size, count - first));
        if (result == E_APIE_CONNECT || result == E_APIE_MEMORY) return result;
        if (result != 0) last = result;
    }
    return kind == BatchKind::Read ? 0 : last;
}

}  // namespace plantlink

namespace {

// The zero at index 15 ends each text field even when the caller filled it completely.
t_serveritem stored(const t_serveritem& s) {
    t_serveritem copy = s;
    copy.ip[15] = 0;
    copy.user[15] = 0;
    copy.password[15] = 0;
    return copy;
}

}  // namespace

CQvtApi::CQvtApi(std::span<const t_serveritem> servers, bool groupMode)
    : groupMode_(groupMode), batchArea_(new t_value[kScratchValues]()) {
    // Records past kMaxServers are dropped without an error.
    for (size_t i = 0; i < servers.size() && i < kMaxServers; ++i) servers_.push_back(stored(servers[i]));
}

std::unique_ptr<CQvtApi> CQvtApi::create(std::span<const t_serveritem> servers, bool groupMode) {
    try {
        return std::make_unique<CQvtApi>(servers, groupMode);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CQvtApi::~CQvtApi() {
    // This loop walks streams_, so a stream's detach() must not call the handle's detach(), which
    // erases from that set.
    for (CRPCStream* stream : streams_) stream->detach();
    disconnect();
    value::release(stringSlot_);
    value::release(blobSlot_);
}

int32_t CQvtApi::connect() {
    // The old connection and both caches go first, since ids and names learned from one server
    // need not hold on the next. A failed connect therefore leaves the handle disconnected.
    connection_.reset();
    tags_.clear();
    qualities_.clear();
    if (servers_.empty()) return E_APIE_BADREPLY;
    connection_ = groupMode_ ? connectGroupMode(servers_.front()) : connectListMode(servers_);
    return connection_ ? 0 : E_APIE_BADREPLY;
}

void CQvtApi::disconnect() { connection_.reset(); }

bool CQvtApi::connected() const { return connection_ && connection_->isConnected(); }

int32_t CQvtApi::serverVersion() const { return connection_ ? connection_->serverVersion() : 0; }

int32_t CQvtApi::require(int32_t version) const {
    // serverVersion() asks the connection object even when its link is down, so the link is
    // checked first.
    if (!connected()) return E_APIE_CONNECT;
    return serverVersion() < version ? E_DBERR_NOTSUPPORT : 0;
}

// The returned frame is a view of reply_, which the next exchange overwrites. The payload may lie
// in scratch_, because the frame is built in request_.
Exchange CQvtApi::exchange(uint8_t command, Bytes payload, size_t itemsSent, uint8_t flag2, int receiveMs) {
    Exchange ex;
    if (!connected()) {
        ex.verdict = {false, E_APIE_CONNECT};
        return ex;
    }
    // A request beyond the largest frame is never sent.
    if (!buildFrame(request_, command, payload, 0, flag2)) {
        ex.verdict = {false, E_APIE_MEMORY};
        return ex;
    }
    if (receiveMs < 0) {
        // A command without an entry in the table gets the long wait.
        const auto info = commandInfo(command);
        receiveMs = info && info->wait == ReceiveWait::Short ? kShortReceiveMs : kLongReceiveMs;
    }
    const long length = connection_->transact(request_, reply_, kSendTimeoutMs, receiveMs);
    // A negative length leaves the frame empty, so the observer sees 0 bytes received for a failed
    // transfer.
    if (length >= 0) ex.frame = reply_.bytes();
    if (observer_) observer_(request_.size(), ex.frame.size());
    ex.verdict = judgeReply(command, length, ex.frame, itemsSent);
    return ex;
}

// ---- Handle and server ----

int32_t CQvtApi::isConnect() {
    if (!connected()) return E_APIE_CONNECT;
    const Exchange ex = exchange(CMD_IDLE, {}, 0, 0, kShortReceiveMs);
    // The verdict is ignored on purpose: a full header proves the link works, even if it carries
    // an error result.
    return ex.frame.size() >= kHeaderSize ? 0 : E_APIE_CONNECT;
}

int32_t CQvtApi::sendIdle(int32_t* value) {
    const Exchange ex = exchange(CMD_IDLE, {});
    if (!ex.parse()) return ex.result();
    if (value) *value = loadLe<int32_t>(ex.payload().data());
    return ex.result();
}

int32_t CQvtApi::connectionInfo(t_serveritem* server, int32_t* value) {
    if (!connected()) return E_APIE_CONNECT;
    // Filled before the exchange, so the caller has the server record even when the request fails.
    if (server) *server = connection_->server();
    const Exchange ex = exchange(CMD_GET_CONNECTION_INFO, {});
    if (!ex.parse()) return ex.result();
    if (ex.payload().size() < 4) return E_APIE_BADREPLY;
    if (value) *value = loadLe<int32_t>(ex.payload().data());
    return ex.result();
}

int32_t CQvtApi::serverInfo(t_serverinfo* info) {
    if (!connected()) return E_APIE_CONNECT;
    if (info == nullptr) return E_APIE_MEMORY;
    const Exchange ex = exchange(CMD_GET_SERVER_INFO, {});
    if (!ex.parse()) return ex.result();
    std::memcpy(info, ex.payload().data(), sizeof *info);
    return ex.result();
}

int32_t CQvtApi::getGroups(t_serveritem* servers, int32_t* count) {
    if (count == nullptr) return E_APIE_MEMORY;
    const int32_t capacity = *count;
    *count = 0;
    const Exchange ex = exchange(CMD_GET_GROUPS, {});
    if (!ex.parse()) return ex.result();
    Reader in(ex.payload());
    const int32_t n = in.get<int32_t>();
    int32_t copied = 0;
    // A stated 12 with room for 10 copies 10; a negative number or a null array copies none.
    for (; copied < n && copied < capacity && servers != nullptr; ++copied) {
        t_serveritem item{};
        in.read(item);
        servers[copied] = item;
    }
    *count = copied;
    return ex.result();
}

// Only sends the list: servers_ is unchanged, so a later connect() still uses the handle's own
// records.
int32_t CQvtApi::setGroups(const t_serveritem* servers, int32_t count) {
    if (!connected()) return E_APIE_CONNECT;
    if (count < 1 || count > static_cast<int32_t>(kMaxServers) || servers == nullptr) return E_QVTE_NODATA;
    CByteBuffer& out = scratch();
    out.appendValue(count);
    for (int32_t i = 0; i < count; ++i) out.appendValue(stored(servers[i]));
    return exchange(CMD_SET_GROUPS, out.bytes()).result();
}
