#include "plantlink/api/resolved_batches.h"

#include <cstring>
#include <new>

#include "plantlink/api/request_limits.h"

namespace plantlink {

bool ResolvedBatches::find(const char* names, size_t count, int32_t* ids) const {
    if (count == 0 || batches_.empty()) return false;
    const auto it = batches_.find({names, count});
    if (it == batches_.end() || std::memcmp(it->second.fields.get(), names, count * kNameField) != 0) return false;
    std::memcpy(ids, it->second.ids.get(), count * sizeof(int32_t));
    return true;
}

void ResolvedBatches::keep(const char* names, size_t count, const int32_t* ids) {
    if (count == 0) return;
    const size_t size = count * (kNameField + sizeof(int32_t));
    if (size > kMaxBytes) return;
    Batch batch;
    batch.fields.reset(new (std::nothrow) char[count * kNameField]);
    batch.ids.reset(new (std::nothrow) int32_t[count]);
    if (!batch.fields || !batch.ids) return;  // only a shortcut is lost
    std::memcpy(batch.fields.get(), names, count * kNameField);
    std::memcpy(batch.ids.get(), ids, count * sizeof(int32_t));
    batch.count = count;
    const auto it = batches_.find({names, count});
    if (it != batches_.end()) {
        it->second = std::move(batch);  // the same place now holds other names
        return;
    }
    if (bytes_ + size > kMaxBytes) clear();
    try {
        batches_.emplace(Where{names, count}, std::move(batch));
        bytes_ += size;
    } catch (const std::bad_alloc&) {
    }
}

void ResolvedBatches::clear() {
    batches_.clear();
    bytes_ = 0;
}

}  // namespace plantlink
