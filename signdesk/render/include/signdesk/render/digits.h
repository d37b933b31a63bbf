#pragma once
// Seven-segment digits: the 30 digit painters (digits 0-9 in the thin,
// medium and thick stroke styles), the number painter and the decimal point.
#include <array>
#include <cstdint>

#include "signdesk/render/dots.h"

namespace signdesk::render {

// Draws one digit in the glyph box whose top-left corner is (x, y), spanning
// columns x..x+width and rows y..y+height, one `plot dot` per lit pixel.
using DigitPainter = void (*)(const Surface& s, uint8_t code, int x, int y, uint8_t width, uint8_t height);

// Index = digit + 10 * (stroke style - 1).
using DigitGlyphTable = std::array<DigitPainter, 30>;
const DigitGlyphTable& digitGlyphTable();

// Index into the table for a digit in a stroke style; any style other than
// 2 or 3 selects the thin painters.
constexpr int digitGlyphIndex(int digit, uint8_t stroke) {
    return digit + (stroke == 2 ? 10 : stroke == 3 ? 20 : 0);
}

// The lowest `digits` decimal digits of `value` (1-6 digits; other counts
// draw nothing), leading zeros included, with the decimal point in front of
// digit `point` when point != 0 and digits >= 2.
void drawNumber(const Surface& s, uint8_t code, int x, int y, uint32_t value, uint8_t digits, uint8_t size,
                uint8_t stroke, uint8_t point);

// The decimal point whose reference X is the left edge of the digit it precedes.
void drawDecimalPoint(const Surface& s, uint8_t code, int referenceX, int y, uint8_t size, uint8_t stroke);

}  // namespace signdesk::render
