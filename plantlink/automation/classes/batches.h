// The batch rule of the client's name-array calls: batches of 512 items,
// stopping after a batch that gave 194 (memory) or 193 (link lost); the
// call's result is that of the last batch run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "qvtapi.h"

namespace plantlink::automation {

inline constexpr size_t kNameBatch = 512;
inline constexpr size_t kNameField = 80;
inline constexpr size_t kNameFieldText = kNameField - 1;  // bytes of a name that count

template <class F>
int32_t runNameBatches(size_t n, F&& batch) {
    int32_t result = 0;
    for (size_t first = 0; first < n; first += kNameBatch) {
        result = batch(first, std::min(kNameBatch, n - first));
        if (result == E_APIE_MEMORY || result == E_APIE_CONNECT) break;
    }
    return result;
}

}  // namespace plantlink::automation
