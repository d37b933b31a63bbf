/*
 * Draws a picture as a textured quad made from a BMP file, or as a stippled outline while it has
 * no image. The texture lives in a RenderCache slot, and its loaded flag decides whether
 * drawPicture() has to call loadBitmap(), so the file is not read again for each frame. Rows are
 * passed bottom first, the order in which the canvas maps them onto the quad.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "signdesk/render/text_items.h"
#include "signdesk/text_metrics.h"

namespace signdesk::render {
namespace {

// Built byte by byte, so the result does not depend on the host's byte order. The cast keeps the
// top byte from being shifted into an int's sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Larger images are refused: one image pixel is one LED dot.
constexpr int32_t kMaxSide = 8192;

// The RGB pixels of a 24-bit uncompressed BMP, bottom row first (as GL
// takes them), with row padding removed. Empty when the file is no such
// bitmap.
std::vector<uint8_t> loadBitmap(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    uint8_t fileHeader[14];
    uint8_t info[40];
    // The bytes "BM", 0x42 and 0x4D, read low byte first.
    if (!in.read(reinterpret_cast<char*>(fileHeader), sizeof fileHeader) || le16(fileHeader) != 0x4D42) {
        std::fputs("Error in LoadBitmapFile: the file is not a bitmap file\n", stderr);
        return {};
    }
    if (!in.read(reinterpret_cast<char*>(info), sizeof info)) return {};
    const auto w = static_cast<int32_t>(le32(info + 4));
    const auto h = static_cast<int32_t>(le32(info + 8));
    const uint16_t bits = le16(info + 14);
    const uint32_t compression = le32(info + 16);
    // The lower bound on h also rules out the smallest int32_t, so negating h below cannot
    // overflow.
    if (bits != 24 || compression != 0 || w <= 0 || h == 0 || w > kMaxSide || h > kMaxSide || h < -kMaxSide) {
        std::fputs("Error in LoadBitmapFile: only uncompressed 24-bit bitmaps are shown\n", stderr);
        return {};
    }
    const int rows = h < 0 ? -h : h;
    // BMP rows are padded to a multiple of four bytes: width 5 has 15 bytes of pixels and a stride
    // of 16.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row(stride);
    try {
        pixels.resize(static_cast<size_t>(w) * 3 * static_cast<size_t>(rows));
    } catch (const std::bad_alloc&) {
        std::fputs("Error in LoadBitmapFile: memory error\n", stderr);
        return {};
    }
    // The header says where the pixels start; they need not follow the info block directly.
    in.seekg(le32(fileHeader + 10));
    for (int r = 0; r < rows; ++r) {
        // A file that ends early yields an empty result, not a partial picture, and leaves width
        // and height untouched.
        if (!in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(stride))) return {};
        // Top-down files (negative height) are turned bottom row first.
        const int target = h < 0 ? rows - 1 - r : r;
        // In a top-down file of 4 rows, row 0 goes to target 3.
        uint8_t* out = pixels.data() + static_cast<size_t>(target) * static_cast<size_t>(w) * 3;
        for (int x = 0; x < w; ++x) {
            out[3 * x] = row[static_cast<size_t>(3 * x + 2)];  // BGR to RGB
            out[3 * x + 1] = row[static_cast<size_t>(3 * x + 1)];
            out[3 * x + 2] = row[static_cast<size_t>(3 * x)];
        }
    }
    width = w;
    height = rows;
    return pixels;
}

}  // namespace

void drawPicture(const Surface& s, RenderCache& cache, int slot, const graph_draw& picture) {
    Canvas& canvas = s.canvas;
    // 64-bit, so that the scale times the picture's size cannot overflow.
    const int64_t q = s.dotScale;
    const auto x0 = static_cast<float>(picture.x), y0 = static_cast<float>(picture.y);
    const auto x1 = static_cast<float>(picture.x + q * picture.width);
    const auto y1 = static_cast<float>(picture.y + q * picture.height);
    canvas.setColor({picture.colour[0], picture.colour[1], picture.colour[2]});
    if (!picture.has_image) {
        canvas.setLineWidth(1);
        canvas.setLineStipple(2, 0xAAAA);
        const PointF corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        canvas.lineLoop(corners);
        // Stippling stays in force on the canvas and would otherwise dash lines drawn later, such
        // as the toolbox grid.
        canvas.disableLineStipple();
        return;
    }
    PictureTexture* texture = cache.picture(slot);
    if (texture == nullptr) return;
    if (!texture->loaded) {
        texture->loaded = true;  // set first: a failed load is not retried
        int width = 0, height = 0;
        const auto pixels = loadBitmap(std::string(textOf(picture.bitmap_path)), width, height);
        texture->texture = canvas.createTexture(pixels.empty() ? 1 : width, pixels.empty() ? 1 : height,
                                                TexelFormat::Rgb, TextureFilter::Nearest, pixels);
    }
    canvas.texturedQuad(texture->texture, x0, y0, x1, y1, false);
}

}  // namespace signdesk::render
