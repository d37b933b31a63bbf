/*
 * Answers the requests that concern a handle as a whole and opens and closes its link. The calls
 * that read a reply run one exchange on link_, parse it, and hand back the exchange's own result
 * if parsing fails, before touching the payload. isConnect, connectionInfo, serverInfo and
 * setGroups refuse an unconnected handle before sending; sendIdle and getGroups go straight to the
 * exchange.
 */
#include "plantlink/api/api_handle.h"

#include <cstring>
#include <new>

#include "plantlink/api/serialize_stream.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/link_timeouts.h"
#include "platform/secret_memory.h"

using namespace plantlink;

CQvtApi::CQvtApi(std::span<const t_serveritem> servers, bool groupMode)
    : link_(servers, groupMode), batchArea_(new t_value[kScratchValues]()) {}

std::unique_ptr<CQvtApi> CQvtApi::create(std::span<const t_serveritem> servers, bool groupMode) {
    // Only running out of memory becomes null; another exception still reaches the caller.
    try {
        return std::make_unique<CQvtApi>(servers, groupMode);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CQvtApi::~CQvtApi() {
    // The loop walks streams_ itself, so a stream's detach must not come back and erase its entry
    // from the set.
    for (CRPCStream* stream : streams_) stream->detach();
    disconnect();
}

int32_t CQvtApi::connect() {
    // The old link and the cached tags go first, so nothing learnt from the previous server is
    // used with the next one.
    link_.disconnect();
    tags_.clearCaches();
    return link_.connect();
}

// ---- Handle and server ----

int32_t CQvtApi::isConnect() {
    if (!connected()) return E_APIE_CONNECT;
    const Exchange ex = link_.exchange(CMD_IDLE, {}, 0, 0, kShortReceiveMs);
    // The reply is not parsed: a frame with at least a whole header counts as alive, whatever
    // result it carries.
    return ex.frame.size() >= kHeaderSize ? 0 : E_APIE_CONNECT;
}

int32_t CQvtApi::sendIdle(int32_t* value) {
    const Exchange ex = link_.exchange(CMD_IDLE, {});
    if (!ex.parse()) return ex.result();
    if (value) *value = loadLe<int32_t>(ex.payload().data());
    return ex.result();
}

int32_t CQvtApi::connectionInfo(t_serveritem* server, int32_t* value) {
    if (!connected()) return E_APIE_CONNECT;
    if (server) link_.connectedServer(*server);
    const Exchange ex = link_.exchange(CMD_GET_CONNECTION_INFO, {});
    if (!ex.parse()) return ex.result();
    if (ex.payload().size() < 4) return E_APIE_BADREPLY;
    if (value) *value = loadLe<int32_t>(ex.payload().data());
    return ex.result();
}

int32_t CQvtApi::serverInfo(t_serverinfo* info) {
    if (!connected()) return E_APIE_CONNECT;
    if (info == nullptr) return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(CMD_GET_SERVER_INFO, {});
    if (!ex.parse()) return ex.result();
    std::memcpy(info, ex.payload().data(), sizeof *info);
    return ex.result();
}

int32_t CQvtApi::getGroups(t_serveritem* servers, int32_t* count) {
    if (count == nullptr) return E_APIE_MEMORY;
    // *count is the room on entry and the records copied on return. With room for 2 and 5 groups
    // in the reply, 2 are copied and *count is 2; a failed exchange leaves 0.
    const int32_t capacity = *count;
    *count = 0;
    const Exchange ex = link_.exchange(CMD_GET_GROUPS, {});
    if (!ex.parse()) return ex.result();
    Reader in(ex.payload());
    const int32_t n = in.get<int32_t>();
    int32_t copied = 0;
    for (; copied < n && copied < capacity && servers != nullptr; ++copied) {
        t_serveritem item{};
        in.read(item);
        servers[copied] = item;
    }
    *count = copied;
    return ex.result();
}

int32_t CQvtApi::setGroups(const t_serveritem* servers, int32_t count) {
    if (!connected()) return E_APIE_CONNECT;
    if (count < 1 || count > static_cast<int32_t>(kMaxServers) || servers == nullptr) return E_QVTE_NODATA;
    CByteBuffer& out = link_.scratch();
    out.appendValue(count);
    for (int32_t i = 0; i < count; ++i) out.appendValue(storedServer(servers[i]));
    const int32_t result = link_.exchange(CMD_SET_GROUPS, out.bytes()).result();
    // The members' passwords travel in the request: none stays behind.
    platform::wipe(out.data(), out.capacity());
    return result;
}

int32_t CQvtApi::property(std::string_view name, bool set, void* buffer, int32_t size) {
    if (name.empty() || buffer == nullptr || size <= 0) return E_APIE_PARAM;
    // Handlers are stored under the lower-case name plus the direction, so "Abc" with set looks up
    // "abc.set". Only A to Z are folded, whatever the locale.
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    key += set ? ".set" : ".get";
    const auto it = properties_.find(key);
    if (it == properties_.end()) return E_APIE_NOPROPERTY;
    return it->second(*this, buffer, size);
}
