#pragma once
// The recording canvas for whole frames of any size: every primitive goes
// to a RecordingCanvas with the state in force, except that points after the
// first kKeptPoints of a frame are only counted. Big layouts plot millions of points; keeping each one
// cost far more than the painters that made it, while the painters run the
// same way whatever the canvas keeps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "signdesk/render/recording_canvas.h"

namespace signdesk::render::fuzzing {

class CountingCanvas final : public Canvas {
public:
    static constexpr size_t kKeptPoints = 64;

    // Every primitive of the frame, kept or only counted.
    size_t primitives() const { return recording_.ops().size() + countedPoints_; }
    const RecordingCanvas& recording() const { return recording_; }

    // The state is the canvas's own and reaches the recording with the next
    // primitive it keeps: a painter sets colour and size for every dot.
    void setColor(Rgb colour) override { colour_ = colour; }
    Rgb color() const override { return colour_; }
    void setPointSize(float size) override { pointSize_ = size; }
    float pointSize() const override { return pointSize_; }
    void setLineWidth(float width) override { lineWidth_ = width; }
    void setLineStipple(int factor, uint16_t pattern) override {
        stippleFactor_ = factor;
        stipplePattern_ = pattern;
    }
    void pushTranslation(float dx, float dy) override { recording_.pushTranslation(dx, dy); }
    void popTranslation() override { recording_.popTranslation(); }
    void point(float x, float y) override {
        if (keptPoints_ == kKeptPoints) {
            ++countedPoints_;
            return;
        }
        ++keptPoints_;
        synced().point(x, y);
    }
    void line(PointF from, PointF to) override { synced().line(from, to); }
    void lineLoop(std::span<const PointF> corners) override { synced().lineLoop(corners); }
    void fillQuad(const std::array<PointF, 4>& corners) override { synced().fillQuad(corners); }
    TextureId createTexture(int width, int height, TexelFormat format, TextureFilter filter,
                            std::span<const uint8_t> texels) override {
        return recording_.createTexture(width, height, format, filter, texels);
    }
    void texturedQuad(TextureId texture, float left, float top, float right, float bottom, bool blend) override {
        synced().texturedQuad(texture, left, top, right, bottom, blend);
    }
    void clear() override { recording_.clear(); }
    void flush() override { recording_.flush(); }

private:
    RecordingCanvas& synced() {
        recording_.setColor(colour_);
        recording_.setPointSize(pointSize_);
        recording_.setLineWidth(lineWidth_);
        recording_.setLineStipple(stippleFactor_, stipplePattern_);
        return recording_;
    }

    RecordingCanvas recording_;
    // Starts in the recording canvas's own state.
    Rgb colour_ = recording_.color();
    float pointSize_ = recording_.pointSize();
    float lineWidth_ = recording_.lineWidth();
    int stippleFactor_ = recording_.stippleFactor();
    uint16_t stipplePattern_ = recording_.stipplePattern();
    size_t keptPoints_ = 0;
    size_t countedPoints_ = 0;
};

}  // namespace signdesk::render::fuzzing
