// InitSdk, CreateClient, Destroy and ReleaseSdk.
#include <memory>
#include <new>

#include "cardkit.h"
#include "cardkit/src/export_guard.h"
#include "cardkit/src/registries.h"
#include "cardkit/src/result_codes.h"

using namespace cardkit;

namespace {

// CreateClient reports every failure inside as "no client".
constexpr platform::GuardResults kCreateClientFailures{kNoClient, kNoClient};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t InitSdk(void) {
    clientRegistry().open();
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t CreateClient(const char* address, int32_t port) {
    ClientPtr client;
    try {
        client = std::make_shared<SdkClient>();
    } catch (const std::bad_alloc&) {
        return kClientNotAllocated;
    }
    // Not initialised: fail before a pointless connection attempt.
    if (!clientRegistry().isOpen()) return kNoClient;
    const int32_t result = guarded("CreateClient", [&]() -> int32_t {
        const DRV_OPS* ops = nullptr;
        if (DRV_Get(DRV_TCP, &ops) != 0) return kNoClient;
        const DRV_TCP_CONFIG config{0, 1024, nullptr, port};
        DRV_CONN* connection = nullptr;
        if (ops->create(&config, &connection) != 0) return kNoClient;
        client->ops = ops;
        client->connection = connection;  // from here on the record closes it
        if (ops->connect(connection, address) != 0) return kNoClient;
        int32_t number = 0;
        if (clientRegistry().add(client, &number) != 0) return kNoClient;
        return number;
    }, kCreateClientFailures);
    // On failure the last reference goes here, outside every lock, and the
    // connection is closed and freed.
    return result;
}

extern "C" __attribute__((visibility("default"))) void Destroy(int32_t handle) {
    ClientPtr client;
    // Unregistered first, closed after, so two racing calls cannot both
    // close one connection.
    if (!clientRegistry().remove(handle, &client)) return;
    client.reset();
}

extern "C" __attribute__((visibility("default"))) int32_t ReleaseSdk(void) {
    // Clients the caller left open are closed as well, outside the lock.
    std::vector<ClientPtr> leftOver = clientRegistry().close();
    leftOver.clear();
    return 0;
}
