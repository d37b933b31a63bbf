/*
 * Paints strings that mix single-byte and double-byte characters as dots on a surface.
 * BitmapTextPainter::draw walks the bytes, obeys the backslash escapes and moves a pen;
 * drawDoubleByte and drawSingleByte pick the font and dot function for the size, and paintGlyph
 * plots the set dots. Size 12 double-byte glyphs come through Hzk12Cache, the others straight from
 * the font files. A glyph that cannot be read paints nothing, yet the pen still moves on by the
 * size's advance.
 */
#include "signdesk/render/bitmap_text.h"

#include <algorithm>

namespace signdesk::render {
namespace {

// Doubled glyphs (sizes 48 and 64): a point of twice the dot scale, 4 pixels
// for the code 255, in the colour `plot text dot` gives.
void plotDoubledDot(const Surface& s, uint8_t code, int x, int y) {
    if (code == 255) {
        s.canvas.setPointSize(4);
        s.canvas.setColor({1.f, 0.2f, 0.f});
    } else {
        s.canvas.setPointSize(2.f * s.dotScale);
        applyCodeColour(s.canvas, code);
    }
    s.canvas.point(static_cast<float>(x), static_cast<float>(y));
}

using DotFn = void (*)(const Surface&, uint8_t, int, int);

// Paints the first `columns` columns of a glyph, `pitch` pixels apart. With rowShift the glyph
// moves down and the rows pushed past the bottom are dropped: a shift of 1 in 12 rows paints rows
// 0 to 10 at 1 to 11. An empty glyph paints nothing, since glyphDot finds no dot in it.
void paintGlyph(const Surface& s, const BitmapFontLayout& layout, std::span<const uint8_t> glyph, int columns,
                int rows, int pitch, int rowShift, DotFn dot, uint8_t code, int x, int y) {
    for (int r = 0; r + rowShift < rows; ++r)
        for (int k = 0; k < columns; ++k)
            if (glyphDot(layout, glyph, k, r)) dot(s, code, x + k * pitch, y + (r + rowShift) * pitch);
}

bool isDescender(uint8_t c) { return c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y'; }

}  // namespace

int doubleByteAdvanceDots(uint8_t fontSize) {
    switch (fontSize) {
        case 12: case 14: case 16: case 24: case 32: case 48: case 64: return fontSize;
        default: return 0;
    }
}

// Half the font size, in dots before scaling. Size 14 is absent here and in drawSingleByte, so
// single-byte characters of that size neither paint nor take up room.
int singleByteAdvanceDots(uint8_t fontSize) {
    switch (fontSize) {
        case 12: case 16: case 24: case 32: case 48: case 64: return fontSize / 2;
        default: return 0;
    }
}

// The slots are refilled in turn, so the returned span holds its glyph only until later lookups
// come round to the same slot. Failed lookups are not stored and are tried again each time.
std::span<const uint8_t> Hzk12Cache::lookup(BitmapFontFiles& files, uint8_t first, uint8_t second) {
    for (const Slot& slot : slots_)
        if (slot.valid && slot.first == first && slot.second == second) return slot.data;
    const auto& layout = layoutOf(BitmapFont::Hzk12);
    const auto offset = glyphOffset(layout, first, second);
    if (!offset) return {};
    auto glyph = files.bytes(BitmapFont::Hzk12, *offset, static_cast<size_t>(layout.bytesPerGlyph));
    if (glyph.empty()) return {};
    // The slot also takes the bytes after the glyph, as far as the file has them.
    auto extended = files.bytes(BitmapFont::Hzk12, *offset, kSlotBytes);
    Slot& slot = slots_[static_cast<size_t>(next_)];
    slot.data.fill(0);
    // bytes() refuses a request that runs past the end of the file, so for the last glyphs
    // `extended` is empty and just the glyph is copied; the zero fill then clears what the slot
    // held before.
    const auto source = extended.empty() ? glyph : extended;
    std::copy(source.begin(), source.end(), slot.data.begin());
    slot.first = first;
    slot.second = second;
    slot.valid = true;
    next_ = (next_ + 1) % kSlots;
    return slot.data;
}

void BitmapTextPainter::drawDoubleByte(const Surface& s, uint8_t fontSize, uint8_t code, int x, int y,
                                       uint8_t first, uint8_t second) {
    const int q = s.dotScale;
    auto fileGlyph = [&](BitmapFont font) -> std::span<const uint8_t> {
        const auto& layout = layoutOf(font);
        const auto offset = glyphOffset(layout, first, second);
        if (!offset) return {};
        return files_.bytes(font, *offset, static_cast<size_t>(layout.bytesPerGlyph));
    };
    switch (fontSize) {
        case 12: {
            const auto glyph = cache_.lookup(files_, first, second);
            // All 16 stored columns are painted although the pen moves on by 12 dots, so a dot set
            // in the last four would fall in the next character's cell.
            paintGlyph(s, layoutOf(BitmapFont::Hzk12), glyph, 16, 12, q, 0, plotTextDot, code, x, y);
            break;
        }
        case 14: {
            // Read directly; 12 columns at a fixed pitch of 2 pixels.
            const auto glyph = fileGlyph(BitmapFont::Hzk12);
            paintGlyph(s, layoutOf(BitmapFont::Hzk12), glyph, 12, 12, 2, 0, plotTextDot, code, x, y);
            break;
        }
        case 16:
            paintGlyph(s, layoutOf(BitmapFont::Hzk16), fileGlyph(BitmapFont::Hzk16), 16, 16, q, 0, plotTextDot,
                       code, x, y);
            break;
        case 24:
            paintGlyph(s, layoutOf(BitmapFont::Hzk24), fileGlyph(BitmapFont::Hzk24), 24, 24, q, 0, plotTextDot,
                       code, x, y);
            break;
        case 32:
            paintGlyph(s, layoutOf(BitmapFont::Hzk32), fileGlyph(BitmapFont::Hzk32), 32, 32, q, 0, plotTextDot,
                       code, x, y);
            break;
        case 48:
            // 24 dots at twice the pitch fill the 48 dots that doubleByteAdvanceDots gives for
            // this size.
            paintGlyph(s, layoutOf(BitmapFont::Hzk24), fileGlyph(BitmapFont::Hzk24), 24, 24, 2 * q, 0,
                       plotDoubledDot, code, x, y);
            break;
        case 64:
            paintGlyph(s, layoutOf(BitmapFont::Hzk32), fileGlyph(BitmapFont::Hzk32), 32, 32, 2 * q, 0,
                       plotDoubledDot, code, x, y);
            break;
        default:
            break;
    }
}

void BitmapTextPainter::drawSingleByte(const Surface& s, uint8_t fontSize, uint8_t code, int x, int y, uint8_t c) {
    const int q = s.dotScale;
    auto draw = [&](BitmapFont font, int pitch, int rowShift, DotFn dot) {
        const auto& layout = layoutOf(font);
        const auto offset = glyphOffset(layout, c);
        if (!offset) return;
        const auto glyph = files_.bytes(font, *offset, static_cast<size_t>(layout.bytesPerGlyph));
        paintGlyph(s, layout, glyph, layout.columns, layout.rows, pitch, rowShift, dot, code, x, y);
    };
    // The dot function matters for code 255: plotDot makes sizes 12 and 16 black, while the larger
    // sizes get the orange of plotTextDot and plotDoubledDot.
    switch (fontSize) {
        // Size 12 sits one row low so that only the descenders use the top row's room.
        case 12: draw(BitmapFont::Asc12, q, isDescender(c) ? 0 : 1, plotDot); break;
        case 16: draw(BitmapFont::Asc16, q, 0, plotDot); break;
        case 24: draw(BitmapFont::Asc24, q, 0, plotTextDot); break;
        case 32: draw(BitmapFont::Asc32, q, 0, plotTextDot); break;
        case 48: draw(BitmapFont::Asc24, 2 * q, 0, plotDoubledDot); break;
        case 64: draw(BitmapFont::Asc32, 2 * q, 0, plotDoubledDot); break;
        default: break;
    }
}

void BitmapTextPainter::draw(const Surface& s, uint8_t fontSize, uint8_t code, int x, int y,
                             std::string_view text) {
    if (isFarOff(x, y)) return;
    const int q = s.dotScale;
    int penX = x, penY = y;
    // Text ends at the first zero byte; without one, find returns npos and min falls back to the
    // full length.
    const size_t end = std::min(text.find('\0'), text.size());
    size_t i = 0;
    while (i < end) {
        auto c = static_cast<uint8_t>(text[i]);
        // \C1 to \C3 set codes 0 to 2 until the end of this call, and \C4 starts a new line: at
        // size 16 and dot scale 2 the pen drops (16 + 2) * 2 = 36 pixels. A backslash not followed
        // by C is dropped, and the next byte is handled as usual.
        if (c == '\\') {
            if (i + 1 < end && text[i + 1] == 'C') {
                const char selector = i + 2 < end ? text[i + 2] : '\0';
                if (selector >= '1' && selector <= '3') {
                    code = static_cast<uint8_t>(selector - '1');
                    i += 3;
                    continue;
                }
                if (selector == '4') {
                    penX = x;
                    penY += (fontSize + 2) * q;
                    i += 3;
                    continue;
                }
                i += 2;
                // The '5' itself is still unread here; the ++i of the single-byte path below steps
                // over it.
                if (selector == '5') c = ' ';  // shown as a blank
                else continue;                 // drawing goes on from that byte
            } else {
                ++i;
                continue;
            }
        }
        if (c > 0x80) {
            // A lead byte at the very end has no second byte to read.
            if (i + 1 >= end) break;
            // The second byte is taken whatever its value, so a backslash in that place starts no
            // escape.
            drawDoubleByte(s, fontSize, code, penX, penY, c, static_cast<uint8_t>(text[i + 1]));
            penX += doubleByteAdvanceDots(fontSize) * q;
            i += 2;
            continue;
        }
        ++i;
        if (c == '\n' || c == '\r') continue;
        drawSingleByte(s, fontSize, code, penX, penY, c);
        penX += singleByteAdvanceDots(fontSize) * q;
    }
}

}  // namespace signdesk::render
