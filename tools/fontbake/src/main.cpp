// fontbake: generates the raw HZK/ASC dot-matrix font files of the screen
// tool from free fonts.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bake.h"
#include "platform/command_line.h"

namespace {

// Goes to stdout because the text was asked for; bad command lines take the reportUsageError path
// instead.
void usage() {
    std::fputs("Usage: fontbake [OPTION]... PROGRAM_DIR\n"
               "Bakes the sign's dot-matrix font files from free outline and bitmap fonts into\n"
               "PROGRAM_DIR/Font/fonts/font_libs/{HZK/12/HZK12,HZK/16/HZK16S,HZK/24/HZK24,\n"
               "HZK/32/HZK32,ASC/ASC12_8,ASC/ASC16_8,ASC/ASC24_12,ASC/ASC32_16}.\n"
               "\n"
               "  --cjk FONT        outline font of the Chinese characters\n"
               "  --latin FONT      monospaced outline font of the large ASCII characters\n"
               "  --bitmap FONT     a font with pixel strikes of 12 and 16 dots (repeatable)\n"
               "  --hex FILE        a GNU Unifont .hex file\n"
               "  --no-system       use only the fonts given, not the installed ones\n"
               "  -h, --help        show this text\n"
               "      --version     show the version\n"
               "\n"
               "Fonts not given are looked up among the installed ones (fontconfig).\n"
               "Exit status: 0 success, 1 a font could not be used or a file not written,\n"
               "2 a bad command line.\n",
               stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // The long-only options start at 256, above the range of a character, so they can't collide
    // with 'h' or with the ':' and '?' that getopt_long returns.
    enum Code : int { kCjk = 256, kLatin, kBitmap, kHex, kNoSystem, kVersion };
    static const option options[] = {{"cjk", required_argument, nullptr, kCjk},
                                     {"latin", required_argument, nullptr, kLatin},
                                     {"bitmap", required_argument, nullptr, kBitmap},
                                     {"hex", required_argument, nullptr, kHex},
                                     {"no-system", no_argument, nullptr, kNoSystem},
                                     {"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, kVersion},
                                     {nullptr, 0, nullptr, 0}};
    fontbake::FontChoices given;
    bool system = true;
    opterr = 0;  // the messages are ours
    // The leading colon makes getopt_long return ':' for a missing value, which keeps that case
    // apart from an unknown option.
    for (int code; (code = getopt_long(argc, argv, ":h", options, nullptr)) != -1;) {
        // The word getopt_long has just passed. For an option with a separate value this is the
        // value, so it serves only the error cases below.
        const std::string word = argv[optind - 1];
        switch (code) {
            // A repeated --cjk, --latin or --hex replaces the earlier one, while --bitmap adds to
            // a list whose order is the order of trying. Face indexes stay 0 for fonts given here.
            case kCjk: given.cjkOutline = optarg; break;
            case kLatin: given.latinOutline = optarg; break;
            case kBitmap: given.bitmapFonts.push_back(optarg); break;
            case kHex: given.unifontHex = optarg; break;
            case kNoSystem: system = false; break;
            // Takes effect as soon as it is reached: later words are not examined, but an error
            // before it has already ended the run.
            case 'h': usage(); return 0;
            case kVersion: platform::printVersion("fontbake"); return 0;
            case ':': return platform::reportUsageError("fontbake", word.substr(0, word.find('=')) + " needs a value");
            // For an unknown short option the letter comes from optopt, as optind may still point
            // at the same word in a group such as -xh. An unknown long option leaves optopt 0, and
            // its name is cut at the equals sign, so --foo=1 is reported as --foo.
            default:
                return platform::reportUsageError(
                    "fontbake", "unknown option " + (optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                                                 : word.substr(0, word.find('='))));
        }
    }
    // getopt_long has moved the words that are not options to the end, so they start at optind
    // wherever they stood on the line.
    if (optind == argc) return platform::reportUsageError("fontbake", "PROGRAM_DIR is missing");
    if (argc - optind > 1)
        return platform::reportUsageError("fontbake", "only one PROGRAM_DIR, \"" + std::string(argv[optind + 1]) +
                                                          "\" is a second one");
    std::string directory = argv[optind];
    if (directory.empty()) return platform::reportUsageError("fontbake", "PROGRAM_DIR is empty");
    // bakeAll appends its relative paths directly to this string, so "sign" has to become "sign/".
    if (directory.back() != '/') directory += '/';
    // Starts from the given fonts and fills only the gaps from the installed ones. With
    // --no-system the gaps remain, and bakeAll fails if a layout ends up without a source.
    fontbake::FontChoices fonts = given;
    if (system) {
        const auto found = fontbake::findSystemFonts();
        if (fonts.cjkOutline.empty()) {
            fonts.cjkOutline = found.cjkOutline;
            // Path and face index change together, since an index means something only within its
            // own file.
            fonts.cjkFaceIndex = found.cjkFaceIndex;
        }
        if (fonts.latinOutline.empty()) {
            fonts.latinOutline = found.latinOutline;
            fonts.latinFaceIndex = found.latinFaceIndex;
        }
        // One --bitmap on the command line is enough to keep out the whole list of installed
        // bitmap fonts.
        if (fonts.bitmapFonts.empty()) fonts.bitmapFonts = found.bitmapFonts;
        if (fonts.unifontHex.empty()) fonts.unifontHex = found.unifontHex;
    }
    std::string error;
    const auto reports = fontbake::bakeAll(fonts, directory, &error);
    // No reports are printed after a failure, even for files that were finished before it.
    if (!reports) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    for (const auto& r : *reports) {
        // The source shown is the first in the order of trying. Later ones may have filled in
        // characters it lacks, and the last count covers those that none of them had.
        std::printf("%-34s %5d glyphs, %4d without a glyph; from %s\n",
                    signdesk::render::layoutOf(r.font).relativePath, r.glyphs, r.missing,
                    r.sources.empty() ? "-" : r.sources.front().c_str());
    }
    return 0;
}
