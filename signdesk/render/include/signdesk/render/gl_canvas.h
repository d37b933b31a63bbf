#pragma once
// The canvas on the current OpenGL context (fixed-function pipeline).
//
// Points are not sent one glBegin/glEnd each: consecutive points are kept in
// a vertex array with a colour per vertex and drawn with one glDrawArrays
// when the point size changes or any other primitive, translation, texture or
// clear comes. GL draws the primitives of one call in order, so positions,
// sizes, colours and stacking stay exactly those of one call per point,
// while a dense sign costs a few dozen calls instead of tens of thousands.
//
// Going further, when calibrate() finds that the renderer covers a point of
// size s at integer (x, y) with exactly the pixel block
// [x - floor(s/2), x + ceil(s/2) - 1] x [y - ceil(s/2), y + floor(s/2) - 1]
// (Mesa's software renderers do), consecutive points of one colour and size
// on one row whose blocks touch are drawn as one pixel-aligned quad covering
// the union of their blocks: the same pixels, far fewer primitives. Any
// other renderer keeps the batched points.
//
// On such a renderer the canvas also offers pixel-exact output for painter
// output kept between frames (blockArea()): rectangles as quads on pixel
// boundaries, and pixel images held in a texture and copied into the window
// with a framebuffer blit (a plain copy on Mesa: no per-pixel shading).
#include <vector>

#include "signdesk/render/block_output.h"
#include "signdesk/render/canvas.h"

namespace signdesk::render {

class GlCanvas final : public Canvas, public BlockOutput {
public:
    GlCanvas();
    ~GlCanvas() override;

    void setColor(Rgb colour) override { colour_ = colour; }
    Rgb color() const override { return colour_; }
    void setPointSize(float size) override { pointSize_ = size; }
    float pointSize() const override { return pointSize_; }
    void setLineWidth(float width) override;
    void setLineStipple(int factor, uint16_t pattern) override;
    void pushTranslation(float dx, float dy) override;
    void popTranslation() override;
    void point(float x, float y) override {
        if (runs_ && x == static_cast<float>(static_cast<int>(x)) && y == static_cast<float>(static_cast<int>(y)) &&
            pointSize_ == static_cast<float>(static_cast<int>(pointSize_)) && pointSize_ >= 1) {
            addToRun(static_cast<int>(x), static_cast<int>(y));
            return;
        }
        flushRuns();
        if (!batch_.empty() && pointSize_ != batchPointSize_) flushPoints();
        if (batch_.empty()) batchPointSize_ = pointSize_;
        batch_.push_back({x, y, colour_.r, colour_.g, colour_.b});
    }
    void line(PointF from, PointF to) override;
    void lineLoop(std::span<const PointF> corners) override;
    void fillQuad(const std::array<PointF, 4>& corners) override;
    TextureId createTexture(int width, int height, TexelFormat format, TextureFilter filter,
                            std::span<const uint8_t> texels) override;
    void texturedQuad(TextureId texture, float left, float top, float right, float bottom, bool blend) override;
    void clear() override;
    void flush() override { flushPoints(); }

    // Block output (usable for frames only when blockOutput() offers it).
    PixelArea blockArea() const override;
    void fillPixelRects(std::span<const PixelRect> rects, uint64_t identity = 0) override;
    PixelImageId createPixelImage(int width, int height) override;
    void updatePixelImage(PixelImageId image, const PixelArea& area, std::span<const uint8_t> bgra,
                          int rowBytes) override;
    void copyPixelImage(PixelImageId image, int left, int top, const PixelArea& windowPart) override;
    void releasePixelImage(PixelImageId image) override;

    // Drawing from now on reaches only these window pixels (glScissor);
    // clearClip() lets it reach the whole window again.
    void setClip(const PixelArea& area);
    void clearClip();

    // Checks the renderer's point coverage on the current context (drawing
    // into and then clearing the back buffer) and turns run merging on when
    // it matches the rule above; checks the pixel images the same way and
    // offers block output when both hold. Returns whether run merging is on.
    bool calibrate(int windowWidth, int windowHeight);
    void setRunMerging(bool on) { flushPoints(); runs_ = on; }
    bool runMerging() const { return runs_; }
    // Block output may be refused even when calibration allowed it (to draw
    // and measure the frame the way it is drawn without kept output).
    void setBlockOutput(bool on) { blocksWanted_ = on; }
    // The block output for frames: this canvas once calibration found it
    // pixel-exact and it is wanted, otherwise none.
    BlockOutput* blockOutput() { return runs_ && blocksWork_ && blocksWanted_ ? this : nullptr; }
    bool offersBlockOutput() const { return runs_ && blocksWork_ && blocksWanted_; }

    // Number of point batches drawn since construction (for the benchmark).
    uint64_t pointBatches() const { return batches_; }

    // The fixed OpenGL state of the window: smooth shading, colour material
    // on front and back for ambient and diffuse, no culling, no lighting, no
    // point smoothing, opaque black clear colour.
    static void setUpState();
    // Viewport over the whole client area, orthographic projection with one
    // unit per window pixel, Y downward, and the model-view camera.
    static void reshape(int width, int height);

private:
    struct Vertex {
        float x, y, r, g, b;
    };
    void flushPoints();  // runs and points
    void flushRuns();
    void closeRun();
    void addToRun(int x, int y);
    void applyColour() const;

    struct Run {
        bool open = false;
        int y = 0, size = 0, minX = 0, maxX = 0;
        Rgb colour;
    };
    struct PixelImage {
        unsigned texture = 0, framebuffer = 0;
        int width = 0, height = 0;
    };
    bool pixelImagesCopyExactly(int windowHeight);
    PixelImage* pixelImage(PixelImageId id);

    bool runs_ = false;
    bool blocksWork_ = false;
    bool blocksWanted_ = true;
    std::vector<PixelImage> images_;  // id - 1; released ones have texture 0
    Run run_;
    std::vector<Vertex> quads_;

    Rgb colour_{1.f, 1.f, 1.f};
    float pointSize_ = 1.f;
    float batchPointSize_ = 1.f;
    std::vector<Vertex> batch_;
    uint64_t batches_ = 0;
    int translationDepth_ = 0;
    bool clipped_ = false;
};

}  // namespace signdesk::render
