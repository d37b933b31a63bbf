// fontbake: generates the raw HZK/ASC dot-matrix font files of the screen
// tool from free fonts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bake.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: fontbake [--cjk FONT] [--latin FONT] [--bitmap FONT]... [--hex UNIFONT.hex]\n"
                 "                [--no-system] PROGRAM_DIR\n"
                 "Writes PROGRAM_DIR/Font/fonts/font_libs/{HZK/12/HZK12,HZK/16/HZK16S,HZK/24/HZK24,\n"
                 "HZK/32/HZK32,ASC/ASC12_8,ASC/ASC16_8,ASC/ASC24_12,ASC/ASC32_16}.\n");
}

}  // namespace

int main(int argc, char** argv) {
    fontbake::FontChoices given;
    bool system = true;
    std::string directory;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--cjk") given.cjkOutline = value();
        else if (arg == "--latin") given.latinOutline = value();
        else if (arg == "--bitmap") given.bitmapFonts.push_back(value());
        else if (arg == "--hex") given.unifontHex = value();
        else if (arg == "--no-system") system = false;
        else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            usage();
            return 2;
        } else if (directory.empty()) directory = arg;
        else {
            usage();
            return 2;
        }
    }
    if (directory.empty()) {
        usage();
        return 2;
    }
    if (directory.back() != '/') directory += '/';
    fontbake::FontChoices fonts = given;
    if (system) {
        const auto found = fontbake::findSystemFonts();
        if (fonts.cjkOutline.empty()) {
            fonts.cjkOutline = found.cjkOutline;
            fonts.cjkFaceIndex = found.cjkFaceIndex;
        }
        if (fonts.latinOutline.empty()) {
            fonts.latinOutline = found.latinOutline;
            fonts.latinFaceIndex = found.latinFaceIndex;
        }
        if (fonts.bitmapFonts.empty()) fonts.bitmapFonts = found.bitmapFonts;
        if (fonts.unifontHex.empty()) fonts.unifontHex = found.unifontHex;
    }
    std::string error;
    const auto reports = fontbake::bakeAll(fonts, directory, &error);
    if (!reports) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    for (const auto& r : *reports) {
        std::printf("%-34s %5d glyphs, %4d without a glyph; from %s\n",
                    signdesk::render::layoutOf(r.font).relativePath, r.glyphs, r.missing,
                    r.sources.empty() ? "-" : r.sources.front().c_str());
    }
    return 0;
}
