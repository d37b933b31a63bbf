#pragma once
// The pixels a square point covers on renderers that pass the canvas's
// start-up measurement (Mesa's software renderers do), and the 8-bit form
// of a colour, so that painters' points can be kept as plain rectangles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "signdesk/render/block_output.h"
#include "signdesk/render/canvas.h"

namespace signdesk::render {

// Point sizes the measurement covers; larger points are always drawn as points.
inline constexpr int kMaxBlockPointSize = 16;

// A point of integer size s at integer (x, y): columns x - floor(s/2) ..
// x + ceil(s/2) - 1, rows y - ceil(s/2) .. y + floor(s/2) - 1.
constexpr PixelArea pointBlock(int32_t x, int32_t y, int32_t size) {
    const int32_t down = size / 2, up = (size + 1) / 2;
    return {x - down, y - up, x + up, y + down};
}

constexpr bool isEmpty(const PixelArea& a) { return a.left >= a.right || a.top >= a.bottom; }

constexpr PixelArea intersection(const PixelArea& a, const PixelArea& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The smallest area holding both (an empty one holds nothing).
constexpr PixelArea unite(const PixelArea& a, const PixelArea& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

constexpr PixelArea areaOf(const PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// 0xRRGGBB when every channel is an exact 8-bit level (k / 255) the
// framebuffer stores unchanged; nothing for colours in between, whose
// rounding is the renderer's business.
inline std::optional<uint32_t> exactRgb8(Rgb colour) {
    uint32_t packed = 0;
    for (float channel : {colour.r, colour.g, colour.b}) {
        if (!(channel >= 0.f && channel <= 1.f)) return std::nullopt;
        const float level = channel * 255.f;
        const float nearest = std::round(level);
        if (std::fabs(level - nearest) > 1e-3f) return std::nullopt;
        packed = packed << 8 | static_cast<uint32_t>(nearest);
    }
    return packed;
}

inline Rgb rgbOf(uint32_t packed) {
    return {static_cast<float>(packed >> 16 & 0xFF) / 255.f, static_cast<float>(packed >> 8 & 0xFF) / 255.f,
            static_cast<float>(packed & 0xFF) / 255.f};
}

}  // namespace signdesk::render
