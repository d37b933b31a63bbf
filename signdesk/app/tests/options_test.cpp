// The command line of signdesk, parsed as main() parses it.
#include "signdesk/app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace signdesk::app {
namespace {

// Builds what main() receives: the program's name first, then the words, then a null pointer. The
// words are taken by value because argv needs writable characters that this function owns. They
// last only until it returns.
CommandLine parse(std::vector<std::string> words) {
    // The name goes in before any pointer is taken: inserting moves the strings, which would leave
    // earlier data() pointers dangling.
    words.insert(words.begin(), "signdesk");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    // The closing null is not counted in argc. For {"--paths", "--help"} argc is 3 and argv has 4
    // entries.
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(words.size()), argv.data());
}

// The cases fix the precedence as well as the modes. Help and version win over another mode and
// over operand errors: "-h stray" still parses and keeps "stray" in files. An operand may stand
// before its mode, a lone "-" is an operand, and "--" makes "-odd-name.txt" one.
TEST(SigndeskOptions, ModesWithTheirOperandsAndOptionsInAnyOrder) {
    const struct {
        std::vector<std::string> words;
        Mode mode;
        std::vector<std::string> files;
    } cases[] = {
        {{}, Mode::Window, {}},
        {{"--snapshot", "out.png", "--home", "/srv/sign"}, Mode::Window, {}},
        {{"--check-layout", "cmd.txt"}, Mode::CheckLayout, {"cmd.txt"}},
        {{"cmd.txt", "--check-layout", "--width", "64"}, Mode::CheckLayout, {"cmd.txt"}},
        {{"--normalize", "in.txt", "-"}, Mode::Normalize, {"in.txt", "-"}},
        {{"--normalize", "--", "-odd-name.txt"}, Mode::Normalize, {"-odd-name.txt"}},
        {{"--paths", "--home=/srv/sign"}, Mode::Paths, {}},
        {{"--paths", "--help"}, Mode::Help, {}},
        {{"-h", "stray"}, Mode::Help, {"stray"}},
        {{"--version"}, Mode::Version, {}},
        {{"-V", "--check-layout"}, Mode::Version, {}},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.words);
        // An assertion that ends the test, since the lines below dereference options. The message
        // names the words because the table has no case names.
        ASSERT_TRUE(line.options) << testing::PrintToString(c.words) << ": " << line.error;
        EXPECT_EQ(line.options->mode, c.mode) << testing::PrintToString(c.words);
        EXPECT_EQ(line.options->files, c.files) << testing::PrintToString(c.words);
    }
    // Zero is accepted for --screenshot-every, while the usage errors below refuse -1.
    const CommandLine full = parse({"--home", "/srv/sign", "--width", "64", "--height", "16", "--screenshot", "s.png",
                                    "--screenshot-every", "0"});
    ASSERT_TRUE(full.options);
    EXPECT_EQ(full.options->home, "/srv/sign");
    EXPECT_EQ(full.options->width, 64);
    EXPECT_EQ(full.options->height, 16);
    EXPECT_EQ(full.options->screenshot, "s.png");
    EXPECT_EQ(full.options->screenshotSeconds, 0);
    EXPECT_FALSE(full.options->windowAt);  // the settings' position, else (-257, -113)
    // A value that begins with a dash is still taken as the option's argument, and its sign is
    // kept.
    const CommandLine placed = parse({"--window-at", "-20,35"});
    ASSERT_TRUE(placed.options) << placed.error;
    ASSERT_TRUE(placed.options->windowAt);
    EXPECT_EQ(placed.options->windowAt->x, -20);
    EXPECT_EQ(placed.options->windowAt->y, 35);
}

// The whole message is compared, so a change of wording in the parser must be made here too. The
// numeric cases cover text that is no number and values outside the range, such as a height of 0.
TEST(SigndeskOptions, UsageErrorsSayWhatIsWrong) {
    const struct {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"--home"}, "option '--home' requires an argument"},
        {{"--paths", "--width"}, "option '--width' requires an argument"},
        {{"--check-layout"}, "--check-layout takes one file"},
        {{"--check-layout", "a", "b"}, "--check-layout takes one file"},
        {{"--normalize"}, "--normalize takes a file and an optional output"},
        {{"--normalize", "a", "b", "c"}, "--normalize takes a file and an optional output"},
        {{"--check-layout", "x", "--normalize", "y"}, "--check-layout and --normalize cannot be combined"},
        {{"--width", "abc", "--check-layout", "x"}, "--width wants a number of dots from 1 to 100000, not 'abc'"},
        {{"--height", "0", "--check-layout", "x"}, "--height wants a number of dots from 1 to 100000, not '0'"},
        {{"--screenshot-every", "-1"}, "--screenshot-every wants seconds, not '-1'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--paths", "stray"}, "unexpected argument 'stray'"},
        {{"--paths", "--snapshot", "a.png"},
         "--snapshot, --screenshot and --window-at go with the window, not with --paths"},
        {{"--window-at", "10"}, "--window-at wants X,Y in pixels, not '10'"},
        {{"--window-at", "1,y"}, "--window-at wants X,Y in pixels, not '1,y'"},
        {{"--window-at", "0,200000"}, "--window-at wants X,Y in pixels, not '0,200000'"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.words);
        // This check does not end the test, as error can be read whether or not options is set, so
        // the remaining cases still run.
        EXPECT_FALSE(line.options) << testing::PrintToString(c.words);
        EXPECT_EQ(line.error, c.error) << testing::PrintToString(c.words);
    }
}

TEST(SigndeskOptions, ParsingTwiceGivesTheSameAnswer) {
    // getopt keeps its scan position between calls; each parse starts afresh.
    for (int round = 0; round < 2; ++round) {
        // A scan position left over from the first round would make the second start beyond
        // --check-layout and miss the mode.
        const CommandLine line = parse({"--check-layout", "cmd.txt"});
        ASSERT_TRUE(line.options);
        EXPECT_EQ(line.options->files, std::vector<std::string>{"cmd.txt"});
    }
}

TEST(SigndeskOptions, VersionNamesProgramPackageAndVersion) {
    EXPECT_EQ(versionText(), std::string("signdesk (signworks) ") + SIGNWORKS_VERSION + "\n");
    // rfind with position 0 can match only at the very start, so this checks the first line and
    // leaves the rest of the help free to change.
    EXPECT_EQ(std::string(usageText()).rfind("Usage: signdesk [OPTION]...\n", 0), 0u);
}

}  // namespace
}  // namespace signdesk::app
