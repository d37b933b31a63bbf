#pragma once
#include <cstdint>
#include <memory>

#include "platform/named_mutex.h"
#include "wirelink/src/transport.h"

namespace wirelink {

// One connection: its transport and, once connected, the cross-process
// mutex named after the peer address. Checks the arguments of the entries.
class Connection {
public:
    explicit Connection(std::unique_ptr<Transport> transport) : transport_(std::move(transport)) {}

    int32_t connect(const char* address);
    int32_t connectW(const char16_t* address);
    void disconnect();

    int32_t send(const void* data, int32_t length);
    int32_t receive(void* buffer, int32_t size, int32_t* received);
    int32_t request(const void* data, int32_t length, void* reply, int32_t replySize, int32_t* received);

    int32_t lock(uint32_t milliseconds);
    int32_t unlock();

    Transport& transport() { return *transport_; }

private:
    std::unique_ptr<Transport> transport_;
    std::unique_ptr<platform::NamedMutex> mutex_;
};

}  // namespace wirelink

// The opaque handle of the C interface.
struct DRV_CONN {
    wirelink::Connection connection;
};
