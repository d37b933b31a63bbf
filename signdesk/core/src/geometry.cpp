/*
 * Converts between sign dots and canvas pixels and tests whether a pixel lies on a module. A dot
 * lands one pixel past its exact multiple of the scale, and the division on the way back drops the
 * remainder: dot 5 at scale 4 is 21 pixels from the origin, and 21 / 4 gives 5.
 */
#include "signdesk/geometry.h"

namespace signdesk {
namespace {

int32_t wrap(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

int32_t dotToPixelX(uint32_t dot, uint8_t dotScale) {
    // Unsigned arithmetic wraps on overflow, where signed arithmetic would be undefined.
    return wrap(dot * dotScale + static_cast<uint32_t>(kCanvasOriginX) + 1u);
}

int32_t dotToPixelY(uint32_t dot, uint8_t dotScale) {
    return wrap(dot * dotScale + static_cast<uint32_t>(kCanvasOriginY) + 1u);
}

int32_t pixelToDotX(int32_t pixel, uint8_t dotScale) {
    return static_cast<int32_t>((static_cast<int64_t>(pixel) - kCanvasOriginX) / effectiveScale(dotScale));
}

int32_t pixelToDotY(int32_t pixel, uint8_t dotScale) {
    return static_cast<int32_t>((static_cast<int64_t>(pixel) - kCanvasOriginY) / effectiveScale(dotScale));
}

int32_t pixelsToDots(int32_t pixels, uint8_t dotScale) { return pixels / effectiveScale(dotScale); }

bool liesOnModule(const led_unit& module, int32_t x, int32_t y, uint8_t dotScale) {
    // 64-bit so that an absurd module size from the settings cannot overflow.
    const int64_t left = module.origin_x;
    const int64_t top = module.origin_y;
    const int64_t right = left + static_cast<int64_t>(module.width) * dotScale;
    const int64_t bottom = top + static_cast<int64_t>(module.height) * dotScale;
    // The edges themselves are outside, so a module of width or height 0 holds nothing. The extra
    // pixel from dotToPixelX and dotToPixelY puts dot 0 inside a module that starts at the canvas
    // origin.
    return left < x && x < right && top < y && y < bottom;
}

}  // namespace signdesk
