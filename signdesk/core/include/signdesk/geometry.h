#pragma once
// Coordinate rules of the screen model: LED dots to window pixels and back,
// and whether something lies on a sign module.
#include <cstdint>

#include "signdesk/model.h"

namespace signdesk {

// Dot to pixel, as used when a command places something:
// dot * scale + canvas origin + 1. Computed with 32-bit wrap-around, as the
// interpreter stores numbers in the field's own width.
int32_t dotToPixelX(uint32_t dot, uint8_t dotScale);
int32_t dotToPixelY(uint32_t dot, uint8_t dotScale);

// The dot scale pixel arithmetic uses: a scale of 0 counts as 1, so that
// nothing divides by zero and a sign of scale 0 still has an extent.
inline int32_t effectiveScale(uint8_t dotScale) { return dotScale == 0 ? 1 : dotScale; }

// Pixel to dot, as used when something is written out or shown:
// (pixel - canvas origin) / effective scale, truncating toward zero.
int32_t pixelToDotX(int32_t pixel, uint8_t dotScale);
int32_t pixelToDotY(int32_t pixel, uint8_t dotScale);
// Sizes: pixels / effective scale.
int32_t pixelsToDots(int32_t pixels, uint8_t dotScale);

// True when (x, y) lies strictly inside the module's rectangle:
// origin X < x < origin X + width * scale, likewise for y.
bool liesOnModule(const led_unit& module, int32_t x, int32_t y, uint8_t dotScale);

}  // namespace signdesk
