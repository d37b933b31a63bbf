#include "plantlink/api/resolved_batches.h"

#include <cstring>
#include <new>

namespace plantlink {

bool ResolvedBatches::find(const char* names, size_t count, int32_t* ids) const {
    const auto* kept = batches_.find(names, count);
    if (kept == nullptr) return false;
    std::memcpy(ids, kept->get(), count * sizeof(int32_t));
    return true;
}

void ResolvedBatches::keep(const char* names, size_t count, const int32_t* ids) {
    batches_.keep(names, count, count * sizeof(int32_t), [&]() -> std::optional<std::unique_ptr<int32_t[]>> {
        std::unique_ptr<int32_t[]> copy(new (std::nothrow) int32_t[count]);
        if (!copy) return std::nullopt;
        std::memcpy(copy.get(), ids, count * sizeof(int32_t));
        return copy;
    });
}

}  // namespace plantlink
