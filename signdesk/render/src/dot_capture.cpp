#include "signdesk/render/dot_capture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "signdesk/render/pixel_blocks.h"

namespace signdesk::render {
namespace {

// Whole numbers whose blocks stay well inside the 32-bit range.
bool wholePixel(float v) {
    return std::nearbyint(v) == v && std::fabs(v) < static_cast<float>(std::numeric_limits<int32_t>::max() / 2);
}

}  // namespace

void DotCapture::point(float x, float y) {
    if (!complete_) return;
    usedColourIn_ |= !colourSet_;
    usedPointSizeIn_ |= !pointSizeSet_;
    const auto rgb = exactRgb8(colour_);
    if (!rgb || !wholePixel(x) || !wholePixel(y) || !wholePixel(pointSize_) || pointSize_ < 1 ||
        pointSize_ > kMaxBlockPointSize) {
        complete_ = false;
        return;
    }
    const auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y), size = static_cast<int32_t>(pointSize_);
    // Touching or overlapping blocks of one colour and size on one row are
    // one rectangle: the union of their pixels, stacked where they were.
    if (run_.open && run_.y == iy && run_.size == size && run_.rgb == *rgb && ix >= run_.minX - size &&
        ix <= run_.maxX + size) {
        run_.minX = std::min(run_.minX, ix);
        run_.maxX = std::max(run_.maxX, ix);
        return;
    }
    closeRun();
    if (rects_.size() >= kMaxRects) {
        complete_ = false;
        return;
    }
    run_ = {true, iy, size, ix, ix, *rgb};
}

void DotCapture::closeRun() {
    if (!run_.open) return;
    run_.open = false;
    const PixelArea first = pointBlock(run_.minX, run_.y, run_.size), last = pointBlock(run_.maxX, run_.y, run_.size);
    rects_.push_back({first.left, first.top, last.right, last.bottom, run_.rgb});
}

std::vector<PixelRect>& DotCapture::rects() {
    closeRun();
    return rects_;
}

}  // namespace signdesk::render
