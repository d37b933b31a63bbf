// ResolvedBatches: the ids of name batches that resolved wholly from the tag
// cache, so that a caller reading the same names again (the usual polling
// loop) gets them back without one table lookup per name. A batch is taken
// only when its names are unchanged (KeptBatches) and the cache has not been
// cleared since: cached tags never change or leave, so the ids are what a
// lookup would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "plantlink/api/kept_batches.h"

namespace plantlink {

class ResolvedBatches {
public:
    // Copies the batch's ids into ids when it is kept and unchanged.
    bool find(const char* names, size_t count, int32_t* ids) const;
    // Keeps a batch whose every name was found in the cache.
    void keep(const char* names, size_t count, const int32_t* ids);
    // Forgets every batch (the cache was cleared).
    void clear() { batches_.clear(); }

private:
    KeptBatches<std::unique_ptr<int32_t[]>> batches_;
};

}  // namespace plantlink
