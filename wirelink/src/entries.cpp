// The C interface: DRV_Get and the three operations tables.
#include "wirelink/src/connection.h"
#include "wirelink/src/datagram_transport.h"
#include "platform/export_guard.h"
#include "platform/result_codes.h"
#include "wirelink/src/stream_transport.h"
#include "wirelink.h"

namespace {

using wirelink::Connection;

using platform::kInvalidParameter;
using platform::kOutOfMemory;

// Handed to guardExport by create and both connects; createEntry compares against the first code
// to recognise memory exhaustion.
constexpr platform::GuardResults kEntryFailures{kOutOfMemory, platform::kInternalError};

template <typename Config, typename TransportType>
int32_t createEntry(const void* config, DRV_CONN** out) {
    // Both pointers are checked first because config is dereferenced on the next line and the
    // result is stored through out.
    if (config == nullptr || out == nullptr) return kInvalidParameter;
    // The interface passes config untyped, so the caller must give the struct that belongs to the
    // type it asked DRV_Get for: a create entry from the DRV_UDP table reads it as DRV_UDP_CONFIG.
    const auto& settings = *static_cast<const Config*>(config);
    const int32_t result = platform::guardExport("wirelink create", kEntryFailures, [&] {
        *out = new DRV_CONN{Connection(std::make_unique<TransportType>(settings))};
        return int32_t{0};
    });
    // No connection exists at this point whose log could be used, so a temporary TrafficLog is
    // made from the configured logger table. Its failure call returns the code it was given, so
    // the caller still gets kOutOfMemory.
    if (result == kOutOfMemory)
        return wirelink::TrafficLog(settings.log).failure(wirelink::FailStep::CreateOutOfMemory, kOutOfMemory);
    return result;
}

int32_t connectEntry(DRV_CONN* conn, const char* address) {
    if (conn == nullptr) return kInvalidParameter;
    return platform::guardExport("wirelink connect", kEntryFailures,
                                 [&] { return conn->connection.connect(address); });
}

int32_t connectWEntry(DRV_CONN* conn, const char16_t* address) {
    if (conn == nullptr) return kInvalidParameter;
    return platform::guardExport("wirelink connectW", kEntryFailures,
                                 [&] { return conn->connection.connectW(address); });
}

void disconnectEntry(DRV_CONN* conn) {
    if (conn != nullptr) conn->connection.disconnect();
}

int32_t sendEntry(DRV_CONN* conn, const void* data, int32_t length) {
    if (conn == nullptr) return kInvalidParameter;
    return conn->connection.send(data, length);
}

int32_t receiveEntry(DRV_CONN* conn, void* buffer, int32_t size, int32_t* received) {
    if (conn == nullptr) return kInvalidParameter;
    return conn->connection.receive(buffer, size, received);
}

int32_t requestEntry(DRV_CONN* conn, const void* data, int32_t length, void* reply, int32_t replySize,
                     int32_t* received) {
    if (conn == nullptr) return kInvalidParameter;
    return conn->connection.request(data, length, reply, replySize, received);
}

void destroyEntry(DRV_CONN* conn) {
    // A null handle is ignored, since this entry has no result to report it with.
    if (conn == nullptr) return;
    // Disconnects while the connection object is still whole, then frees it; the handle must not
    // be used afterwards.
    conn->connection.disconnect();
    delete conn;
}

int32_t lockEntry(DRV_CONN* conn, uint32_t milliseconds) {
    if (conn == nullptr) return kInvalidParameter;
    return conn->connection.lock(milliseconds);
}

int32_t unlockEntry(DRV_CONN* conn) {
    if (conn == nullptr) return kInvalidParameter;
    return conn->connection.unlock();
}

// Only the create entry depends on the transport; the other nine work on any handle because they
// go through its Connection. The entries are positional, so their order must follow the members of
// DRV_OPS.
template <typename Config, typename TransportType>
constexpr DRV_OPS makeTable() {
    return DRV_OPS{createEntry<Config, TransportType>,
                   connectEntry,
                   connectWEntry,
                   disconnectEntry,
                   sendEntry,
                   receiveEntry,
                   requestEntry,
                   destroyEntry,
                   lockEntry,
                   unlockEntry};
}

// The tables are constants with static storage, so a pointer got from DRV_Get needs no release.
constexpr DRV_OPS kStreamTable = makeTable<DRV_TCP_CONFIG, wirelink::StreamTransport>();
constexpr DRV_OPS kDatagramTable = makeTable<DRV_UDP_CONFIG, wirelink::DatagramTransport>();
constexpr DRV_OPS kConnectedDatagramTable = makeTable<DRV_UDPC_CONFIG, wirelink::ConnectedDatagramTransport>();

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t DRV_Get(uint32_t type, const DRV_OPS** ops) {
    if (ops == nullptr) return kInvalidParameter;
    // Bits above the low byte are ignored in the choice; on a refused type *ops keeps its old
    // value.
    switch (type & 0xFFu) {
    case DRV_TCP:
        *ops = &kStreamTable;
        return 0;
    case DRV_UDP:
        *ops = &kDatagramTable;
        return 0;
    case DRV_UDPC:
        *ops = &kConnectedDatagramTable;
        return 0;
    default:
        return kInvalidParameter;
    }
}
