#include "signdesk/render/shapes.h"

#include <algorithm>
#include <cstdlib>

namespace signdesk::render {

void drawLine(const Surface& s, uint8_t code, int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int m = std::max(dx, dy);
    const int sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0;
    const int sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    plotDot(s, code, x0, y0);
    int x = x0, y = y0, ex = 0, ey = 0;
    for (int step = 0; step < m + 2; ++step) {
        plotDot(s, code, x, y);
        ex += dx;
        ey += dy;
        if (ex > m) {
            x += sx;
            ex -= m;
        }
        if (ey > m) {
            y += sy;
            ey -= m;
        }
    }
}

void drawRectangle(const Surface& s, uint8_t code, int x0, int y0, int x1, int y1) {
    drawLine(s, code, x0, y0, x1, y0);
    drawLine(s, code, x0, y1, x1, y1);
    drawLine(s, code, x0, y0, x0, y1);
    drawLine(s, code, x1, y0, x1, y1);
}

void drawCircle(const Surface& s, uint8_t code, int cx, int cy, int radius) {
    int x = 0, y = radius, d = 3 - 2 * radius;
    while (x <= y) {
        plotDot(s, code, cx + x, cy + y);
        plotDot(s, code, cx - x, cy + y);
        plotDot(s, code, cx + x, cy - y);
        plotDot(s, code, cx - x, cy - y);
        plotDot(s, code, cx + y, cy + x);
        plotDot(s, code, cx - y, cy + x);
        plotDot(s, code, cx + y, cy - x);
        plotDot(s, code, cx - y, cy - x);
        if (d < 0) {
            d += 4 * x + 10;
        } else {
            d += 4 * (x - y) + 14;
            --y;
        }
        ++x;
    }
}

void drawBlock(const Surface& s, uint8_t code, int x, int y, int side) {
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) plotDot(s, code, x + i, y + j);
}

}  // namespace signdesk::render
