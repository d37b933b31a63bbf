/*
 * Reads fontbake's arguments into an Options record and holds the help text. The parser prints
 * nothing itself: it returns the message of a usage error, or nullopt with the requested action
 * set in the record. For help and version it stops early, so the caller has to look at the action
 * before using the directory.
 */
#include "tools/fontbake/src/options.h"

#include <getopt.h>

#include "platform/command_line.h"

namespace fontbake {

const char* usageText() {
    return "Usage: fontbake [OPTION]... PROGRAM_DIR\n"
           "Bakes the sign's dot-matrix font files from free outline and bitmap fonts into\n"
           "PROGRAM_DIR/Font/fonts/font_libs/: HZK/12/HZK12, HZK/16/HZK16S, HZK/24/HZK24,\n"
           "HZK/32/HZK32, ASC/ASC12_8, ASC/ASC16_8, ASC/ASC24_12 and ASC/ASC32_16.\n"
           "\n"
           "  --cjk FONT        outline font of the Chinese characters\n"
           "  --latin FONT      monospaced outline font of the large ASCII characters\n"
           "  --bitmap FONT     a font with pixel strikes of 12 and 16 dots (repeatable)\n"
           "  --hex FILE        a GNU Unifont .hex file\n"
           "  --no-system       use only the fonts given, not the installed ones\n"
           "  --quiet           no line per baked file on standard error\n"
           "  -h, --help        show this text and exit\n"
           "  -V, --version     show the version and exit\n"
           "\n"
           "Fonts not given are looked up among the installed ones (fontconfig). Each\n"
           "file baked is reported on standard error with its glyph counts.\n"
           "\n"
           "Exit status:\n"
           "  0  success\n"
           "  1  a font could not be used or a file not written\n"
           "  2  bad command line\n";
}

std::optional<std::string> parseOptions(int argc, char** argv, Options& o) {
    // Long-only options start at 256, above every character value, so they cannot collide with
    // 'h', 'V' or the ':' and '?' that getopt_long returns for errors.
    enum Code : int { kCjk = 256, kLatin, kBitmap, kHex, kNoSystem, kQuiet };
    static const option options[] = {{"cjk", required_argument, nullptr, kCjk},
                                     {"latin", required_argument, nullptr, kLatin},
                                     {"bitmap", required_argument, nullptr, kBitmap},
                                     {"hex", required_argument, nullptr, kHex},
                                     {"no-system", no_argument, nullptr, kNoSystem},
                                     {"help", no_argument, nullptr, 'h'},
                                     {"quiet", no_argument, nullptr, kQuiet},
                                     {"version", no_argument, nullptr, 'V'},
                                     {nullptr, 0, nullptr, 0}};
    opterr = 0;  // the messages are ours
    // In glibc, 0 also resets the scanner's hidden state, which matters when one process parses
    // several command lines, as the unit tests do.
    optind = 0;  // a fresh scan
    // The leading ':' makes a missing argument come back as ':' instead of '?', so the two errors
    // can be told apart.
    for (int code; (code = getopt_long(argc, argv, ":hV", options, nullptr)) != -1;) {
        switch (code) {
            case kCjk: o.given.cjkOutline = optarg; break;
            case kLatin: o.given.latinOutline = optarg; break;
            // Repeated fonts add up in the order given, whereas a repeated --cjk, --latin or --hex
            // replaces the earlier value.
            case kBitmap: o.given.bitmapFonts.push_back(optarg); break;
            case kHex: o.given.unifontHex = optarg; break;
            case kNoSystem: o.systemFonts = false; break;
            case kQuiet: o.quiet = true; break;
            // Help and version are answered at once, whatever follows.
            case 'h': o.action = Options::Action::Help; return std::nullopt;
            case 'V': o.action = Options::Action::Version; return std::nullopt;
            default: return platform::getoptError(code, argv);
        }
    }
    // getopt_long has moved the operands behind the options by now, so optind is the first operand
    // even when options followed it.
    if (optind == argc) return "PROGRAM_DIR is missing";
    if (argc - optind > 1) return "only one PROGRAM_DIR, \"" + std::string(argv[optind + 1]) + "\" is a second one";
    o.directory = argv[optind];
    // Has to come before back(), which is undefined on an empty string.
    if (o.directory.empty()) return "PROGRAM_DIR is empty";
    // Lets relative paths be appended directly: "out" becomes "out/", while "/opt/sign/" stays as
    // it is.
    if (o.directory.back() != '/') o.directory += '/';
    return std::nullopt;
}

}  // namespace fontbake
