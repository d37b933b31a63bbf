/*
 * Checks the text painter that draws interface text as textured quads, one per glyph. The fixture
 * opens a font picked on the machine, so expected positions are worked out from the painter's own
 * glyph metrics and not written as fixed pixels. A glyph is rasterised at its first use and kept
 * by code unit, which is why the order of draws matters in the size test. Conversion from GBK and
 * the reporting of fonts that cannot be opened are checked as well.
 */
#include <gtest/gtest.h>

#include "signdesk/render/recording_canvas.h"
#include "signdesk/render/ui_text.h"

namespace signdesk::render {
namespace {

class UiText : public ::testing::Test {
protected:
    void SetUp() override {
        const auto choice = chooseUiFont("");
        std::string error;
        faces = UiFaces::open(choice.file, choice.faceIndex, &error);
        // A fatal failure here ends the set-up before faces is dereferenced, and the test body is
        // then skipped.
        ASSERT_TRUE(faces) << error;
        painter = std::make_unique<UiTextPainter>(*faces);
    }
    std::unique_ptr<UiFaces> faces;
    // Declared after faces, so it is destroyed first, before the faces it was built on.
    std::unique_ptr<UiTextPainter> painter;
};

TEST_F(UiText, GlyphQuadsSitOnTheBaselineAndAdvance) {
    RecordingCanvas canvas;
    canvas.setColor({0.9f, 0.8f, 0.7f});
    painter->draw(canvas, u"中A", 100, 200, 500, 25);
    const auto quads = canvas.opsOf<RecordedTexturedQuad>();
    ASSERT_EQ(quads.size(), 2u);
    const UiGlyph& zhong = painter->glyph(u'中');
    const UiGlyph& a = painter->glyph(u'A');
    // 36 at 36 dpi: 18 pixels per em.
    EXPECT_EQ(zhong.ppem, 18);
    EXPECT_GT(zhong.advance, 10);
    EXPECT_EQ(quads[0].left, 100 + zhong.left);
    EXPECT_EQ(quads[0].bottom, 200 - zhong.drop);
    EXPECT_EQ(quads[0].bottom - quads[0].top, zhong.textureHeight);
    EXPECT_EQ(quads[0].right - quads[0].left, zhong.textureWidth);
    // The second glyph starts from the pen position moved on by the first glyph's advance, not
    // from the right edge of its quad.
    EXPECT_EQ(quads[1].left, 100 + zhong.advance + a.left);
    for (const auto& q : quads) {
        EXPECT_TRUE(q.blend);
        EXPECT_EQ(q.colour, (Rgb{0.9f, 0.8f, 0.7f}));
    }
    // Texture sizes are powers of two; the bitmap is stored bottom row first
    // with the rest of the texture clear.
    const auto& texture = canvas.texture(zhong.texture);
    // A power of two shares no bit with the number below it: 32 & 31 is 0, while 24 & 23 is 16.
    EXPECT_EQ(texture.width & (texture.width - 1), 0);
    EXPECT_EQ(texture.height & (texture.height - 1), 0);
    EXPECT_EQ(texture.format, TexelFormat::LuminanceAlpha);
    EXPECT_EQ(texture.filter, TextureFilter::Linear);
    int lit = 0;
    // Each texel is two bytes, luminance then alpha, and both carry the same coverage.
    for (size_t i = 0; i < texture.texels.size(); i += 2) {
        EXPECT_EQ(texture.texels[i], texture.texels[i + 1]);
        lit += texture.texels[i] > 0;
    }
    EXPECT_GT(lit, 20);
    // With the bottom row first, the top row is the last in memory. It is checked only when the
    // texture is taller than the 18-pixel em, where room above the bitmap is expected.
    const size_t topRow = static_cast<size_t>(texture.height - 1) * static_cast<size_t>(texture.width) * 2;
    if (zhong.textureHeight > 18) {
        for (int j = 0; j < texture.width * 2; ++j) EXPECT_EQ(texture.texels[topRow + static_cast<size_t>(j)], 0);
    }
}

TEST_F(UiText, WrapsAfterTheGlyphThatPassesTheBoxAndBreaksOnLineFeed) {
    RecordingCanvas canvas;
    // The box is tested after a glyph is placed. With an advance of 18 the pen is at 118 after the
    // first, still within 120, and at 136 after the second, so the third starts a new line.
    painter->draw(canvas, u"中中中中", 100, 200, 20, 25);
    auto quads = canvas.opsOf<RecordedTexturedQuad>();
    ASSERT_EQ(quads.size(), 4u);
    const UiGlyph& g = painter->glyph(u'中');
    // The line height asked for is a minimum: a texture 16 high gives 25 + 12 = 37, one 32 high
    // gives 32 + 12 = 44.
    const int lineStep = std::max(25, g.textureHeight) + 12;
    // The first two glyphs share a line (the second crosses x + 20), then wrap.
    EXPECT_EQ(quads[1].bottom, quads[0].bottom);
    EXPECT_EQ(quads[1].left, quads[0].left + g.advance);
    EXPECT_EQ(quads[2].left, quads[0].left);
    EXPECT_EQ(quads[2].bottom, quads[0].bottom + lineStep);
    canvas.clearRecording();
    painter->draw(canvas, u"中\n中", 100, 200, 500, 40);
    quads = canvas.opsOf<RecordedTexturedQuad>();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].left, quads[0].left);
    EXPECT_EQ(quads[1].bottom - quads[0].bottom, std::max(40, g.textureHeight) + 12);
}

TEST_F(UiText, GlyphsKeepTheSizeTheyWereFirstRasterisedWith) {
    RecordingCanvas canvas;
    painter->drawSized(canvas, 64, u"国", 0, 100, 500, 0);
    // A copy, so that the later comparison is with the glyph as it was before the second draw.
    const UiGlyph big = painter->glyph(u'国');
    painter->drawSized(canvas, 24, u"国字", 0, 100, 500, 0);
    EXPECT_EQ(painter->glyph(u'国').texture, big.texture);
    EXPECT_GT(big.ppem, painter->glyph(u'字').ppem);
    const auto quads = canvas.opsOf<RecordedTexturedQuad>();
    // Quad 0 is from the draw at size 64 and quad 1 is the same character drawn at 24, still as
    // wide as before.
    EXPECT_EQ(quads[0].right - quads[0].left, quads[1].right - quads[1].left);
    EXPECT_EQ(canvas.textureCount(), 2u);  // each code unit rasterised once
    EXPECT_EQ(UiFaces::faceForSize(36), 1);
    EXPECT_EQ(UiFaces::faceForSize(100), 1);
    EXPECT_EQ(UiFaces::faceForSize(48), 2);
}

TEST_F(UiText, GbkTextIsConvertedAndBadBytesLeftOut) {
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(toUtf16("\xD6\xD0" "A"), u"中A");
    EXPECT_EQ(toUtf16("A\xFF"), u"A");
    RecordingCanvas canvas;
    painter->drawGbk(canvas, "\xD6\xD0", 0, 50, 100, 25);
    EXPECT_EQ(canvas.opsOf<RecordedTexturedQuad>().size(), 1u);
}

TEST(UiTextFontSetUp, MissingOrUnsuitableFontsAreReported) {
    std::string error;
    // The message has to contain the path, so that a user can tell which font failed.
    EXPECT_FALSE(UiFaces::open("/nonexistent/font.ttc", 0, &error));
    EXPECT_NE(error.find("/nonexistent/font.ttc"), std::string::npos);
    EXPECT_FALSE(UiFaces::open("", 0, &error));
    EXPECT_EQ(chooseUiFont("/some/file.ttf").file, "/some/file.ttf");
}

}  // namespace
}  // namespace signdesk::render
