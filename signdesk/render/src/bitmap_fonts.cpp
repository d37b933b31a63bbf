/*
 * Finds and reads dot-matrix glyphs in font files made of fixed-size records. A character code
 * becomes a byte offset in glyphOffset(), BitmapFontFiles::bytes() returns the record at that
 * offset, and glyphDot() picks single dots out of it. Each file is read whole on its first request
 * and served from memory afterwards.
 */
#include "signdesk/render/bitmap_fonts.h"

#include <fstream>
#include <iterator>

namespace signdesk::render {
namespace {

// layoutOf() indexes this table by enum value, so the entries must keep the order of BitmapFont. A
// column-major font needs a row count divisible by 8, because dotBit() reckons rows / 8 bytes per
// column.
constexpr std::array<BitmapFontLayout, kBitmapFontCount> kLayouts{{
    {BitmapFont::Asc12, "Font/fonts/font_libs/ASC/ASC12_8", 8, 12, 12, false, false},
    {BitmapFont::Asc16, "Font/fonts/font_libs/ASC/ASC16_8", 8, 16, 16, true, false},
    {BitmapFont::Asc24, "Font/fonts/font_libs/ASC/ASC24_12", 12, 24, 36, true, false},
    {BitmapFont::Asc32, "Font/fonts/font_libs/ASC/ASC32_16", 16, 32, 64, true, false},
    {BitmapFont::Hzk12, "Font/fonts/font_libs/HZK/12/HZK12", 16, 12, 24, false, true},
    {BitmapFont::Hzk16, "Font/fonts/font_libs/HZK/16/HZK16S", 16, 16, 32, false, true},
    {BitmapFont::Hzk24, "Font/fonts/font_libs/HZK/24/HZK24", 24, 24, 72, true, true},
    {BitmapFont::Hzk32, "Font/fonts/font_libs/HZK/32/HZK32", 32, 32, 128, true, true},
}};

// A missing file is looked for again after this many requests.
constexpr uint32_t kRetryAfterMisses = 4096;

// The highest bit of a byte is its topmost or leftmost dot. Column-major HZK24, column 5, row 10:
// byte 5 * 3 + 1 = 16, bit 5. Row-major HZK16, column 9, row 2: byte 2 * 2 + 1 = 5, bit 6.
size_t dotBit(const BitmapFontLayout& l, int column, int row, int& bit) {
    if (l.columnMajor) {
        bit = 7 - row % 8;
        return static_cast<size_t>(column * (l.rows / 8) + row / 8);
    }
    bit = 7 - column % 8;
    return static_cast<size_t>(row * ((l.columns + 7) / 8) + column / 8);
}

}  // namespace

const BitmapFontLayout& layoutOf(BitmapFont font) { return kLayouts[static_cast<size_t>(font)]; }
const std::array<BitmapFontLayout, kBitmapFontCount>& bitmapFontLayouts() { return kLayouts; }

bool glyphDot(const BitmapFontLayout& layout, std::span<const uint8_t> glyph, int column, int row) {
    int bit = 0;
    const size_t index = dotBit(layout, column, row, bit);
    return index < glyph.size() && (glyph[index] >> bit & 1) != 0;
}

void setGlyphDot(const BitmapFontLayout& layout, std::span<uint8_t> glyph, int column, int row) {
    int bit = 0;
    const size_t index = dotBit(layout, column, row, bit);
    if (index < glyph.size()) glyph[index] = static_cast<uint8_t>(glyph[index] | 1u << bit);
}

// Single-byte files start at the space: 'A' (65) in ASC16 lies at 33 * 16 = 528. Double-byte files
// hold rows of 94 characters from 0xA1A1: 0xB0A1 in HZK16 lies at 15 * 94 * 32 = 45120.
std::optional<size_t> glyphOffset(const BitmapFontLayout& layout, uint8_t first, uint8_t second) {
    const auto size = static_cast<size_t>(layout.bytesPerGlyph);
    if (!layout.doubleByte) {
        if (first < 32) return std::nullopt;
        return (first - 32u) * size;
    }
    if (first < 0xA1 || second < 0xA1) return std::nullopt;
    return ((first - 0xA1u) * 94u + (second - 0xA1u)) * size;
}

BitmapFontFiles::BitmapFontFiles(std::string programDirectory) : directory_(std::move(programDirectory)) {}

BitmapFontFiles::BitmapFontFiles(const std::array<std::string, kBitmapFontCount>& files) : files_(files) {}

std::string BitmapFontFiles::pathOf(BitmapFont font) const {
    const std::string& file = files_[static_cast<size_t>(font)];
    return file.empty() ? directory_ + layoutOf(font).relativePath : file;
}

void BitmapFontFiles::load(BitmapFont font, Slot& slot) {
    // Set even when the file cannot be opened, so that bytes() does not try the disk again on
    // every request.
    slot.loaded = true;
    slot.missesSinceLoad = 0;
    std::ifstream in(pathOf(font), std::ios::binary);
    slot.present = static_cast<bool>(in);
    slot.data.clear();
    if (slot.present) slot.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::span<const uint8_t> BitmapFontFiles::bytes(BitmapFont font, size_t offset, size_t length) {
    Slot& slot = slots_[static_cast<size_t>(font)];
    if (!slot.loaded || (!slot.present && ++slot.missesSinceLoad >= kRetryAfterMisses)) load(font, slot);
    // The offset is tested first, so the subtraction cannot wrap below zero.
    if (!slot.present || offset > slot.data.size() || length > slot.data.size() - offset) {
        ++misses_;
        return {};
    }
    return std::span<const uint8_t>(slot.data).subspan(offset, length);
}

}  // namespace signdesk::render
