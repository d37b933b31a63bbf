#include <gtest/gtest.h>

#include <set>

#include "signdesk/testing/font_fixture.h"
#include "signdesk/render/bitmap_text.h"
#include "signdesk/render/recording_canvas.h"

namespace signdesk::render {
namespace {

using testing::FixtureFile;
using testing::FontFixture;
using Pixels = std::set<std::pair<int, int>>;

constexpr uint8_t kZhong1 = 0xD6, kZhong2 = 0xD0;  // GBK of a Chinese character
const std::string kZhong = "\xD6\xD0";

// Three dots that tell rows from columns and both ends apart.
testing::Dots marker(int columns, int rows) { return {{0, 0}, {columns - 1, 1}, {2, rows - 1}}; }

Pixels at(int x, int y, const testing::Dots& dots, int pitch, int rowShift = 0) {
    Pixels out;
    for (auto [c, r] : dots) out.insert({x + c * pitch, y + (r + rowShift) * pitch});
    return out;
}

Pixels positions(const RecordingCanvas& canvas) {
    Pixels out;
    for (const auto& p : canvas.points()) out.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
    return out;
}

struct Drawing {
    RecordingCanvas canvas;
    std::vector<RecordedPoint> points;
};

class BitmapText : public ::testing::Test {
protected:
    FontFixture fonts;
    BitmapFontFiles files{fonts.directory()};
    BitmapTextPainter painter{files};

    RecordingCanvas draw(uint8_t size, std::string_view text, uint8_t scale = 2, uint8_t code = 0) {
        RecordingCanvas canvas;
        painter.draw({canvas, scale}, size, code, 100, 50, text);
        return canvas;
    }
};

TEST_F(BitmapText, EveryFileLayoutIsReadAtItsSizes) {
    struct Case {
        FixtureFile file;
        bool doubleByte;
        int columns, rows;
        uint8_t size;
        int pitchPerScale;  // pitch in dots: 1 or 2 (doubled)
        float pointSizePerScale;
    };
    const Case cases[] = {
        {FixtureFile::Asc16, false, 8, 16, 16, 1, 1},  {FixtureFile::Asc24, false, 12, 24, 24, 1, 1},
        {FixtureFile::Asc32, false, 16, 32, 32, 1, 1}, {FixtureFile::Asc24, false, 12, 24, 48, 2, 2},
        {FixtureFile::Asc32, false, 16, 32, 64, 2, 2}, {FixtureFile::Hzk12, true, 16, 12, 12, 1, 1},
        {FixtureFile::Hzk16, true, 16, 16, 16, 1, 1},  {FixtureFile::Hzk24, true, 24, 24, 24, 1, 1},
        {FixtureFile::Hzk32, true, 32, 32, 32, 1, 1},  {FixtureFile::Hzk24, true, 24, 24, 48, 2, 2},
        {FixtureFile::Hzk32, true, 32, 32, 64, 2, 2},
    };
    for (const auto& c : cases) {
        FontFixture local;
        const auto dots = marker(c.columns, c.rows);
        if (c.doubleByte) local.set(c.file, kZhong1, kZhong2, dots);
        else local.set(c.file, 'K', 0, dots);
        BitmapFontFiles localFiles{local.directory()};
        BitmapTextPainter localPainter{localFiles};
        for (uint8_t scale : {1, 2, 3}) {
            RecordingCanvas canvas;
            localPainter.draw({canvas, scale}, c.size, 3, 100, 50, c.doubleByte ? kZhong : "K");
            EXPECT_EQ(positions(canvas), at(100, 50, dots, c.pitchPerScale * scale)) << int(c.size);
            for (const auto& p : canvas.points()) {
                EXPECT_EQ(p.size, c.pointSizePerScale * scale);
                EXPECT_EQ(p.colour, (Rgb{0, 0, 1}));
            }
        }
    }
}

TEST_F(BitmapText, Size12LatinSitsOneRowLowExceptDescenders) {
    const auto dots = marker(8, 12);  // row 11 is dropped by the shift
    for (char c : std::string("xgjpqyA")) fonts.set(FixtureFile::Asc12, c, 0, dots);
    for (char c : std::string("gjpqy")) {
        EXPECT_EQ(positions(draw(12, std::string(1, c))), at(100, 50, dots, 2)) << c;
    }
    const testing::Dots shifted = {{0, 0}, {7, 1}};  // (2, 11) falls off
    EXPECT_EQ(positions(draw(12, "x")), at(100, 50, shifted, 2, 1));
    // y starts one row higher than x.
    EXPECT_EQ(draw(12, "y").points().front().y + 2, draw(12, "x").points().front().y);
    // Size 12 Latin uses plot dot: code 255 is black.
    for (const auto& p : draw(12, "A", 2, 255).points()) EXPECT_EQ(p.colour, (Rgb{0, 0, 0}));
    // Size 24 Latin uses plot text dot: code 255 is orange.
    fonts.set(FixtureFile::Asc24, 'A', 0, {{1, 1}});
    BitmapFontFiles fresh{fonts.directory()};
    BitmapTextPainter p2{fresh};
    RecordingCanvas canvas;
    p2.draw({canvas, 2}, 24, 255, 0, 0, "A");
    ASSERT_EQ(canvas.points().size(), 1u);
    EXPECT_EQ(canvas.points()[0].colour, (Rgb{1, 0.2f, 0}));
}

TEST_F(BitmapText, DoubledSizesUseCode255PointSizeFour) {
    fonts.set(FixtureFile::Hzk24, kZhong1, kZhong2, {{3, 4}});
    const auto canvas = draw(48, kZhong, 3, 255);
    ASSERT_EQ(canvas.points().size(), 1u);
    EXPECT_EQ(canvas.points()[0].size, 4);
    EXPECT_EQ(canvas.points()[0].x, 100 + 3 * 6);
    EXPECT_EQ(canvas.points()[0].y, 50 + 4 * 6);
}

TEST_F(BitmapText, EscapesSwitchColourBreakLinesAndShowBlanks) {
    const testing::Dots one = {{0, 0}};
    for (char c : std::string("AB ")) fonts.set(FixtureFile::Asc16, c, 0, one);
    fonts.set(FixtureFile::Asc16, 'C', 0, {{5, 5}});
    fonts.set(FixtureFile::Asc16, '\\', 0, {{6, 6}});
    // A, \C2, B: B green, one advance (16 px at scale 2) right of A.
    auto points = draw(16, "A\\C2B", 2, 4).points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].colour, (Rgb{1, 0, 1}));
    EXPECT_EQ(points[1].colour, (Rgb{0, 1, 0}));
    EXPECT_EQ(points[1].x - points[0].x, 16);
    EXPECT_EQ(points[1].y, points[0].y);
    // \C1 and \C3: red and yellow.
    points = draw(16, "\\C1A\\C3B", 2, 4).points();
    EXPECT_EQ(points[0].colour, (Rgb{1, 0, 0}));
    EXPECT_EQ(points[1].colour, (Rgb{1, 1, 0}));
    // \C4 at size 16, scale 2: back to the start X, 36 pixels lower.
    points = draw(16, "AB\\C4A").points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].x, 100);
    EXPECT_EQ(points[2].y, 50 + 36);
    // \C5 draws a blank glyph and advances.
    points = draw(16, "A\\C5B").points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].x, 116);
    EXPECT_EQ(points[2].x, 132);
    // A lone backslash before another letter: nothing drawn, no room.
    points = draw(16, "A\\BA").points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].x, 116);
    // \C followed by another byte: that byte is drawn, the escape takes no room.
    points = draw(16, "A\\CBA").points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].x, 116);
    EXPECT_EQ(points[2].x, 132);
    // Line feeds and carriage returns are skipped: one line.
    points = draw(16, "A\nB\rA").points();
    ASSERT_EQ(points.size(), 3u);
    for (const auto& p : points) EXPECT_EQ(p.y, 50);
    EXPECT_EQ(points[2].x, 132);
    // Text ends at NUL; a trailing lone escape or lead byte ends safely.
    EXPECT_EQ(draw(16, std::string_view("A\0B", 3)).points().size(), 1u);
    EXPECT_EQ(draw(16, "A\\C").points().size(), 1u);
    EXPECT_EQ(draw(16, "A\xD6").points().size(), 1u);
}

TEST_F(BitmapText, Size14DrawsChineseAtTwoPixelPitchAndSkipsLatin) {
    fonts.set(FixtureFile::Hzk12, kZhong1, kZhong2, {{0, 0}, {11, 11}, {12, 0}});  // column 12 is not drawn
    fonts.set(FixtureFile::Asc16, 'A', 0, {{0, 0}});
    RecordingCanvas canvas;
    painter.draw({canvas, 1}, 14, 0, 100, 50, "A" + kZhong + kZhong);
    const auto pixels = positions(canvas);
    EXPECT_EQ(pixels, (Pixels{{100, 50}, {122, 72}, {114, 50}, {136, 72}}));  // advance 14, reach 22
    for (const auto& p : canvas.points()) EXPECT_EQ(p.size, 1);
}

TEST_F(BitmapText, ChineseAndLatinAdvancePerSize) {
    for (auto file : {FixtureFile::Hzk12, FixtureFile::Hzk16, FixtureFile::Hzk24, FixtureFile::Hzk32})
        fonts.set(file, kZhong1, kZhong2, {{0, 0}});
    for (auto file : {FixtureFile::Asc12, FixtureFile::Asc16, FixtureFile::Asc24, FixtureFile::Asc32})
        fonts.set(file, 'M', 0, {{0, 0}});
    struct Case {
        uint8_t size;
        int chineseAdvance, latinAdvance;  // dots
    };
    for (const Case c : {Case{12, 12, 6}, {16, 16, 8}, {24, 24, 12}, {32, 32, 16}, {48, 48, 24}, {64, 64, 32}}) {
        const auto points = draw(c.size, kZhong + "M" + kZhong + "yy", 3).points();
        ASSERT_EQ(points.size(), 3u) << int(c.size);
        EXPECT_EQ(points[1].x - points[0].x, c.chineseAdvance * 3);
        EXPECT_EQ(points[2].x - points[1].x, c.latinAdvance * 3);
    }
    // Sizes without fonts draw nothing and take no room.
    EXPECT_TRUE(draw(20, kZhong + "M").points().empty());
}

TEST_F(BitmapText, MissingFileDrawsNothingButStillAdvances) {
    FontFixture partial({FixtureFile::Hzk16});
    partial.set(FixtureFile::Asc16, 'A', 0, {{0, 0}});
    BitmapFontFiles partialFiles{partial.directory()};
    BitmapTextPainter p{partialFiles};
    RecordingCanvas canvas;
    p.draw({canvas, 2}, 16, 0, 100, 50, kZhong + "A");
    const auto points = canvas.points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 132);
    // Codes outside the files (control bytes, GBK outside GB2312) are not drawn.
    RecordingCanvas other;
    p.draw({other, 2}, 16, 0, 100, 50, "\x01\x81\x40");
    EXPECT_TRUE(other.points().empty());
}

TEST_F(BitmapText, TwelveDotCacheFillsSlotsInTurnAndWraps) {
    fonts.set(FixtureFile::Hzk12, 0xB0, 0xA1, {{1, 1}});
    RecordingCanvas canvas;
    painter.draw({canvas, 1}, 12, 0, 0, 0, "\xB0\xA1\xB0\xA1");
    auto& cache = painter.cache();
    EXPECT_TRUE(cache.slot(0).valid);
    EXPECT_EQ(cache.slot(0).first, 0xB0);
    EXPECT_EQ(cache.slot(0).second, 0xA1);
    EXPECT_FALSE(cache.slot(1).valid);  // the second use was a hit
    EXPECT_EQ(cache.nextSlot(), 1);
    EXPECT_EQ(canvas.points().size(), 2u);
    std::string many;
    for (int i = 1; i <= 100; ++i) {
        many += static_cast<char>(0xB1 + i / 94);
        many += static_cast<char>(0xA1 + i % 94);
    }
    painter.draw({canvas, 1}, 12, 0, 0, 0, many);
    EXPECT_EQ(cache.nextSlot(), 1);  // 101 misses in all
    EXPECT_NE(cache.slot(0).first, 0xB0);  // slot 0 was reused
    // A code the file cannot supply leaves the cache as it was.
    FontFixture noHzk({FixtureFile::Hzk12});
    BitmapFontFiles noFiles{noHzk.directory()};
    BitmapTextPainter bare{noFiles};
    bare.draw({canvas, 1}, 12, 0, 0, 0, kZhong);
    EXPECT_FALSE(bare.cache().slot(0).valid);
    EXPECT_EQ(bare.cache().nextSlot(), 0);
}

}  // namespace
}  // namespace signdesk::render
