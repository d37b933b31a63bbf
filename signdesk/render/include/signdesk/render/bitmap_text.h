#pragma once
// The bitmap text painter: sign texts (GBK bytes with the \C escapes) drawn
// as LED dots from the raw font files, in sizes 12, 14, 16, 24, 32, 48, 64.
#include <array>
#include <cstdint>
#include <string_view>

#include "signdesk/render/bitmap_fonts.h"
#include "signdesk/render/dots.h"

namespace signdesk::render {

// The 100-slot cache of 12-dot Chinese glyphs: each slot holds the 24 bytes
// of a glyph and the 8 bytes that follow it in the file.
class Hzk12Cache {
public:
    static constexpr int kSlots = 100;
    static constexpr int kSlotBytes = 32;
    struct Slot {
        uint8_t first = 0, second = 0;
        bool valid = false;
        std::array<uint8_t, kSlotBytes> data{};
    };

    // The glyph of the double-byte character, read from HZK12 into the next
    // slot on a miss; empty when HZK12 cannot supply it (cache unchanged).
    std::span<const uint8_t> lookup(BitmapFontFiles& files, uint8_t first, uint8_t second);

    const Slot& slot(int index) const { return slots_[static_cast<size_t>(index)]; }
    int nextSlot() const { return next_; }

private:
    std::array<Slot, kSlots> slots_{};
    int next_ = 0;
};

class BitmapTextPainter {
public:
    explicit BitmapTextPainter(BitmapFontFiles& files) : files_(files) {}

    // Draws `text` (up to its first NUL) with its top-left corner at (x, y).
    // The escape \C5 shows as a blank; the text itself is not changed.
    void draw(const Surface& s, uint8_t fontSize, uint8_t code, int x, int y, std::string_view text);

    Hzk12Cache& cache() { return cache_; }
    BitmapFontFiles& files() { return files_; }

private:
    void drawDoubleByte(const Surface& s, uint8_t fontSize, uint8_t code, int x, int y, uint8_t first,
                        uint8_t second);
    void drawSingleByte(const Surface& s, uint8_t fontSize, uint8_t code, int x, int y, uint8_t c);

    BitmapFontFiles& files_;
    Hzk12Cache cache_;
};

// Pen advance of a double-byte / single-byte character at a font size (0 for
// sizes that draw nothing), in dots; multiply by the dot scale for pixels.
int doubleByteAdvanceDots(uint8_t fontSize);
int singleByteAdvanceDots(uint8_t fontSize);

}  // namespace signdesk::render
