#pragma once
// Pixel-exact output for painter output kept between frames: rectangles of
// whole pixels and pictures of window pixels copied 1:1 into the window.
// Painters never see it; the frame's kept-dots path uses it where the
// target offers it (a frame without one paints every item afresh).
#include <cstdint>
#include <span>

#include "signdesk/render/canvas.h"

namespace signdesk::render {

// Whole pixels [left, right) x [top, bottom).
struct PixelArea {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

// Whole window pixels [left, right) x [top, bottom) in one 8-bit colour
// 0xRRGGBB: the block a point covers, or a run of touching blocks.
struct PixelRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t rgb = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A picture of window pixels kept by the output and copied 1:1 into the
// window (no blending, no translation); 0 = none.
using PixelImageId = uint32_t;

class BlockOutput {
public:
    virtual ~BlockOutput() = default;

    // The window pixels where the target covers a point of integer size
    // 1..kMaxBlockPointSize at integer (x, y) with exactly pointBlock()
    // (pixel_blocks.h) and draws the calls below pixel-exactly. Only there
    // may painters' points be replaced by the blocks they cover.
    virtual PixelArea blockArea() const = 0;
    // Each rectangle in its colour, in order (the canvas colour is not used).
    // `identity`, when not 0, names the rectangles' content: the same
    // identity always comes with the same rectangles.
    virtual void fillPixelRects(std::span<const PixelRect> rects, uint64_t identity = 0) = 0;
    // A picture of width x height pixels (0 when not offered), its content
    // replaced a rectangle at a time from B, G, R, A bytes, rows top first,
    // `rowBytes` apart.
    virtual PixelImageId createPixelImage(int width, int height) = 0;
    virtual void updatePixelImage(PixelImageId image, const PixelArea& area, std::span<const uint8_t> bgra,
                                  int rowBytes) = 0;
    // Copies the part of the picture that falls into `windowPart` with the
    // picture's top-left corner at window pixel (left, top).
    virtual void copyPixelImage(PixelImageId image, int left, int top, const PixelArea& windowPart) = 0;
    virtual void releasePixelImage(PixelImageId image) = 0;
};

}  // namespace signdesk::render
