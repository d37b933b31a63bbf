/*
 * Checks how text items turn into drawing operations, in the plain form and in the selected one
 * with its frame and caret. The fixture's printable ASCII glyphs in two sizes, and two Chinese
 * ones, have a single lit dot each, so the number of recorded points is the number of characters
 * drawn. Each test builds an item, changes the fields it is about, draws it on a recording canvas
 * and inspects the operations. Items are measured as they are built, because the selected form
 * uses the stored line values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "signdesk/testing/font_fixture.h"
#include "signdesk/render/recording_canvas.h"
#include "signdesk/render/text_items.h"
#include "signdesk/text_metrics.h"

namespace signdesk::render {
namespace {

class TextItems : public ::testing::Test {
protected:
    TextItems() {
        for (char c = 33; c < 127; ++c) fonts.set(testing::FixtureFile::Asc16, c, 0, {{0, 0}});
        for (char c = 33; c < 127; ++c) fonts.set(testing::FixtureFile::Asc12, c, 0, {{0, 0}});
        fonts.set(testing::FixtureFile::Hzk16, 0xD6, 0xD0, {{0, 0}});
        fonts.set(testing::FixtureFile::Hzk16, 0xB9, 0xFA, {{0, 0}});
    }
    string_draw item(std::string_view text, uint8_t size, uint8_t kind) {
        string_draw t;
        t.visible = 1;
        t.x = 300;
        t.y = 200;
        t.font_size = size;
        t.text_kind = kind;
        copyText(t.text, text);
        t.widest_line = 0;
        measureTextItem(t);
        return t;
    }
    // Declaration order matters: each member below is built from the one before it. The
    // constructor body writes the glyphs after files has been given the directory.
    testing::FontFixture fonts;
    BitmapFontFiles files{fonts.directory()};
    BitmapTextPainter painter{files};
    RenderKit kit{painter};
};

TEST_F(TextItems, BoxedTextShowsWhatFitsWithoutHalfCharacters) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"\xD6\xD0\xB9\xFA\xD6\xD0", "\xD6\xD0\xB9\xFA"},  // two Chinese characters
        {"ABCDEFG", "ABCD"},
        {"A\xD6\xD0\xB9\xFA", "A\xD6\xD0"},  // the fourth byte, a lead byte, is dropped
        {"AB", "AB"},
    };
    for (const auto& c : cases) {
        string_draw t = item(c.text, 16, kScrollingControllable);
        // A size 16 byte is 8 dots wide, or 16 pixels at dot scale 2, so a width of 64 holds four
        // bytes.
        t.box_width = 64;
        EXPECT_EQ(boxedShownText(t, 2), c.shown);
    }
    string_draw t = item("ABCDEFG", 16, kScrollingConstant);
    t.box_width = 64;
    RecordingCanvas canvas;
    drawTextPlain({canvas, 2}, kit, t);
    EXPECT_EQ(canvas.points().size(), 4u);
}

TEST_F(TextItems, PlainTextShowsItsTextUpTo500Bytes) {
    string_draw t = item("abc", 12, kStaticConstant);
    // Six characters against three: drawing the stored shown_text would give 6 points.
    copyText(t.shown_text, "zzzzzz");  // what the frame shows is the text itself
    RecordingCanvas canvas;
    drawTextPlain({canvas, 2}, kit, t);
    EXPECT_EQ(canvas.points().size(), 3u);
    string_draw longText = item(std::string(510, 'a'), 16, kStaticConstant);
    RecordingCanvas cut;
    drawTextPlain({cut, 2}, kit, longText);
    EXPECT_EQ(cut.points().size(), 500u);
}

TEST_F(TextItems, DisabledOrSizeZeroItemsDrawNothing) {
    string_draw off = item("abc", 16, kStaticConstant);
    off.enabled = 0;
    string_draw zero = item("abc", 0, kScrollingConstant);
    zero.box_width = 64;
    RecordingCanvas canvas;
    drawTextPlain({canvas, 2}, kit, off);
    drawTextSelected({canvas, 2}, kit, off, 0, true);
    drawTextPlain({canvas, 2}, kit, zero);
    // Looks at all operations, not just points, so a frame or caret left behind by a disabled item
    // would show up too.
    EXPECT_TRUE(canvas.ops().empty());
}

TEST_F(TextItems, SelectedFormDrawsDashedFrameAndCaret) {
    string_draw t = item("ab\\C4abc", 16, kStaticConstant);
    t.frame_colour[0] = 0.5f;
    RecordingCanvas canvas;
    drawTextSelected({canvas, 2}, kit, t, 0, true);
    const auto loops = canvas.opsOf<RecordedLineLoop>();
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].stippleFactor, 2);
    EXPECT_EQ(loops[0].stipplePattern, 0xAAAA);
    EXPECT_EQ(loops[0].colour, (Rgb{0.5f, 1, 1}));
    // The box from the stored line values: widest line 2 (the last line is
    // not counted until the text is measured as a plain one), two lines.
    EXPECT_EQ(loops[0].corners[2].x, 300 + 8 * 2 * 2);
    EXPECT_EQ(loops[0].corners[2].y, 200 + 18 * 2 * 2);
    const auto lines = canvas.opsOf<RecordedLine>();
    ASSERT_EQ(lines.size(), 1u);
    // The caret stands after the last line's three characters: 3 * 8 * 2 = 48 pixels across. It
    // starts one line down, 18 * 2 = 36, and is 16 * 2 = 32 pixels high, ending at 68.
    EXPECT_EQ(lines[0].from.x, 300 + 48);
    EXPECT_EQ(lines[0].from.y, 200 + 36);
    EXPECT_EQ(lines[0].to.x, 300 + 48);
    EXPECT_EQ(lines[0].to.y, 200 + 68);
    EXPECT_EQ(lines[0].width, 2);
    EXPECT_EQ(lines[0].stippleFactor, 0);
    EXPECT_EQ(lines[0].colour, (Rgb{1, 1, 1}));
    // The selected form must put line width and stipple back, or later lines on the same canvas
    // would inherit the caret's width or the frame's dashes.
    EXPECT_EQ(canvas.lineWidth(), 1);
    EXPECT_EQ(canvas.stippleFactor(), 0);
    // The selected form shows the whole text, even of a boxed item.
    string_draw boxed = item("ABCDEFG", 16, kScrollingConstant);
    boxed.box_width = 64;
    RecordingCanvas whole;
    drawTextSelected({whole, 2}, kit, boxed, 1, false);
    EXPECT_EQ(whole.points().size(), 7u);
}

}  // namespace
}  // namespace signdesk::render
