#pragma once
// The two LED dot primitives and the colour table of colour codes.
#include <cstdint>
#include <optional>

#include "signdesk/render/canvas.h"

namespace signdesk::render {

// What painters draw on: the canvas and the dot scale (window pixels per
// LED dot) in force for this frame.
struct Surface {
    Canvas& canvas;
    uint8_t dotScale;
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
