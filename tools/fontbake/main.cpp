// fontbake: generates the raw HZK/ASC dot-matrix font files of the screen
// tool from free fonts.
#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "tools/fontbake/src/bake.h"
#include "tools/fontbake/src/options.h"

int main(int argc, char** argv) {
    fontbake::Options options;
    if (auto error = fontbake::parseOptions(argc, argv, options)) return platform::reportUsageError("fontbake", *error);
    if (options.action == fontbake::Options::Action::Help) {
        std::fputs(fontbake::usageText(), stdout);
        return 0;
    }
    if (options.action == fontbake::Options::Action::Version) {
        platform::printVersion("fontbake");
        return 0;
    }
    const std::string& directory = options.directory;
    // Fonts named on the command line are kept; the system's fonts only fill the places left
    // empty.
    fontbake::FontChoices fonts = options.given;
    if (options.systemFonts) {
        const auto found = fontbake::findSystemFonts();
        if (fonts.cjkOutline.empty()) {
            // The face index is taken only together with its file, since an index means nothing in
            // another font file. An index given without a file is replaced here.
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
    // A failure ends the run at the first font file that cannot be made; those finished before it
    // stay on disk.
    if (!reports) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    for (const auto& r : *reports) {
        if (options.quiet) break;
        // The source shown is the first in order of preference. Later ones may have drawn glyphs
        // that it lacks.
        std::fprintf(stderr, "%-34s %5d glyphs, %4d without a glyph; from %s\n",
                    signdesk::render::layoutOf(r.font).relativePath, r.glyphs, r.missing,
                    r.sources.empty() ? "-" : r.sources.front().c_str());
    }
    return 0;
}
