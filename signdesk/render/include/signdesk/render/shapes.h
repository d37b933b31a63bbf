#pragma once
// Shape painters made of `plot dot` pixels: lines, rectangles, circles and
// filled blocks, in window pixels.
#include <cstdint>

#include "signdesk/render/dots.h"

namespace signdesk::render {

// Plots the start point, then M + 2 steps (M = the longer extent): the start
// shows three times, every further pixel up to the end point once.
void drawLine(const Surface& s, uint8_t code, int x0, int y0, int x1, int y1);
// Top, bottom, left, right, in that order.
void drawRectangle(const Surface& s, uint8_t code, int x0, int y0, int x1, int y1);
// Midpoint circle of the eight octants around (cx, cy).
void drawCircle(const Surface& s, uint8_t code, int cx, int cy, int radius);
// Every pixel of the n x n square from (x, y).
void drawBlock(const Surface& s, uint8_t code, int x, int y, int side);

}  // namespace signdesk::render
