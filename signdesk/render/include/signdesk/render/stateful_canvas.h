#pragma once
// A canvas that keeps the drawing state itself, for the canvases that keep
// or count what is drawn instead of handing it to OpenGL: colour, point
// size, line width, line stipple and the translation stack, each in force
// until changed, as GL keeps its state. What they derive implement only
// the primitives, reading the state in force from here.
#include <cstdint>
#include <vector>

#include "signdesk/render/canvas.h"

namespace signdesk::render {

class StatefulCanvas : public Canvas {
public:
    void setColor(Rgb colour) final { colour_ = colour; }
    Rgb color() const final { return colour_; }
    void setPointSize(float size) final { pointSize_ = size; }
    float pointSize() const final { return pointSize_; }
    void setLineWidth(float width) final { lineWidth_ = width; }
    // Switched off (factor 0), the pattern is the solid one whatever came with it.
    void setLineStipple(int factor, uint16_t pattern) final;
    void pushTranslation(float dx, float dy) final;
    void popTranslation() final;

    float lineWidth() const { return lineWidth_; }
    int stippleFactor() const { return stippleFactor_; }  // 0 = solid
    uint16_t stipplePattern() const { return stipplePattern_; }
    // The sum of the translations in force.
    PointF translation() const { return translation_; }

protected:
    // Drops every translation (a new frame starts untranslated).
    void resetTranslation();

private:
    Rgb colour_{1.f, 1.f, 1.f};
    float pointSize_ = 1.f;
    float lineWidth_ = 1.f;
    int stippleFactor_ = 0;
    uint16_t stipplePattern_ = 0xFFFF;
    std::vector<PointF> pushed_;
    PointF translation_{};
};

}  // namespace signdesk::render
