#include "signdesk/render/shapes.h"

#include <algorithm>
#include <cstdlib>

namespace signdesk::render {
namespace {

// The line painter's steps along one axis: after step i (of M + 2) an axis
// with extent d has advanced ceil(i * d / M) - 1 pixels (none while i or d
// is 0). Extents come from 32-bit coordinates, so i * d stays below 2^64.
int64_t advancesAfter(uint64_t i, uint64_t d, uint64_t m) {
    if (i == 0 || d == 0) return 0;
    return static_cast<int64_t>((i * d + m - 1) / m - 1);
}

// First step in [0, last + 1] at which `reached` holds (it holds from some
// step on), or last + 1 when it never does.
template <typename Reached>
int64_t firstStepWhere(int64_t last, Reached reached) {
    int64_t low = 0, high = last + 1;
    while (low < high) {
        const int64_t mid = low + (high - low) / 2;
        if (reached(mid)) high = mid;
        else low = mid + 1;
    }
    return low;
}

}  // namespace

void drawLine(const Surface& s, uint8_t code, int x0, int y0, int x1, int y1) {
    const int64_t dx = std::abs(int64_t{x1} - x0), dy = std::abs(int64_t{y1} - y0);
    const int64_t m = std::max(dx, dy);
    const int sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0;
    const int sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    const PixelBounds& b = s.bounds;
    if (b.contains(x0, y0)) plotDot(s, code, x0, y0);

    // Steps 0 .. M + 1 plot the pixel reached so far; along each axis the
    // position moves one way only, so the steps whose pixel lies within the
    // bounds form one range. Only that range is walked.
    const int64_t lastStep = m + 1;
    int64_t first = 0, last = lastStep;
    const auto clip = [&](int64_t start, int sign, int64_t extent, int32_t low, int32_t high) {
        const auto at = [&](int64_t step) {
            return start + sign * advancesAfter(static_cast<uint64_t>(step), static_cast<uint64_t>(extent),
                                                static_cast<uint64_t>(m));
        };
        if (sign == 0) {
            if (start < low || start > high) last = -1;
            return;
        }
        const int64_t enter = firstStepWhere(lastStep, [&](int64_t k) { return sign > 0 ? at(k) >= low : at(k) <= high; });
        const int64_t leave = firstStepWhere(lastStep, [&](int64_t k) { return sign > 0 ? at(k) > high : at(k) < low; });
        first = std::max(first, enter);
        last = std::min(last, leave - 1);
    };
    clip(x0, sx, dx, b.left, b.right);
    clip(y0, sy, dy, b.top, b.bottom);
    if (first > last) return;

    // The state of the walk at step `first`: advances taken and what is left over.
    const auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
    const int64_t ax = advancesAfter(u(first), u(dx), u(m)), ay = advancesAfter(u(first), u(dy), u(m));
    int64_t x = x0 + sx * ax, y = y0 + sy * ay;
    auto ex = static_cast<int64_t>(u(first) * u(dx) - u(m) * u(ax));
    auto ey = static_cast<int64_t>(u(first) * u(dy) - u(m) * u(ay));
    for (int64_t step = first; step <= last; ++step) {
        plotDot(s, code, static_cast<int>(x), static_cast<int>(y));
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
    // A negative radius draws nothing (the octant walk ends at once).
    if (radius < 0 || radius > kMaxCircleRadius) return;
    const PixelBounds& b = s.bounds;
    // A circle wholly beside the bounds shows nothing.
    if (int64_t{cx} + radius < b.left || int64_t{cx} - radius > b.right || int64_t{cy} + radius < b.top ||
        int64_t{cy} - radius > b.bottom)
        return;
    const auto plot = [&](int64_t x, int64_t y) {
        if (b.contains(x, y)) plotDot(s, code, static_cast<int>(x), static_cast<int>(y));
    };
    int x = 0, y = radius, d = 3 - 2 * radius;
    while (x <= y) {
        plot(int64_t{cx} + x, int64_t{cy} + y);
        plot(int64_t{cx} - x, int64_t{cy} + y);
        plot(int64_t{cx} + x, int64_t{cy} - y);
        plot(int64_t{cx} - x, int64_t{cy} - y);
        plot(int64_t{cx} + y, int64_t{cy} + x);
        plot(int64_t{cx} - y, int64_t{cy} + x);
        plot(int64_t{cx} + y, int64_t{cy} - x);
        plot(int64_t{cx} - y, int64_t{cy} - x);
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
    if (isFarOff(x, y)) return;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) plotDot(s, code, x + i, y + j);
}

}  // namespace signdesk::render
