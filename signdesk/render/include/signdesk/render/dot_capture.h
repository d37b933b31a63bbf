#pragma once
// A canvas that turns a painter's points into the pixel blocks they cover
// (pixel_blocks.h), touching same-colour, same-size blocks on one row merged
// into one rectangle, in drawing order. Anything it cannot express that way
// (lines, quads, textures, translations, fractional positions or sizes,
// sizes beyond the measured ones, colours between 8-bit levels, too many
// rectangles) makes the capture incomplete: the painter must then draw on
// the real canvas instead.
#include <vector>

#include "signdesk/render/block_output.h"
#include "signdesk/render/canvas.h"

namespace signdesk::render {

class DotCapture final : public Canvas {
public:
    // Beyond this many rectangles an item is drawn live rather than kept.
    static constexpr size_t kMaxRects = size_t{1} << 18;

    // Starts from the colour and point size in force on the real canvas.
    DotCapture(Rgb colour, float pointSize) : colour_(colour), pointSize_(pointSize) {}

    bool complete() const { return complete_; }
    // Whether a point took the colour / size in force before the painter
    // set one (colour codes 7 and above, sizes set by an earlier painter).
    bool usedColourIn() const { return usedColourIn_; }
    bool usedPointSizeIn() const { return usedPointSizeIn_; }
    // The rectangles so far (the open run closed first).
    std::vector<PixelRect>& rects();

    void setColor(Rgb colour) override {
        colour_ = colour;
        colourSet_ = true;
    }
    Rgb color() const override { return colour_; }
    void setPointSize(float size) override {
        pointSize_ = size;
        pointSizeSet_ = true;
    }
    float pointSize() const override { return pointSize_; }
    void setLineWidth(float) override { complete_ = false; }
    void setLineStipple(int, uint16_t) override { complete_ = false; }
    void pushTranslation(float, float) override { complete_ = false; }
    void popTranslation() override { complete_ = false; }
    void point(float x, float y) override;
    void line(PointF, PointF) override { complete_ = false; }
    void lineLoop(std::span<const PointF>) override { complete_ = false; }
    void fillQuad(const std::array<PointF, 4>&) override { complete_ = false; }
    TextureId createTexture(int, int, TexelFormat, TextureFilter, std::span<const uint8_t>) override {
        complete_ = false;
        return 0;
    }
    void texturedQuad(TextureId, float, float, float, float, bool) override { complete_ = false; }
    void clear() override { complete_ = false; }
    void flush() override {}

private:
    void closeRun();

    struct Run {
        bool open = false;
        int32_t y = 0, size = 0, minX = 0, maxX = 0;
        uint32_t rgb = 0;
    };
    Rgb colour_;
    float pointSize_;
    bool complete_ = true;
    bool colourSet_ = false, pointSizeSet_ = false;
    bool usedColourIn_ = false, usedPointSizeIn_ = false;
    Run run_;
    std::vector<PixelRect> rects_;
};

}  // namespace signdesk::render
