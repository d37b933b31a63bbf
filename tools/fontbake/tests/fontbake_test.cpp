/*
 * Runs the built fontbake program and checks its files, exit statuses and messages from outside.
 * The Baked tests share one bake into a temporary directory, made before the first of them and
 * deleted after the last, and only read from it. They look at glyphs through the same layout
 * functions as the renderer's font code, reduced to the sets of rows and columns that hold lit
 * dots. The remaining tests start the program afresh for its failures and its command line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/testing/child_program.h"
#include "platform/testing/temp_dir.h"
#include "signdesk/render/bitmap_fonts.h"

namespace {

using signdesk::render::BitmapFont;
using signdesk::render::BitmapFontFiles;
using signdesk::render::glyphDot;
using signdesk::render::glyphOffset;
using signdesk::render::layoutOf;

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; a command ended by a signal gives -1,
    // which matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Baked : public ::testing::Test {
protected:
    // The bake runs once for the suite. It uses the fonts installed on the machine, as no font is
    // named.
    static void SetUpTestSuite() {
        dir_ = new platform::testing::TempDir("fontbake-test");
        ASSERT_TRUE(dir_->created());
        ASSERT_EQ(run(SW_PROGRAMS_DIR "fontbake --quiet " + dir_->path().string()), 0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Rows and columns holding lit dots of a glyph.
    static std::pair<std::set<int>, std::set<int>> extent(BitmapFont font, uint8_t first, uint8_t second = 0) {
        BitmapFontFiles files(dir_->dir());
        const auto& layout = layoutOf(font);
        // The offset is dereferenced unchecked, so callers must pass a character that the font's
        // layout covers.
        const auto glyph = files.bytes(font, *glyphOffset(layout, first, second),
                                       static_cast<size_t>(layout.bytesPerGlyph));
        std::set<int> rows, columns;
        for (int r = 0; r < layout.rows; ++r)
            for (int c = 0; c < layout.columns; ++c)
                if (glyphDot(layout, glyph, c, r)) {
                    rows.insert(r);
                    columns.insert(c);
                }
        return {rows, columns};
    }
    static inline platform::testing::TempDir* dir_ = nullptr;
};

TEST_F(Baked, EveryFileHasItsExactSize) {
    for (auto font : {BitmapFont::Asc12, BitmapFont::Asc16, BitmapFont::Asc24, BitmapFont::Asc32, BitmapFont::Hzk12,
                      BitmapFont::Hzk16, BitmapFont::Hzk24, BitmapFont::Hzk32}) {
        const auto& layout = layoutOf(font);
        // Double-byte fonts hold the full 94 by 94 grid, including cells without a character: at
        // 32 bytes a glyph that is 8836 * 32 = 282752 bytes.
        const auto count = layout.doubleByte ? 94u * 94u : 96u;
        EXPECT_EQ(std::filesystem::file_size(dir_->path() / layout.relativePath), count * layout.bytesPerGlyph)
            << layout.relativePath;
    }
}

TEST_F(Baked, StrokesLieTheRightWayInEveryLayout) {
    // The ideograph "one" is a horizontal stroke: many columns, few rows.
    for (auto font : {BitmapFont::Hzk12, BitmapFont::Hzk16, BitmapFont::Hzk24, BitmapFont::Hzk32}) {
        const auto [rows, columns] = extent(font, 0xD2, 0xBB);
        // An empty glyph would pass the upper limit on rows below, so it is ruled out first.
        ASSERT_FALSE(rows.empty()) << layoutOf(font).relativePath;
        EXPECT_LE(rows.size(), 4u) << layoutOf(font).relativePath;
        // Integer arithmetic: 16 rows ask for at least 16 * 2 / 3 = 10 columns. A glyph read with
        // rows and columns swapped fails both limits.
        EXPECT_GE(columns.size(), static_cast<size_t>(layoutOf(font).rows) * 2 / 3) << layoutOf(font).relativePath;
    }
    // A vertical bar: many rows, few columns; a minus: the other way round.
    for (auto font : {BitmapFont::Asc12, BitmapFont::Asc16, BitmapFont::Asc24, BitmapFont::Asc32}) {
        const auto [barRows, barColumns] = extent(font, '|');
        EXPECT_LE(barColumns.size(), 3u) << layoutOf(font).relativePath;
        EXPECT_GE(barRows.size(), static_cast<size_t>(layoutOf(font).rows) / 2) << layoutOf(font).relativePath;
        const auto [minusRows, minusColumns] = extent(font, '-');
        EXPECT_LE(minusRows.size(), 3u) << layoutOf(font).relativePath;
        // A blank space also guards the start of the table, since a neighbouring glyph read in its
        // place would have lit dots.
        EXPECT_TRUE(extent(font, ' ').first.empty());
    }
}

TEST_F(Baked, TwelveDotLatinLeavesRoomForTheRowShift) {
    // Letters without descenders end by row 8 (shown one row lower); g, j,
    // p, q, y reach into the last rows.
    EXPECT_LE(*extent(BitmapFont::Asc12, 'A').first.rbegin(), 10);
    // The sets are ordered, so rbegin is the lowest lit row and begin the topmost one.
    EXPECT_GE(*extent(BitmapFont::Asc12, 'g').first.rbegin(), 10);
    // x and o share a baseline; the body of p ends one row lower in the file.
    const int bottomX = *extent(BitmapFont::Asc12, 'x').first.rbegin();
    EXPECT_EQ(*extent(BitmapFont::Asc12, 'o').first.rbegin(), bottomX);
    // Compares the tops: the bowl of p starts one row below that of o, although both letters have
    // the same height above the baseline.
    EXPECT_EQ(*extent(BitmapFont::Asc12, 'p').first.begin(), *extent(BitmapFont::Asc12, 'o').first.begin() + 1);
}

TEST(Fontbake, UnusableFontsAndBadArgumentsFail) {
    // Without --no-system an installed font could take part, and the result would depend on the
    // machine.
    EXPECT_EQ(run(SW_PROGRAMS_DIR "fontbake --no-system --cjk /nonexistent.ttc /tmp/fontbake-never 2>/dev/null"), 1);
    EXPECT_FALSE(std::filesystem::exists("/tmp/fontbake-never/Font/fonts/font_libs/HZK/24/HZK24"));
    EXPECT_EQ(run(SW_PROGRAMS_DIR "fontbake 2>/dev/null"), 2);
    // The unknown option is refused while parsing, so the directory named here is not baked into.
    EXPECT_EQ(run(SW_PROGRAMS_DIR "fontbake --bogus /tmp/x 2>/dev/null"), 2);
}

TEST(Fontbake, CommandLineConventions) {
    using platform::testing::runProgram;
    const std::string fontbake = SW_PROGRAMS_DIR "fontbake";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Every message is checked with the options unit; here how one reaches the user.
    const Case usageErrors[] = {
        {{}, "PROGRAM_DIR is missing"},
        {{"/tmp/x", "--cjk"}, "option '--cjk' requires an argument"},
    };
    for (const Case& c : usageErrors) {
        const auto result = runProgram(fontbake, c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // The whole text is compared, so the program prefix, the hint and the line ends are fixed
        // too.
        EXPECT_EQ(result.err, "fontbake: " + c.message + "\nTry 'fontbake --help' for more information.\n");
        // Usage errors go to standard error only, leaving standard output empty for whatever reads
        // it.
        EXPECT_EQ(result.out, "");
    }
    const auto version = runProgram(fontbake, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "fontbake (signworks) " SIGNWORKS_VERSION "\n");
    const auto help = runProgram(fontbake, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Only the first line is compared, so options can be added to the help without touching this
    // test.
    EXPECT_TRUE(help.out.starts_with("Usage: fontbake [OPTION]... PROGRAM_DIR\n")) << help.out;
}

}  // namespace
