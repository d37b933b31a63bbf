/*
 * Draws picture items onto a recording canvas and checks the outlines, textures and quads that
 * come out. Bitmap files are written to the temporary directory by a small helper, loaded through
 * drawPicture and removed at the end of the test. The RenderCache keeps one entry per slot, so
 * repeated draws must use the same cache and slot to show that a file is loaded once, whether or
 * not loading succeeds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "signdesk/render/recording_canvas.h"
#include "signdesk/render/text_items.h"
#include "signdesk/text_metrics.h"

namespace signdesk::render {
namespace {

// Writes a 24-bit BMP: a 14-byte file header, a 40-byte info header, then the rows. With valid set
// to false only the first signature byte differs, so the signature alone decides whether the file
// is refused.
void writeBmp(const std::string& path, int width, int height, bool valid = true) {
    // Rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> bytes(54 + static_cast<size_t>(stride * height), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        // Header numbers are stored low byte first, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    bytes[0] = valid ? 'B' : 'X';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, 0);  // image size 0, as many writers leave it
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &bytes[54 + static_cast<size_t>(r * stride + x * 3)];
            px[0] = static_cast<uint8_t>(10 * r);  // blue
            px[1] = static_cast<uint8_t>(x);       // green
            px[2] = 200;                           // red
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

TEST(Picture, OutlineWithoutImage) {
    graph_draw band;
    band.x = 10;
    band.y = 20;
    band.width = 5;
    band.height = 3;
    RenderCache cache;
    RecordingCanvas canvas;
    drawPicture({canvas, 2}, cache, RenderCache::kRubberBandSlot, band);
    const auto loops = canvas.opsOf<RecordedLineLoop>();
    ASSERT_EQ(loops.size(), 1u);
    // Sizes are in dots and the position is in pixels: at scale 2 the far corner is 10 + 5 * 2 =
    // 20 and 20 + 3 * 2 = 26.
    EXPECT_EQ(loops[0].corners[2], (PointF{20, 26}));
    EXPECT_EQ(loops[0].stippleFactor, 2);
    EXPECT_EQ(loops[0].width, 1);
    EXPECT_EQ(canvas.stippleFactor(), 0);
}

TEST(Picture, BitmapBecomesAnRgbTextureOnce) {
    const std::string path = (std::filesystem::temp_directory_path() / "signdesk-picture-test.bmp").string();
    writeBmp(path, 3, 2);  // rows padded to 12 bytes
    graph_draw picture;
    picture.has_image = 1;
    picture.x = 100;
    picture.y = 50;
    picture.width = 3;
    picture.height = 2;
    copyText(picture.bitmap_path, path);
    RenderCache cache;
    RecordingCanvas canvas;
    drawPicture({canvas, 3}, cache, 2, picture);
    // The second draw must find the slot loaded: one texture but two quads.
    drawPicture({canvas, 3}, cache, 2, picture);
    EXPECT_EQ(canvas.textureCount(), 1u);
    ASSERT_TRUE(cache.picture(2)->loaded);
    EXPECT_FALSE(cache.picture(1)->loaded);
    // The rubber band's slot is the last one, and asking beyond it gives null.
    EXPECT_EQ(cache.picture(RenderCache::kRubberBandSlot + 1), nullptr);
    const auto& texture = canvas.texture(cache.picture(2)->texture);
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.filter, TextureFilter::Nearest);
    // Blue, green, red in the file becomes red, green, blue, and the three padding bytes of each
    // row are gone. The rows stay in file order: blue 0 for the first, 10 for the second.
    const std::vector<uint8_t> expected = {200, 0, 0, 200, 1, 0, 200, 2, 0, 200, 0, 10, 200, 1, 10, 200, 2, 10};
    EXPECT_EQ(texture.texels, expected);
    const auto quads = canvas.opsOf<RecordedTexturedQuad>();
    ASSERT_EQ(quads.size(), 2u);
    // At scale 3 the right edge is 100 + 3 * 3 = 109 and the bottom 50 + 2 * 3 = 56.
    EXPECT_EQ(quads[0].right, 109);
    EXPECT_EQ(quads[0].bottom, 56);
    EXPECT_FALSE(quads[0].blend);
    std::filesystem::remove(path);
}

TEST(Picture, NonBitmapLeavesATextureWithoutPixelsAndSaysSo) {
    const std::string path = (std::filesystem::temp_directory_path() / "signdesk-not-a-bitmap.bmp").string();
    writeBmp(path, 2, 2, false);
    graph_draw picture;
    picture.has_image = 1;
    picture.width = picture.height = 2;
    copyText(picture.bitmap_path, path);
    RenderCache cache;
    RecordingCanvas canvas;
    ::testing::internal::CaptureStderr();
    drawPicture({canvas, 2}, cache, 0, picture);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error in LoadBitmapFile: the file is not a bitmap file\n");
    // The texture is created even though loading failed, and its quad is still drawn.
    EXPECT_TRUE(canvas.texture(cache.picture(0)->texture).texels.empty());
    EXPECT_EQ(canvas.opsOf<RecordedTexturedQuad>().size(), 1u);
    std::filesystem::remove(path);
    // A missing file is not retried either.
    graph_draw missing;
    missing.has_image = 1;
    copyText(missing.bitmap_path, "/nonexistent.bmp");
    drawPicture({canvas, 2}, cache, 1, missing);
    drawPicture({canvas, 2}, cache, 1, missing);
    // One texture is left from the bad bitmap above, so a total of 2 means both draws of the
    // missing file added just one.
    EXPECT_EQ(canvas.textureCount(), 2u);
}

}  // namespace
}  // namespace signdesk::render
