#pragma once
// Bakes the eight raw dot-matrix font files from the sources it is given.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/fontbake/src/glyph_sources.h"
#include "signdesk/render/bitmap_fonts.h"

namespace fontbake {

// Font files found on the system (or given on the command line).
struct FontChoices {
    std::string cjkOutline;  // TrueType/OpenType with GB2312 coverage
    long cjkFaceIndex = 0;
    std::string latinOutline;  // monospaced outline for large ASCII
    long latinFaceIndex = 0;
    std::vector<std::string> bitmapFonts;  // fonts with pixel strikes (12 and 16 dots)
    std::string unifontHex;
};

// Looks the fonts up with fontconfig and the usual Debian places.
FontChoices findSystemFonts();

struct BakeReport {
    signdesk::render::BitmapFont font;
    std::vector<std::string> sources;  // in the order tried
    int glyphs = 0;                    // characters with a glyph
    int missing = 0;                   // characters no source had
};

// Writes every file below `programDirectory` (Font/fonts/font_libs/...).
// Returns nothing and sets `error` when a file cannot be made.
std::optional<std::vector<BakeReport>> bakeAll(const FontChoices& fonts, const std::string& programDirectory,
                                               std::string* error);

}  // namespace fontbake
