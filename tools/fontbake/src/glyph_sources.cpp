/*
 * Turns font data into lit dots in a Cell, either from the text lines of a hex file or through
 * FreeType. A static factory makes each source and returns null when the font cannot be used;
 * render then draws one character per call. The hex source keeps its glyphs in memory, while the
 * FreeType source keeps the face open at the size its factory selected, and render relies on that
 * size. Drawing only adds dots, so whatever a cell already holds stays lit, and Cell::set drops
 * dots that fall outside.
 */
#include "tools/fontbake/src/glyph_sources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>

namespace fontbake {

// Lines that do not parse are skipped without failing the load, and a repeated code point keeps
// its last line. Null means that the file did not open or held no usable glyph.
std::unique_ptr<HexSource> HexSource::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return nullptr;
    auto source = std::unique_ptr<HexSource>(new HexSource);
    source->path_ = path;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string hex = line.substr(colon + 1);
        // Sixteen rows take 2 hex digits each at 8 dots wide (32 in all) or 4 each at 16 dots
        // (64).
        if (hex.size() != 32 && hex.size() != 64) continue;
        char32_t code = 0;
        try {
            code = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
        } catch (...) {
            continue;
        }
        const int width = hex.size() == 32 ? 8 : 16;
        const int hexPerRow = width / 4;
        std::vector<uint8_t> rows(32, 0);
        bool ok = true;
        for (int r = 0; r < 16 && ok; ++r) {
            unsigned long bits = 0;
            try {
                bits = std::stoul(hex.substr(static_cast<size_t>(r * hexPerRow), static_cast<size_t>(hexPerRow)),
                                  nullptr, 16);
            } catch (...) {
                ok = false;
            }
            // Narrow rows move to the high byte so that column 0 is bit 15 at both widths: a row
            // "18" becomes 0x1800, stored as 0x18 and 0x00.
            if (width == 8) bits <<= 8;
            rows[static_cast<size_t>(2 * r)] = static_cast<uint8_t>(bits >> 8);
            rows[static_cast<size_t>(2 * r + 1)] = static_cast<uint8_t>(bits);
        }
        if (!ok) continue;
        source->glyphs_[code] = std::move(rows);
        source->widths_[code] = width;
    }
    if (source->glyphs_.empty()) return nullptr;
    return source;
}

bool HexSource::render(char32_t codePoint, Cell& cell, const Placement& placement) {
    const auto it = glyphs_.find(codePoint);
    if (it == glyphs_.end()) return false;
    const int width = widths_[codePoint];
    // An 8-dot glyph centred in 12 columns starts at column 2; a 16-dot one would start at -2 and
    // is held at 0.
    const int x0 = std::max(0, (placement.width - width) / 2);
    // The 16 rows rest on the bottom of the cell: without a shift, row 0 lands on row 8 of a
    // 24-row cell, and on row -4 of a 12-row cell, which loses the top four rows.
    for (int r = 0; r < 16; ++r) {
        const unsigned bits = static_cast<unsigned>(it->second[static_cast<size_t>(2 * r)] << 8 |
                                                    it->second[static_cast<size_t>(2 * r + 1)]);
        for (int c = 0; c < width; ++c)
            if (bits >> (15 - c) & 1) cell.set(x0 + c, r + (cell.rows - 16) + placement.baselineShift);
    }
    return true;
}

// The face goes first, because closing the library also frees the faces it owns. Either pointer
// may still be null when open gave up early.
FreeTypeSource::~FreeTypeSource() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::string FreeTypeSource::describe() const {
    return (strike_ ? "bitmap strike " : "outline ") + std::to_string(pixelSize_) + "px of " + path_;
}

std::unique_ptr<FreeTypeSource> FreeTypeSource::open(const std::string& path, long faceIndex, int columns, int rows,
                                                     bool requireStrike, char32_t widthProbe, std::string* error) {
    auto source = std::unique_ptr<FreeTypeSource>(new FreeTypeSource);
    source->path_ = path;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        if (error) *error = "cannot start FreeType";
        return nullptr;
    }
    // Stored at once, so that every later return on failure frees the library through the
    // destructor; the face below is handled the same way.
    source->library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    source->face_ = face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (requireStrike) {
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            // y_ppem counts 64ths of a pixel, so adding 32 before the shift rounds to the nearest
            // pixel: 768 gives (768 + 32) >> 6 = 12.
            const auto& strike = face->available_sizes[i];
            // Pixel fonts name their size as pixels per em (or as line height).
            const bool fits = ((strike.y_ppem + 32) >> 6) == rows || (strike.y_ppem == 0 && strike.height == rows);
            if (fits && FT_Select_Size(face, i) == 0) {
                source->strike_ = true;
                source->pixelSize_ = rows;
                source->baseline_ = static_cast<int>(face->size->metrics.ascender >> 6);
                return source;
            }
        }
        if (error) *error = path + " has no " + std::to_string(rows) + "-pixel strike";
        return nullptr;
    }
    // The size search below divides by units_per_EM, which has a meaning only for scalable faces.
    if (!FT_IS_SCALABLE(face)) {
        if (error) *error = path + " is not an outline font";
        return nullptr;
    }
    // The largest pixel size at which the face's line and the probe glyph's
    // advance fit the cell.
    const double ascender = face->ascender, descender = -static_cast<double>(face->descender);
    const double units = face->units_per_EM;
    for (int size = rows; size >= 4; --size) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        if (FT_Load_Char(face, widthProbe, FT_LOAD_DEFAULT) != 0) continue;
        const int advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        const double line = (ascender + descender) * size / units;
        // At the full cell height only the advance decides; a line taller than the cell is
        // accepted there.
        if (advance <= columns && (line <= rows + 0.5 || size == rows)) {
            source->pixelSize_ = size;
            // Baseline so that the ascender and descender share the spare rows.
            const double spare = std::max(0.0, rows - line);
            source->baseline_ = static_cast<int>(std::lround(ascender * size / units + spare / 2));
            source->baseline_ = std::min(source->baseline_, rows - 1);
            // Ideographs fill their em square: centre the probe glyph instead.
            if (widthProbe >= 0x2E80 &&
                FT_Load_Char(face, widthProbe, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
                const int height = static_cast<int>(face->glyph->bitmap.rows);
                // With 24 rows, a probe 20 rows high and bitmap_top 17, the baseline is 2 + 17 =
                // 19, and render then draws the probe on rows 2 to 21.
                source->baseline_ = (rows - height) / 2 + face->glyph->bitmap_top;
            }
            return source;
        }
    }
    if (error) *error = path + " does not fit " + std::to_string(columns) + "x" + std::to_string(rows);
    return nullptr;
}

bool FreeTypeSource::render(char32_t codePoint, Cell& cell, const Placement& placement) {
    auto face = static_cast<FT_Face>(face_);
    // Index 0 is the font's missing-glyph picture; without this test it would be drawn and count
    // as a real glyph.
    if (FT_Get_Char_Index(face, codePoint) == 0) return false;
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int advance = static_cast<int>(slot->advance.x >> 6);
    const int x0 = std::max(0, (placement.width - advance) / 2) + slot->bitmap_left;
    const int baseline = placement.baseline >= 0 ? placement.baseline : baseline_;
    // bitmap_top is the height of the top row above the baseline, so it is subtracted to get a
    // cell row counted downwards.
    const int y0 = baseline + placement.baselineShift - slot->bitmap_top;
    for (int i = 0; i < static_cast<int>(bitmap.rows); ++i) {
        // Rows are pitch bytes apart, which can be more than the width needs because of padding.
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(i) * bitmap.pitch;
        for (int j = 0; j < static_cast<int>(bitmap.width); ++j) {
            // Monochrome rows pack eight dots a byte, leftmost in the high bit: column 10 is bit 5
            // of byte 1. Otherwise a byte is one dot, lit from half intensity up.
            const bool lit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[j / 8] >> (7 - j % 8) & 1) != 0
                                                                     : row[j] >= 128;
            if (lit) cell.set(x0 + j, y0 + i);
        }
    }
    return true;
}

}  // namespace fontbake
