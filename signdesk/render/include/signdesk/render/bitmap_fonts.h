#pragma once
// The eight raw dot-matrix font files (HZK12, HZK16S, HZK24, HZK32 for
// GB2312; ASC12_8, ASC16_8, ASC24_12, ASC32_16 for bytes 32-127), their
// glyph layouts, and an in-memory store that reads each file once.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace signdesk::render {

enum class BitmapFont : uint8_t { Asc12, Asc16, Asc24, Asc32, Hzk12, Hzk16, Hzk24, Hzk32 };
inline constexpr int kBitmapFontCount = 8;

struct BitmapFontLayout {
    BitmapFont font;
    const char* relativePath;  // below the program directory
    int columns;               // glyph columns stored
    int rows;
    int bytesPerGlyph;
    bool columnMajor;  // column-major: rows/8 bytes per column, bit 7 = top
                       // row-major: columns/8 bytes per row, bit 7 = left
    bool doubleByte;   // GB2312 row/cell addressing, else bytes from 32
};

const BitmapFontLayout& layoutOf(BitmapFont font);
const std::array<BitmapFontLayout, kBitmapFontCount>& bitmapFontLayouts();

// Whether the dot at glyph column `column`, row `row` is lit.
bool glyphDot(const BitmapFontLayout& layout, std::span<const uint8_t> glyph, int column, int row);
// Sets that dot (used by the font generator and test fixtures).
void setGlyphDot(const BitmapFontLayout& layout, std::span<uint8_t> glyph, int column, int row);

// Byte offset of a character's glyph in its file, or nothing for codes the
// file does not hold (single bytes below 32, double bytes below 0xA1).
std::optional<size_t> glyphOffset(const BitmapFontLayout& layout, uint8_t first, uint8_t second = 0);

// Reads each font file once, on first use, and keeps it in memory. A file
// that cannot be opened reads as absent (glyphs not drawn); it is looked for
// again at most once per `retryFrames` requests so fonts baked while the
// program runs still appear.
class BitmapFontFiles {
public:
    explicit BitmapFontFiles(std::string programDirectory);
    // The files at these paths, in BitmapFont order (a program directory
    // may lack fonts that the installed program has).
    explicit BitmapFontFiles(const std::array<std::string, kBitmapFontCount>& files);

    // `length` bytes at `offset`, or an empty span when the file is missing
    // or too short.
    std::span<const uint8_t> bytes(BitmapFont font, size_t offset, size_t length);
    std::string pathOf(BitmapFont font) const;
    // How many requests found no bytes (file missing or too short) so far:
    // output drawn meanwhile may change once the file is there.
    uint64_t misses() const { return misses_; }
    const std::string& directory() const { return directory_; }

private:
    struct Slot {
        bool loaded = false;
        bool present = false;
        uint32_t missesSinceLoad = 0;
        std::vector<uint8_t> data;
    };
    void load(BitmapFont font, Slot& slot);
    std::string directory_;
    std::array<std::string, kBitmapFontCount> files_;  // empty: below directory_
    std::array<Slot, kBitmapFontCount> slots_;
    uint64_t misses_ = 0;
};

}  // namespace signdesk::render
