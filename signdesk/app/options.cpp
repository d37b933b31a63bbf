/*
 * Turns argv into one Options value or one error text, and holds the texts of --help and
 * --version. The getopt loop fills a single Options as it meets each option and converts numbers
 * at once, so a bad value or two conflicting modes end the parse at the first fault. What depends
 * on the whole line, such as how many files the mode takes, is checked after the loop, since
 * options and operands may be mixed. Parsing prints nothing: main passes the error text to
 * reportUsageError and exits with its result.
 */
#include "signdesk/app/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/command_line.h"

namespace signdesk::app {
namespace {

// Defaults, ranges and exit statuses are plain text here that nothing ties to the code, so a
// change to one of them must be repeated by hand. The tests and help2man read this text too.
constexpr const char* kUsage =
    "Usage: signdesk [OPTION]...\n"
    "  or:  signdesk --check-layout FILE [OPTION]...\n"
    "  or:  signdesk --normalize FILE [OUT] [OPTION]...\n"
    "  or:  signdesk --paths [OPTION]...\n"
    "Lay out the content of an LED sign in the editor window, or check and\n"
    "normalise layout command files without a window.\n"
    "\n"
    "Modes:\n"
    "      --check-layout FILE   replay a layout file and report on it ('-': standard input)\n"
    "      --normalize FILE [OUT]\n"
    "                            replay a layout file and write it as the editor saves it\n"
    "                            (to OUT, '-' for standard output; default: FILE itself,\n"
    "                            standard output for FILE '-')\n"
    "      --paths               show the program directory (and why), the files and\n"
    "                            settings the program uses\n"
    "  -h, --help                display this help and exit\n"
    "  -V, --version             output version information and exit\n"
    "\n"
    "Options:\n"
    "      --home DIR            program directory (default: $SIGNDESK_HOME, else the\n"
    "                            program's own directory)\n"
    "      --width DOTS          sign width in LED dots for --check-layout and --normalize\n"
    "                            (default: WIDTH of SysCfg.ini)\n"
    "      --height DOTS         sign height in LED dots, likewise (default: HEIGHT)\n"
    "\n"
    "Window options:\n"
    "      --snapshot OUT.png    draw one frame into OUT.png ('-': standard output) and exit\n"
    "      --screenshot FILE     write the window to FILE (PNG) every few seconds\n"
    "      --screenshot-every N  seconds between screenshots (0: never)\n"
    "      --window-at X,Y       put the window's top-left corner at X,Y on the screen\n"
    "                            (default: [WINDOW] X and Y of SysCfg.ini, else -257,-113,\n"
    "                            where the toolbox lies left of the screen; 0,0 shows it)\n"
    "\n"
    "Without a display the window runs on a virtual X server of its own. A first start\n"
    "writes SysCfg.ini (a sign of 256 x 64 dots) into a program directory without one.\n"
    "\n"
    "Exit status:\n"
    "  0  all went well\n"
    "  1  a checked layout has unknown, refused or cut lines, or a file cannot be written\n"
    "  2  usage errors and unreadable files\n";

// Starts at 256, above every character code, so no value can be mistaken for 'h', 'V' or the ':'
// and '?' that getopt_long returns for errors.
enum LongOnly : int {
    kHome = 256,
    kWidth,
    kHeight,
    kCheckLayout,
    kNormalize,
    kPaths,
    kSnapshot,
    kScreenshot,
    kScreenshotEvery,
    kWindowAt,
};

// --check-layout and --normalize take no argument here: their files are collected as operands
// after the scan, which lets --normalize have a second, optional one. The zero entry at the end is
// how getopt_long finds the end of the table.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"home", required_argument, nullptr, kHome},
    {"width", required_argument, nullptr, kWidth},
    {"height", required_argument, nullptr, kHeight},
    {"check-layout", no_argument, nullptr, kCheckLayout},
    {"normalize", no_argument, nullptr, kNormalize},
    {"paths", no_argument, nullptr, kPaths},
    {"snapshot", required_argument, nullptr, kSnapshot},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"screenshot-every", required_argument, nullptr, kScreenshotEvery},
    {"window-at", required_argument, nullptr, kWindowAt},
    {nullptr, 0, nullptr, 0},
};

// Accepts the text only if all of it is a decimal number within low and high: "" fails because
// nothing was read, "12x" because something is left over. A number too large for long comes back
// as the limit of long, which lies outside the ranges used in this file, so errno need not be
// looked at.
std::optional<long> number(const char* text, long low, long high) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return std::nullopt;
    return value;
}

const char* modeOption(Mode mode) {
    switch (mode) {
    case Mode::CheckLayout: return "--check-layout";
    case Mode::Normalize: return "--normalize";
    case Mode::Paths: return "--paths";
    case Mode::Help: return "--help";
    case Mode::Version: return "--version";
    case Mode::Window: break;
    }
    return "";
}

CommandLine failure(std::string message) { return {std::nullopt, std::move(message)}; }

// "X,Y" in window pixels, each a whole number within +-100000.
std::optional<Options::Position> position(const std::string& text) {
    // Splits at the first comma: "-257,-113" gives -257 and -113, while "1,2,3" leaves "2,3" for
    // y, which number() refuses. The range also makes the casts to int32_t lossless.
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto x = number(text.substr(0, comma).c_str(), -100000, 100000);
    const auto y = number(text.substr(comma + 1).c_str(), -100000, 100000);
    if (!x || !y) return std::nullopt;
    return Options::Position{static_cast<int32_t>(*x), static_cast<int32_t>(*y)};
}

// The operands and options that each mode takes.
std::optional<std::string> checkModeArguments(const Options& o) {
    const size_t files = o.files.size();
    switch (o.mode) {
    case Mode::CheckLayout:
        if (files != 1) return "--check-layout takes one file";
        break;
    case Mode::Normalize:
        if (files < 1 || files > 2) return "--normalize takes a file and an optional output";
        break;
    // Window and --paths end up here; help and version have returned before this check.
    default:
        if (files > 0) return "unexpected argument '" + o.files[0] + "'";
        break;
    }
    // Seconds start at -1, so "--screenshot-every 0" counts as given although it means never.
    const bool windowOptions =
        !o.snapshot.empty() || !o.screenshot.empty() || o.screenshotSeconds >= 0 || o.windowAt.has_value();
    if (windowOptions && o.mode != Mode::Window)
        return std::string("--snapshot, --screenshot and --window-at go with the window, not with ") +
               modeOption(o.mode);
    return std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    Options o;
    // Window stands for "no mode chosen yet", so the first mode is taken, the same one again is
    // harmless and a different one is an error that names both.
    const auto chooseMode = [&](Mode mode) -> std::optional<std::string> {
        if (o.mode == Mode::Help || o.mode == Mode::Version) return std::nullopt;  // they answer alone
        if (o.mode != Mode::Window && o.mode != mode)
            return std::string(modeOption(o.mode)) + " and " + modeOption(mode) + " cannot be combined";
        o.mode = mode;
        return std::nullopt;
    };
    opterr = 0;  // the messages below name the option as the user wrote it
    optind = 0;  // a full restart of getopt's scan (the parser may run more than once)
    for (;;) {
        // The leading ':' in the short options makes a missing argument come back as ':' instead
        // of '?', so the two errors can be told apart.
        const int c = getopt_long(argc, argv, ":hV", kLongOptions, nullptr);
        if (c == -1) break;
        std::optional<std::string> error;
        switch (c) {
        case 'h': o.mode = Mode::Help; break;  // help wins over any other mode
        // With the line above, "-h -V" and "-V -h" both end in help.
        case 'V':
            if (o.mode != Mode::Help) o.mode = Mode::Version;
            break;
        case kHome: o.home = optarg; break;
        case kWidth:
        case kHeight: {
            const auto dots = number(optarg, 1, 100000);
            if (!dots)
                return failure(std::string(c == kWidth ? "--width" : "--height") +
                               " wants a number of dots from 1 to 100000, not '" + optarg + "'");
            (c == kWidth ? o.width : o.height) = static_cast<int32_t>(*dots);
            break;
        }
        case kCheckLayout: error = chooseMode(Mode::CheckLayout); break;
        case kNormalize: error = chooseMode(Mode::Normalize); break;
        case kPaths: error = chooseMode(Mode::Paths); break;
        case kSnapshot: o.snapshot = optarg; break;
        case kScreenshot: o.screenshot = optarg; break;
        case kScreenshotEvery: {
            const auto seconds = number(optarg, 0, 86400);
            if (!seconds) return failure(std::string("--screenshot-every wants seconds, not '") + optarg + "'");
            o.screenshotSeconds = static_cast<int>(*seconds);
            break;
        }
        case kWindowAt: {
            o.windowAt = position(optarg);
            if (!o.windowAt) return failure(std::string("--window-at wants X,Y in pixels, not '") + optarg + "'");
            break;
        }
        default: return failure(platform::getoptError(c, argv));  // ':' and '?'
        }
        if (error) return failure(*error);
    }
    // By default getopt_long has moved the operands behind the options, so they start at optind. A
    // lone "-" is an operand to it as well, which is how standard input or output reaches the file
    // list.
    for (int i = optind; i < argc; ++i) o.files.emplace_back(argv[i]);
    // Returns before the operand check, so "--help stray" still prints the help; a bad option or
    // value has already failed inside the loop.
    if (o.mode == Mode::Help || o.mode == Mode::Version) return {o, {}};
    if (auto error = checkModeArguments(o)) return failure(*error);
    return {o, {}};
}

int reportUsageError(const std::string& message) {
    std::fprintf(stderr, "signdesk: %s\nTry 'signdesk --help' for more information.\n", message.c_str());
    return 2;
}

const char* usageText() { return kUsage; }

// help2man takes the package name from the brackets, and its test expects "signworks" before the
// version in the page.
std::string versionText() { return std::string("signdesk (signworks) ") + SIGNWORKS_VERSION + "\n"; }

}  // namespace signdesk::app
