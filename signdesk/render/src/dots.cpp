/*
 * Plots single dots in the colour of a code and keeps pixel positions within 32 bits. The dot
 * functions set point size and colour on the shared canvas before each point and leave them set.
 * Codes without a colour of their own therefore paint in whatever colour was set last.
 */
#include "signdesk/render/dots.h"

#include <algorithm>
#include <limits>

namespace signdesk::render {

int32_t saturatedPixel(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::optional<Rgb> colourOfCode(uint8_t code) {
    switch (code) {
        case 0: return Rgb{1, 0, 0};
        case 1: return Rgb{0, 1, 0};
        case 2: return Rgb{1, 1, 0};
        case 3: return Rgb{0, 0, 1};
        case 4: return Rgb{1, 0, 1};
        case 5: return Rgb{0, 1, 1};
        case 6: return Rgb{1, 1, 1};
        default: return std::nullopt;
    }
}

void applyCodeColour(Canvas& canvas, uint8_t code) {
    if (auto c = colourOfCode(code)) canvas.setColor(*c);
}

void plotDot(const Surface& s, uint8_t code, int x, int y) {
    if (code == 255) {
        s.canvas.setPointSize(2);
        s.canvas.setColor({0, 0, 0});
    } else if (code == 7) {
        // Just the size is set, so the dot takes the canvas's current colour; plotTextDot has no
        // such case and uses the dot scale.
        s.canvas.setPointSize(3);
    } else {
        s.canvas.setPointSize(s.dotScale);
        applyCodeColour(s.canvas, code);
    }
    s.canvas.point(static_cast<float>(x), static_cast<float>(y));
}

void plotTextDot(const Surface& s, uint8_t code, int x, int y) {
    if (code == 255) {
        s.canvas.setPointSize(2);
        s.canvas.setColor({1.f, 0.2f, 0.f});
    } else {
        s.canvas.setPointSize(s.dotScale);
        applyCodeColour(s.canvas, code);
    }
    s.canvas.point(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace signdesk::render
