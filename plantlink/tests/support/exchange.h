// One request and its reply over a connection, for tests.
#pragma once

#include <span>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/proxy_connection.h"

namespace plantlink::testing {

// Wraps the payload in a frame and hands it to transact(), whose result is returned unchanged;
// when buildFrame fails, -2 comes back and the connection is not touched. The overload for a
// CByteBuffer passes its bytes() on to this one.
inline long exchange(CProxyConnection& connection, uint8_t command, std::span<const uint8_t> payload,
                     CByteBuffer& reply, int receiveTimeoutMs = 5000, uint8_t flag2 = 0) {
    CByteBuffer request;
    if (!buildFrame(request, command, payload, 0, flag2)) return -2;
    return connection.transact(request, reply, kSendTimeoutMs, receiveTimeoutMs);
}

inline long exchange(CProxyConnection& connection, uint8_t command, const CByteBuffer& payload, CByteBuffer& reply,
                     int receiveTimeoutMs = 5000, uint8_t flag2 = 0) {
    return exchange(connection, command, payload.bytes(), reply, receiveTimeoutMs, flag2);
}

}  // namespace plantlink::testing
