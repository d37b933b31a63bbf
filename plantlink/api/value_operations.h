// ValueOperations: current values and value writes, by tag id (names
// resolved through the tag cache) and by tag name, and the string and blob
// values with the result slots that their reads point into.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "plantlink/api/kept_batches.h"
#include "plantlink/api/server_link.h"
#include "plantlink/api/tag_operations.h"
#include "plantlink/core/byte_buffer.h"
#include "qvtapi.h"

namespace plantlink {

class ValueOperations {
public:
    ValueOperations(ServerLink& link, TagOperations& tags) : link_(link), tags_(tags) {}
    ~ValueOperations();
    ValueOperations(const ValueOperations&) = delete;
    ValueOperations& operator=(const ValueOperations&) = delete;

    int32_t getSnapshot(const char* names, t_value* values, size_t count);                // one batch
    int32_t writeValues(bool history, const char* names, t_value* values, size_t count);  // one batch
    int32_t writeString(uint8_t command, std::string_view name, const t_value& value);
    // *out points into the handle's string or blob slot until the next read.
    int32_t readString(uint8_t command, std::string_view name, int32_t time, int32_t mode, t_value** out);
    int32_t getSnapshotByName(const char* names, t_value* values, size_t count);               // one batch
    int32_t writeByName(uint8_t command, const char* names, t_value* values, size_t count);  // one batch
    int32_t writeSingleHistory(std::string_view name, t_value* values, size_t count);          // one batch

private:
    void keepRequest(const char* names, size_t count, Bytes request);

    ServerLink& link_;
    TagOperations& tags_;
    // The names body of a name-based request, before compression, when the
    // caller's fields need cleaning.
    CByteBuffer names_;
    // The compressed names sections of by-name reads, by their names. They
    // depend on the names alone, so they outlive reconnections and caches.
    KeptBatches<std::vector<uint8_t>> requests_;
    // The ids of the last resolution (kept to reuse its storage).
    std::vector<int32_t> ids_;
    t_value stringSlot_{};
    t_value blobSlot_{};
};

}  // namespace plantlink
