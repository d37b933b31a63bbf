#pragma once
// Shape painters made of `plot dot` pixels: lines, rectangles, circles and
// filled blocks, in window pixels.
#include <cstdint>

#include "signdesk/render/dots.h"

namespace signdesk::render {

// Radius (pixels) above which a circle is not drawn: twice the side of the
// reachable square (PixelBounds), far beyond any sign a window shows.
inline constexpr int kMaxCircleRadius = 1 << 16;

// Plots the start point, then M + 2 steps (M = the longer extent): the start
// shows three times, every further pixel up to the end point once. Dots
// outside the surface's bounds are left out.
void drawLine(const Surface& s, uint8_t code, int x0, int y0, int x1, int y1);
// Top, bottom, left, right, in that order.
void drawRectangle(const Surface& s, uint8_t code, int x0, int y0, int x1, int y1);
// Midpoint circle of the eight octants around (cx, cy), dots outside the
// bounds left out.
void drawCircle(const Surface& s, uint8_t code, int cx, int cy, int radius);
// Every pixel of the n x n square from (x, y) (nothing from a far-off corner).
void drawBlock(const Surface& s, uint8_t code, int x, int y, int side);

}  // namespace signdesk::render
