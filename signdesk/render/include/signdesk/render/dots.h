#pragma once
// The two LED dot primitives and the colour table of colour codes.
#include <cstdint>
#include <optional>

#include "signdesk/render/canvas.h"

namespace signdesk::render {

// The window pixels a dot can show at. No X11 window is wider or taller
// than 32767 pixels and no point is wider than 2 x 255, so a dot outside this
// square never shows: painters of long strokes (lines, circles) leave such
// dots out, which keeps the work of a frame bounded whatever a layout says.
struct PixelBounds {
    int32_t left, top, right, bottom;  // inclusive
    constexpr bool contains(int64_t x, int64_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
inline constexpr PixelBounds kReachableBounds{-1024, -1024, 32767 + 1024, 32767 + 1024};

// No glyph, word or number drawn from an anchor this far from the origin
// reaches a window (a whole text spans a few million pixels at most);
// painters of such items draw nothing, and so never step a pen position
// past the 32-bit range.
inline constexpr int64_t kFarAnchor = int64_t{1} << 24;
constexpr bool isFarOff(int64_t x, int64_t y) {
    return x < -kFarAnchor || x > kFarAnchor || y < -kFarAnchor || y > kFarAnchor;
}

// A sum of layout values (32-bit each) as a window pixel, held in the 32-bit range.
int32_t saturatedPixel(int64_t value);

// What painters draw on: the canvas and the dot scale (window pixels per
// LED dot) in force for this frame.
struct Surface {
    Canvas& canvas;
    uint8_t dotScale;
    PixelBounds bounds = kReachableBounds;
};

// The colour of codes 0-6; nothing for codes that keep the current colour.
std::optional<Rgb> colourOfCode(uint8_t code);

// Sets the GL colour for a code 0-6 and leaves it alone for any other code
// (used by GL lines of the selected forms).
void applyCodeColour(Canvas& canvas, uint8_t code);

// One GL point with the point size and colour of the `plot dot` column.
void plotDot(const Surface& s, uint8_t code, int x, int y);
// The same with the `plot text dot` column (orange for 255, dot scale for 7).
void plotTextDot(const Surface& s, uint8_t code, int x, int y);

}  // namespace signdesk::render
