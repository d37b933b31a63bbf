/*
 * Gives bounds-checked access to per-slot render data and keeps a running total of the bytes that
 * kept dots may occupy.
 */
#include "signdesk/render/render_cache.h"

#include <algorithm>

namespace signdesk::render {

const MarkedCellCorners& RenderCache::cellCorners(int tableSlot) const {
    static const MarkedCellCorners kNeverRecorded{};
    if (tableSlot < 0 || tableSlot >= kElementCount) return kNeverRecorded;
    return tables_[static_cast<size_t>(tableSlot)];
}

void RenderCache::recordCellCorners(int tableSlot, const MarkedCellCorners& corners) {
    if (tableSlot >= 0 && tableSlot < kElementCount) tables_[static_cast<size_t>(tableSlot)] = corners;
}

PictureTexture* RenderCache::picture(int pictureSlot) {
    // The rubber band slot is itself valid, so this upper bound is inclusive, unlike the other
    // lookups.
    if (pictureSlot < 0 || pictureSlot > kRubberBandSlot) return nullptr;
    return &pictures_[static_cast<size_t>(pictureSlot)];
}

KeptDots* RenderCache::keptDots(int slot) {
    if (slot < 0 || slot >= kKeptSlots) return nullptr;
    return &kept_[static_cast<size_t>(slot)];
}

bool RenderCache::reserveKeptBytes(size_t released, size_t bytes) {
    // The released bytes are given back even when the new request is then refused.
    keptBytes_ -= std::min(released, keptBytes_);
    if (bytes > kKeptBytesBound - keptBytes_) return false;
    keptBytes_ += bytes;
    return true;
}

}  // namespace signdesk::render
