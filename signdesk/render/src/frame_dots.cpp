#include "signdesk/render/frame_dots.h"

#include "signdesk/render/dot_capture.h"
#include "signdesk/render/pixel_blocks.h"

namespace signdesk::render {
FrameDots::FrameDots(Canvas& canvas, BlockOutput* blocks, RenderCache& cache, uint8_t dotScale,
                     const BitmapFontFiles& fonts, const PixelArea& layerRegion)
    : canvas_(canvas),
      blocks_(blocks && !isEmpty(blocks->blockArea()) ? blocks : nullptr),
      cache_(cache),
      dotScale_(dotScale),
      fonts_(fonts) {
    if (blocks_) cache_.signLayer().begin(intersection(layerRegion, blocks_->blockArea()));
}

void FrameDots::beforeLive() {
    if (blocks_) cache_.signLayer().present(*blocks_);
}

void FrameDots::drawKept(int slot, const KeptDots& kept) {
    SignLayer& layer = cache_.signLayer();
    if (layer.active()) layer.add(slot, kept);
    else blocks_->fillPixelRects(kept.rects, kept.version);
    // What the painter would have left behind, for the next painter.
    canvas_.setColor(kept.colourAfter);
    canvas_.setPointSize(kept.pointSizeAfter);
}

void FrameDots::drawPlain(int slot, std::span<const uint8_t> record, uint32_t reading, const Painter& paint) {
    KeptDots* kept = blocks_ ? cache_.keptDots(slot) : nullptr;
    if (!kept) {
        paint(Surface{canvas_, dotScale_});
        return;
    }
    // Colour codes 7 and above draw in the colour already in force, and
    // points take the size in force until a painter sets one: where the
    // painter's points did, that state belongs to the key as well.
    const Rgb colourIn = canvas_.color();
    const float sizeIn = canvas_.pointSize();

    if (!kept->matches(record, reading, dotScale_, colourIn, sizeIn)) {
        DotCapture capture(colourIn, sizeIn);
        const uint64_t missesBefore = fonts_.misses();
        paint(Surface{capture, dotScale_});
        kept->key.assign(record.begin(), record.end());
        kept->reading = reading;
        kept->dotScale = dotScale_;
        kept->usesColourIn = capture.usedColourIn();
        kept->usesPointSizeIn = capture.usedPointSizeIn();
        kept->colourIn = colourIn;
        kept->pointSizeIn = sizeIn;
        kept->keepable = capture.complete() && fonts_.misses() == missesBefore;
        const size_t released = kept->rects.capacity() * sizeof(PixelRect);
        kept->rects.clear();
        kept->bounds = {};
        // Within the memory bound only; beyond it the item is painted.
        const size_t wanted = kept->keepable ? capture.rects().size() * sizeof(PixelRect) : 0;
        if (!cache_.reserveKeptBytes(released, wanted)) kept->keepable = false;
        if (kept->keepable) {
            kept->rects = std::move(capture.rects());
            for (const PixelRect& r : kept->rects) kept->bounds = unite(kept->bounds, areaOf(r));
            kept->colourAfter = capture.color();
            kept->pointSizeAfter = capture.pointSize();
        }
        kept->rects.shrink_to_fit();
        kept->version = cache_.nextKeptVersion();
    }
    if (kept->keepable) {
        drawKept(slot, *kept);
        return;
    }
    beforeLive();
    paint(Surface{canvas_, dotScale_});
}

}  // namespace signdesk::render
