// Sizes shared by the operations and the export families: name fields,
// batch sizes and the handle's fixed areas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plantlink/core/name_field.h"
#include "plantlink/core/wire.h"

namespace plantlink {

inline constexpr size_t kNameField = 80;
inline constexpr size_t kTagBatch = 512;           // names per tag or value request
inline constexpr size_t kPointBatch = 1000;        // multi-point, section and point-delete requests
inline constexpr size_t kTagListRun = 1000;        // ids per tag-list request
inline constexpr size_t kArrayBatch = 2000;        // parallel-array rounds
inline constexpr size_t kScratchValues = 86400;    // one day at one value per second
inline constexpr size_t kSearchCapacity = 512;
inline constexpr size_t kMaxServers = 10;

// The i-th of consecutive 80-byte name fields, cut to 79 bytes.
inline std::string_view nameAt(const char* names, size_t i) {
    const char* field = names + i * kNameField;
    return {field, nameFieldLength(reinterpret_cast<const uint8_t*>(field))};
}

}  // namespace plantlink
