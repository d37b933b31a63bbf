// EventOperations: sequence-of-events records, the raw data write and the
// generic RPC call, with the slot that event reads point into.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "plantlink/api/server_link.h"
#include "qvtapi.h"

class CRPCStream;

namespace plantlink {

class EventOperations {
public:
    explicit EventOperations(ServerLink& link) : link_(link) {}

    int32_t writeSoe(const t_soeitem& item);
    // *out points into the handle's event slot until the next read.
    int32_t readSoe(int32_t time, int32_t ms, std::string_view source, std::string_view device, int32_t classId,
                    int32_t mode, t_soeitem** out);
    int32_t deleteSoe(int32_t startTime, int32_t startMs, int32_t endTime, int32_t endMs, std::string_view source,
                      std::string_view device, int32_t classId);
    int32_t ddsWrite(bool flag, const void* bytes, size_t length, int16_t* results, int32_t capacity,
                     int32_t* count);
    int32_t rpcCall(CRPCStream& stream, std::string_view name);

private:
    ServerLink& link_;
    t_soeitem soeSlot_{};
    std::vector<uint8_t> soeBinary_;
};

}  // namespace plantlink
