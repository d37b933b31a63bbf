// fontbake's command line, parsed without baking.
#include "tools/fontbake/src/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fontbake {
namespace {

// Parses arguments held in writable buffers, as a real argv is.
std::optional<std::string> parse(std::vector<std::string> words, Options& options) {
    // getopt_long starts scanning at argv[1], so the program name has to fill the first place.
    words.insert(words.begin(), "fontbake");
    std::vector<char*> argv;
    // The pointers refer to the strings' own buffers, so words must not grow after this point.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The count comes from words because argv has one more entry, the closing null pointer.
    return parseOptions(static_cast<int>(words.size()), argv.data(), options);
}

TEST(FontbakeOptions, ValuesLandWhereTheyBelong) {
    Options o;
    // Covers both ways to give a value, "--latin=l.ttf" and a separate word.
    ASSERT_EQ(parse({"--cjk", "c.ttc", "--latin=l.ttf", "--bitmap", "a.pcf", "--bitmap", "b.pcf", "--hex", "u.hex",
                     "--no-system", "out"},
                    o),
              std::nullopt);
    EXPECT_EQ(o.action, Options::Action::Bake);
    EXPECT_EQ(o.given.cjkOutline, "c.ttc");
    EXPECT_EQ(o.given.latinOutline, "l.ttf");
    EXPECT_EQ(o.given.bitmapFonts, (std::vector<std::string>{"a.pcf", "b.pcf"}));
    EXPECT_EQ(o.given.unifontHex, "u.hex");
    EXPECT_FALSE(o.systemFonts);
    EXPECT_EQ(o.directory, "out/") << "a program directory ends with '/'";

    Options plain;
    // A slash that is already there is not doubled.
    ASSERT_EQ(parse({"/opt/sign/"}, plain), std::nullopt);
    EXPECT_TRUE(plain.systemFonts);
    EXPECT_EQ(plain.directory, "/opt/sign/");
}

TEST(FontbakeOptions, HelpAndVersionAreAnsweredWhateverFollows) {
    Options help;
    // The scan ends at -h, so the unknown option after it is never reached.
    EXPECT_EQ(parse({"-h", "--bogus"}, help), std::nullopt);
    EXPECT_EQ(help.action, Options::Action::Help);
    Options version;
    EXPECT_EQ(parse({"-V"}, version), std::nullopt);
    EXPECT_EQ(version.action, Options::Action::Version);
}

TEST(FontbakeOptions, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> words;
        const char* error;
    };
    // The last case puts the option after the operand, which shows that options are still
    // recognised there.
    const Case cases[] = {
        {{}, "PROGRAM_DIR is missing"},
        {{""}, "PROGRAM_DIR is empty"},
        {{"a", "b"}, "only one PROGRAM_DIR, \"b\" is a second one"},
        {{"--bogus=1", "dir"}, "unrecognized option '--bogus=1'"},
        {{"-q", "dir"}, "invalid option -- 'q'"},
        {{"dir", "--cjk"}, "option '--cjk' requires an argument"},
    };
    for (const Case& c : cases) {
        // A fresh record per case keeps values of one command line out of the next.
        Options o;
        EXPECT_EQ(parse(c.words, o), std::optional<std::string>(c.error));
    }
}

}  // namespace
}  // namespace fontbake
