/*
 * Draws UTF-16 interface text as textured quads, with glyphs rasterised by FreeType from a font
 * file that is either configured or looked up through fontconfig. UiFaces opens that file once for
 * each nominal size and owns the FreeType handles. UiTextPainter walks the text with a pen,
 * rasterises a code unit the first time it meets it and takes it from its cache afterwards. GBK
 * text is converted to UTF-16 first and then follows the same path.
 */
#include "signdesk/render/ui_text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include "platform/code_page.h"

namespace signdesk::render {

struct UiFaces::Slot {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// Each face goes before its library, because FT_Done_FreeType also frees the faces still open in
// it. Slots left half filled by a failed open hold null handles, which are skipped.
UiFaces::~UiFaces() {
    for (auto& slot : slots_) {
        if (slot.face) FT_Done_Face(slot.face);
        if (slot.library) FT_Done_FreeType(slot.library);
    }
}

std::unique_ptr<UiFaces> UiFaces::open(const std::string& fontFile, long faceIndex, std::string* error) {
    std::unique_ptr<UiFaces> faces(new UiFaces);
    faces->file_ = fontFile;
    // Returning null here also destroys the partly built object, whose destructor closes whatever
    // was opened so far.
    auto fail = [&](const std::string& why) -> std::unique_ptr<UiFaces> {
        if (error) *error = why;
        return nullptr;
    };
    if (fontFile.empty()) return fail("no UI font file");
    for (int nominal : kNominalSizes) {
        Slot& slot = faces->slots_.emplace_back();
        if (FT_Init_FreeType(&slot.library) != 0) return fail("cannot start FreeType");
        if (FT_New_Face(slot.library, fontFile.c_str(), faceIndex, &slot.face) != 0)
            return fail("cannot open font face " + std::to_string(faceIndex) + " of " + fontFile);
        if (FT_Select_Charmap(slot.face, FT_ENCODING_UNICODE) != 0)
            return fail(fontFile + " has no Unicode character map");
        // FreeType takes sizes in 1/64 point. The nominal number serves as both point size and
        // resolution, so the pixels per em are its square over 72: 24 gives 8 and 48 gives 32.
        const auto size = static_cast<FT_F26Dot6>(nominal) * 64;
        if (FT_Set_Char_Size(slot.face, size, size, static_cast<FT_UInt>(nominal), static_cast<FT_UInt>(nominal)) != 0)
            return fail("cannot size " + fontFile);
    }
    // The editor's labels are Chinese: a face without CJK glyphs is no use.
    if (FT_Get_Char_Index(faces->slots_[0].face, 0x4E2D) == 0)
        return fail(fontFile + " has no Chinese characters");
    return faces;
}

// The result is an index in the order open filled the slots. Any size not listed falls back to
// index 1, the face that draw uses.
int UiFaces::faceForSize(int size) {
    switch (size) {
        case 24: return 0;
        case 48: return 2;
        case 64: return 3;
        default: return 1;
    }
}

// The index is not checked; the painter passes 1 or a result of faceForSize.
void* UiFaces::face(int index) const { return slots_[static_cast<size_t>(index)].face; }

UiFontChoice chooseUiFont(const std::string& configuredFile) {
    if (!configuredFile.empty()) return {configuredFile, 0};
    UiFontChoice choice;
    if (!FcInit()) return choice;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    if (!pattern) return choice;
    // FcFontMatch expects both substitutions to have been applied to the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        // The string belongs to the match, so it is copied before FcPatternDestroy frees it.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            choice.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) choice.faceIndex = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return choice;
}

namespace {

// Gives 64 for 33, and 1 for 0, so a glyph without pixels, such as a space, still gets a 1 by 1
// texture.
int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

// One entry for each char16_t value, so any code unit is a valid index.
UiTextPainter::UiTextPainter(UiFaces& faces) : faces_(faces), cache_(65536) {}

void UiTextPainter::rasterise(Canvas& canvas, int faceIndex, char16_t unit) {
    UiGlyph& g = cache_[unit];
    auto face = static_cast<FT_Face>(faces_.face(faceIndex));
    // Load flags 36: render, forced auto-hinting.
    if (FT_Load_Char(face, unit, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0) {
        // Marks the unit so that later draws don't try it again.
        g.failed = true;
        return;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) {
        g.failed = true;
        return;
    }
    // On success the call frees the old glyph and puts the bitmap glyph in its place; on failure
    // the old one remains and must be freed here.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        g.failed = true;
        return;
    }
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    const int texWidth = powerOfTwoAtLeast(width);
    const int texHeight = powerOfTwoAtLeast(rows);
    std::vector<uint8_t> texels(static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight) * 2, 0);
    for (int i = 0; i < rows; ++i) {
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(i) * bitmap.pitch;
        // Rows are stored bottom up: the bitmap's top row lands at rows - 1, and the padding up to
        // the power of two lies above and to the right.
        uint8_t* target = texels.data() + static_cast<size_t>(rows - 1 - i) * static_cast<size_t>(texWidth) * 2;
        for (int j = 0; j < width; ++j) {
            // Monochrome rows hold eight pixels a byte, highest bit first: pixel 10 is bit 5 of
            // byte 1.
            const uint8_t coverage = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                         ? static_cast<uint8_t>((source[j / 8] >> (7 - j % 8) & 1) ? 255 : 0)
                                         : source[j];
            target[2 * j] = coverage;
            target[2 * j + 1] = coverage;
        }
    }
    g.textureWidth = texWidth;
    g.textureHeight = texHeight;
    g.advance = static_cast<int>(face->glyph->advance.x / 64);
    g.ppem = face->size->metrics.y_ppem;
    g.left = bitmapGlyph->left;
    // Height of the bitmap's lower edge above the baseline, negative for descenders: top 5 with 8
    // rows gives -3, which drawWithFace turns into 3 pixels below the pen.
    g.drop = bitmapGlyph->top - rows;
    g.texture = canvas.createTexture(texWidth, texHeight, TexelFormat::LuminanceAlpha, TextureFilter::Linear, texels);
    FT_Done_Glyph(glyph);
}

void UiTextPainter::drawWithFace(Canvas& canvas, int faceIndex, std::u16string_view text, int x, int y,
                                 int boxWidth, int minLineHeight) {
    int penX = x, penY = y;
    int lineHeight = minLineHeight;
    for (char16_t unit : text) {
        if (unit == 0) break;
        if (unit == u'\n') {
            penX = x;
            penY += lineHeight + 12;
            continue;
        }
        UiGlyph& g = cache_[unit];
        if (g.texture == 0 && !g.failed) rasterise(canvas, faceIndex, unit);
        // Grows within a call and never shrinks, and it counts the padded texture: a glyph of 20
        // rows makes the line at least 32 high.
        lineHeight = std::max(lineHeight, g.textureHeight);
        if (g.texture != 0) {
            const float left = static_cast<float>(penX + g.left);
            const float bottom = static_cast<float>(penY - g.drop);
            canvas.texturedQuad(g.texture, left, bottom - static_cast<float>(g.textureHeight),
                                left + static_cast<float>(g.textureWidth), bottom, true);
        }
        penX += g.advance;
        // Wrapping is tested after the glyph is drawn, so the last one on a line may stick out of
        // the box. With a width of 100 and advances of 30, the fourth glyph ends at 120 and the
        // fifth starts the next line.
        if (penX > x + boxWidth) {
            penX = x;
            penY += lineHeight + 12;
        }
    }
}

void UiTextPainter::draw(Canvas& canvas, std::u16string_view text, int x, int y, int boxWidth, int minLineHeight) {
    drawWithFace(canvas, 1, text, x, y, boxWidth, minLineHeight);
}

void UiTextPainter::drawSized(Canvas& canvas, int faceSize, std::u16string_view text, int x, int y, int boxWidth,
                              int minLineHeight) {
    drawWithFace(canvas, UiFaces::faceForSize(faceSize), text, x, y, boxWidth, minLineHeight);
}

void UiTextPainter::drawGbk(Canvas& canvas, std::string_view gbk, int x, int y, int boxWidth, int minLineHeight) {
    draw(canvas, toUtf16(gbk), x, y, boxWidth, minLineHeight);
}

std::u16string toUtf16(std::string_view gbk) {
    if (auto whole = platform::gbkToUtf16(gbk)) return *whole;
    // Convert character by character, leaving out what is not GBK.
    std::u16string out;
    for (size_t i = 0; i < gbk.size();) {
        // A byte above 0x80 takes the next one with it, unless it is the last byte, which is tried
        // alone. Pieces that don't convert add nothing to the result.
        const size_t length = static_cast<uint8_t>(gbk[i]) > 0x80 && i + 1 < gbk.size() ? 2 : 1;
        if (auto piece = platform::gbkToUtf16(gbk.substr(i, length))) out += *piece;
        i += length;
    }
    return out;
}

}  // namespace signdesk::render
