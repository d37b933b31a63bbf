#pragma once
// One frame's drawing of items in their plain form through kept painter
// output (kept_dots.h): an item whose key is unchanged is drawn from its
// kept blocks, any other is painted once more (captured as blocks when its
// output allows). Kept items drawn before anything is drawn live go into the
// sign layer (sign_layer.h); later ones are drawn as rectangles, so the
// stacking order stays that of the painters. On a canvas without block
// output every item is simply painted, as before.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "signdesk/render/bitmap_fonts.h"
#include "signdesk/render/dots.h"
#include "signdesk/render/render_cache.h"

namespace signdesk::render {

class FrameDots {
public:
    using Painter = std::function<void(const Surface&)>;

    // `blocks`: the frame's block output (none: every item is painted).
    // `layerRegion`: window pixels known to be plain black below the first
    // items (empty: no layer). `fonts` tells whether a painter met a missing
    // font file (such output is not kept: the file may appear later).
    FrameDots(Canvas& canvas, BlockOutput* blocks, RenderCache& cache, uint8_t dotScale, const BitmapFontFiles& fonts,
              const PixelArea& layerRegion);

    // The plain form of the item in `slot` (RenderCache::elementSlot /
    // textSlot): `record` and `reading` (the clock reading it shows, 0 for
    // none) are everything the painter reads besides the dot scale and the
    // canvas state (which are added here).
    void drawPlain(int slot, std::span<const uint8_t> record, uint32_t reading, const Painter& paint);
    // Call before drawing anything directly on the canvas.
    void beforeLive();
    // Call once after the last item.
    void finish() { beforeLive(); }

private:
    void drawKept(int slot, const KeptDots& kept);

    Canvas& canvas_;
    BlockOutput* blocks_;
    RenderCache& cache_;
    uint8_t dotScale_;
    const BitmapFontFiles& fonts_;
};

// The bytes of a plain record, as its key.
template <typename Record>
std::span<const uint8_t> recordBytes(const Record& record) {
    return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

}  // namespace signdesk::render
