/*
 * Turns each drawing call into a stored record, in call order, so a drawing can be inspected
 * afterwards. Positions are shifted by the current translation and the colour, width and stipple
 * are copied at the call, so later state changes leave earlier records as they were.
 */
#include "signdesk/render/recording_canvas.h"

namespace signdesk::render {

void RecordingCanvas::point(float x, float y) {
    // Once the limit is reached, further points are only counted in countedPoints_ and leave no
    // record, so points() returns just the kept ones.
    if (keptPoints_ == keptPointsAtMost_) {
        ++countedPoints_;
        return;
    }
    ++keptPoints_;
    const PointF at = shifted({x, y});
    ops_.emplace_back(RecordedPoint{at.x, at.y, pointSize(), color()});
}

void RecordingCanvas::line(PointF from, PointF to) {
    ops_.emplace_back(RecordedLine{shifted(from), shifted(to), lineWidth(), color(), stippleFactor(), stipplePattern()});
}

void RecordingCanvas::lineLoop(std::span<const PointF> corners) {
    RecordedLineLoop loop{{}, lineWidth(), color(), stippleFactor(), stipplePattern()};
    for (const auto& c : corners) loop.corners.push_back(shifted(c));
    ops_.emplace_back(std::move(loop));
}

void RecordingCanvas::fillQuad(const std::array<PointF, 4>& corners) {
    RecordedQuad quad{corners, color()};
    for (auto& c : quad.corners) c = shifted(c);
    ops_.emplace_back(quad);
}

TextureId RecordingCanvas::createTexture(int width, int height, TexelFormat format, TextureFilter filter,
                                         std::span<const uint8_t> texels) {
    textures_.push_back({width, height, format, filter, {texels.begin(), texels.end()}});
    // The id is the list size after the push: the first texture gets 1 and sits at index 0, and 0
    // is not handed out.
    return static_cast<TextureId>(textures_.size());
}

void RecordingCanvas::texturedQuad(TextureId texture, float left, float top, float right, float bottom,
                                   bool blend) {
    const PointF topLeft = shifted({left, top}), bottomRight = shifted({right, bottom});
    ops_.emplace_back(
        RecordedTexturedQuad{texture, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, blend, color()});
}

std::vector<RecordedPoint> RecordingCanvas::points() const { return opsOf<RecordedPoint>(); }

}  // namespace signdesk::render
