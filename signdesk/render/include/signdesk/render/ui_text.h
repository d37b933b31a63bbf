#pragma once
// Editor texts drawn smoothly from an outline font: four FreeType faces
// (nominal sizes 24, 36, 48, 64), a glyph cache with one record per UTF-16
// code unit, and the UI text painter that draws alpha-blended glyph quads.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "signdesk/render/canvas.h"

namespace signdesk::render {

// The outline faces. Each face sits in its own FreeType library instance.
// The character size is the nominal size x 64 at a resolution equal to the
// nominal size, so glyphs are nominal^2/72 pixels high: the editor's layout
// (button rows, label cells) is built around those sizes.
class UiFaces {
public:
    static constexpr std::array<int, 4> kNominalSizes{24, 36, 48, 64};

    // Opens the four faces of `fontFile` (face `faceIndex`, Unicode map).
    // Nothing on failure, with the reason in `error`.
    static std::unique_ptr<UiFaces> open(const std::string& fontFile, long faceIndex, std::string* error);
    ~UiFaces();
    UiFaces(const UiFaces&) = delete;
    UiFaces& operator=(const UiFaces&) = delete;

    // 0..3 for the face used by a size: 24, 48, 64 themselves, 36 for any other.
    static int faceForSize(int size);
    void* face(int index) const;  // FT_Face
    int nominalSize(int index) const { return kNominalSizes[static_cast<size_t>(index)]; }
    const std::string& file() const { return file_; }

private:
    UiFaces() = default;
    struct Slot;
    std::vector<Slot> slots_;
    std::string file_;
};

// The UI font file: the configured file when one is given, else
// fontconfig's best match for Chinese (zh-cn). Empty when none exists.
struct UiFontChoice {
    std::string file;
    long faceIndex = 0;
};
UiFontChoice chooseUiFont(const std::string& configuredFile);

struct UiGlyph {
    TextureId texture = 0;  // 0 = not rasterised yet
    bool failed = false;    // rasterising failed once; not tried again
    int textureWidth = 0;
    int textureHeight = 0;
    int advance = 0;
    int ppem = 0;
    int left = 0;
    int drop = 0;  // bitmap top minus bitmap rows
};

class UiTextPainter {
public:
    explicit UiTextPainter(UiFaces& faces);

    // Draws with the 36 face in the canvas's current colour. (x, y) is the pen
    // start, y the baseline of the first line; a glyph that passes
    // x + boxWidth ends the line after it; lines are at least
    // minLineHeight + 12 apart.
    void draw(Canvas& canvas, std::u16string_view text, int x, int y, int boxWidth, int minLineHeight);
    // The same with the face of `faceSize` (24, 48, 64; 36 for any other).
    void drawSized(Canvas& canvas, int faceSize, std::u16string_view text, int x, int y, int boxWidth,
                   int minLineHeight);
    // GBK text, converted first.
    void drawGbk(Canvas& canvas, std::string_view gbk, int x, int y, int boxWidth, int minLineHeight);

    // The cache record of a code unit (rasterised on first use by a draw).
    const UiGlyph& glyph(char16_t unit) const { return cache_[unit]; }

private:
    void drawWithFace(Canvas& canvas, int faceIndex, std::u16string_view text, int x, int y, int boxWidth,
                      int minLineHeight);
    void rasterise(Canvas& canvas, int faceIndex, char16_t unit);

    UiFaces& faces_;
    std::vector<UiGlyph> cache_;
};

// GBK to UTF-16. Bytes that do not form a GBK character are left out.
std::u16string toUtf16(std::string_view gbk);

}  // namespace signdesk::render
