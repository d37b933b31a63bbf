/*
 * Builds one raw dot-matrix file for each bitmap font layout. findSystemFonts() asks fontconfig
 * for usable fonts, and sourcesFor() turns the choices into a list of glyph sources in order of
 * preference. For each character bakeAll() takes the first source that can draw it, packs the dots
 * into that character's fixed slot and writes the finished table under the program directory.
 */
#include "tools/fontbake/src/bake.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <tuple>
#include <fstream>

#include "platform/code_page.h"

namespace fontbake {

using signdesk::render::BitmapFont;
using signdesk::render::BitmapFontLayout;

namespace {

// Returns the file and face index of fontconfig's best match, or an empty name. Matching picks the
// nearest font even when it lacks a wanted property, so the outline flag is checked again on the
// result.
std::pair<std::string, long> fontconfigMatch(const char* query, bool requireOutline) {
    std::pair<std::string, long> result{"", 0};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
    if (!pattern) return result;
    // Both substitutions have to be applied before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &status)) {
        FcChar8* file = nullptr;
        int index = 0;
        // Stays true when the font does not state the property, so such a font counts as an
        // outline font.
        FcBool outline = FcTrue;
        FcPatternGetBool(match, FC_OUTLINE, 0, &outline);
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && (outline || !requireOutline)) {
            // The string belongs to the match, so it is copied before the pattern is destroyed.
            result.first = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.second = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

std::vector<std::string> bitmapFontFiles() {
    std::vector<std::string> files;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_OUTLINE, FcFalse);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
                files.emplace_back(reinterpret_cast<const char*>(file));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Sorting makes the choice repeatable: sourcesFor() uses the first file that opens, and
    // fontconfig promises no order.
    std::sort(files.begin(), files.end());
    return files;
}

bool isDescender(int c) { return c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y'; }

// The order of the list is the order of preference. A source that fails to load is left out, so
// the list can be empty.
std::vector<std::unique_ptr<GlyphSource>> sourcesFor(const BitmapFontLayout& layout, const FontChoices& fonts) {
    std::vector<std::unique_ptr<GlyphSource>> sources;
    const int rows = layout.rows, columns = layout.columns;
    const char32_t probe = layout.doubleByte ? U'\u4E2D' : U'M';
    // Pixel fonts first where they have the size: they are drawn for it.
    if (rows == 16 && !fonts.unifontHex.empty())
        if (auto hex = HexSource::load(fonts.unifontHex)) sources.push_back(std::move(hex));
    if (rows <= 16)
        for (const auto& file : fonts.bitmapFonts)
            if (auto s = FreeTypeSource::open(file, 0, columns, rows, true, probe, nullptr)) {
                sources.push_back(std::move(s));
                break;
            }
    const bool latin = !layout.doubleByte && !fonts.latinOutline.empty();
    // A single-byte layout with no Latin outline falls back to the CJK one here. latin is then
    // false, which keeps the block below from adding the same font twice.
    const std::string& outline = latin ? fonts.latinOutline : fonts.cjkOutline;
    const long index = latin ? fonts.latinFaceIndex : fonts.cjkFaceIndex;
    if (!outline.empty()) {
        // Double-byte glyphs are kept no wider than they are high: a cell of 16 columns and 12
        // rows gives a width of 12.
        const int width = layout.doubleByte ? std::min(columns, rows) : columns;
        if (auto s = FreeTypeSource::open(outline, index, width, rows, false, probe, nullptr))
            sources.push_back(std::move(s));
    }
    if (latin && !fonts.cjkOutline.empty())
        if (auto s = FreeTypeSource::open(fonts.cjkOutline, fonts.cjkFaceIndex, columns, rows, false, probe, nullptr))
            sources.push_back(std::move(s));
    return sources;
}

}  // namespace

FontChoices findSystemFonts() {
    FontChoices fonts;
    FcInit();
    std::tie(fonts.cjkOutline, fonts.cjkFaceIndex) = fontconfigMatch(":lang=zh-cn:outline=true", true);
    std::tie(fonts.latinOutline, fonts.latinFaceIndex) = fontconfigMatch("monospace:outline=true", true);
    fonts.bitmapFonts = bitmapFontFiles();
    for (const char* hex : {"/usr/share/unifont/unifont.hex"})
        if (std::filesystem::exists(hex)) fonts.unifontHex = hex;
    return fonts;
}

std::optional<std::vector<BakeReport>> bakeAll(const FontChoices& fonts, const std::string& programDirectory,
                                               std::string* error) {
    std::vector<BakeReport> reports;
    for (const auto& layout : signdesk::render::bitmapFontLayouts()) {
        BakeReport report{layout.font, {}, 0, 0};
        auto sources = sourcesFor(layout, fonts);
        for (const auto& s : sources) report.sources.push_back(s->describe());
        // Stops before this layout's file is touched, but files of earlier layouts have already
        // been written.
        if (sources.empty()) {
            if (error) *error = std::string("no font source for ") + layout.relativePath;
            return std::nullopt;
        }
        // Double-byte layouts hold 94 rows of 94 characters, 8836 slots; the others hold codes 32
        // to 127.
        const size_t glyphCount = layout.doubleByte ? 94 * 94 : 96;
        // Everything starts as zero, so a character that is skipped or missing leaves a blank slot
        // and the later ones keep their places.
        std::vector<uint8_t> data(glyphCount * static_cast<size_t>(layout.bytesPerGlyph), 0);
        for (size_t g = 0; g < glyphCount; ++g) {
            char32_t code = 0;
            Placement placement{layout.columns, 0};
            if (layout.doubleByte) {
                // Slot 0 is A1 A1, slot 95 is A2 A2 and the last, 8835, is FE FE.
                const char gbk[2] = {static_cast<char>(0xA1 + g / 94), static_cast<char>(0xA1 + g % 94)};
                const auto utf16 = platform::gbkToUtf16(std::string_view(gbk, 2));
                // Skipped positions are not counted as missing. A single UTF-16 unit is needed
                // because it is used as the code point itself.
                if (!utf16 || utf16->size() != 1) continue;  // an unassigned GB2312 position
                code = (*utf16)[0];
                placement.width = std::min(layout.columns, layout.rows);
            } else {
                code = static_cast<char32_t>(32 + g);
                if (code == 127) continue;
                // The 12-dot Latin glyphs are shown one row low except the
                // descender letters, so those are stored one row lower.
                // Their body ends on row 8 (shown on row 9), the descender
                // letters' on row 9 with two rows left for the tail.
                if (layout.font == BitmapFont::Asc12) {
                    placement.baseline = 9;
                    if (isDescender(static_cast<int>(code))) placement.baselineShift = 1;
                }
            }
            Cell cell(layout.columns, layout.rows);
            bool found = false;
            for (const auto& s : sources)
                if ((found = s->render(code, cell, placement))) break;
            if (!found) {
                ++report.missing;
                continue;
            }
            ++report.glyphs;
            auto glyph = std::span<uint8_t>(data).subspan(g * static_cast<size_t>(layout.bytesPerGlyph),
                                                          static_cast<size_t>(layout.bytesPerGlyph));
            for (int r = 0; r < layout.rows; ++r)
                for (int c = 0; c < layout.columns; ++c)
                    if (cell.lit(c, r)) signdesk::render::setGlyphDot(layout, glyph, c, r);
        }
        // The two parts are joined as they are, so any separator between them must already be in
        // one of them.
        const std::filesystem::path path = programDirectory + layout.relativePath;
        std::error_code ec;
        // An error here is not checked on its own: without the directory the file cannot be
        // opened, and the stream test after the write reports that.
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out) {
            if (error) *error = "cannot write " + path.string();
            return std::nullopt;
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

}  // namespace fontbake
