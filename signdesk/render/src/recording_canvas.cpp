#include "signdesk/render/recording_canvas.h"


namespace signdesk::render {

void RecordingCanvas::setLineStipple(int factor, uint16_t pattern) {
    stippleFactor_ = factor;
    stipplePattern_ = factor == 0 ? 0xFFFF : pattern;
}

void RecordingCanvas::pushTranslation(float dx, float dy) {
    translations_.push_back(offset_);
    offset_ = {offset_.x + dx, offset_.y + dy};
}

void RecordingCanvas::popTranslation() {
    if (translations_.empty()) return;
    offset_ = translations_.back();
    translations_.pop_back();
}

void RecordingCanvas::point(float x, float y) {
    ops_.emplace_back(RecordedPoint{x + offset_.x, y + offset_.y, pointSize_, colour_});
}

void RecordingCanvas::line(PointF from, PointF to) {
    ops_.emplace_back(RecordedLine{{from.x + offset_.x, from.y + offset_.y},
                                   {to.x + offset_.x, to.y + offset_.y},
                                   lineWidth_, colour_, stippleFactor_, stipplePattern_});
}

void RecordingCanvas::lineLoop(std::span<const PointF> corners) {
    RecordedLineLoop loop{{}, lineWidth_, colour_, stippleFactor_, stipplePattern_};
    for (const auto& c : corners) loop.corners.push_back({c.x + offset_.x, c.y + offset_.y});
    ops_.emplace_back(std::move(loop));
}

void RecordingCanvas::fillQuad(const std::array<PointF, 4>& corners) {
    RecordedQuad quad{corners, colour_};
    for (auto& c : quad.corners) c = {c.x + offset_.x, c.y + offset_.y};
    ops_.emplace_back(quad);
}

TextureId RecordingCanvas::createTexture(int width, int height, TexelFormat format, TextureFilter filter,
                                         std::span<const uint8_t> texels) {
    textures_.push_back({width, height, format, filter, {texels.begin(), texels.end()}});
    return static_cast<TextureId>(textures_.size());
}

void RecordingCanvas::texturedQuad(TextureId texture, float left, float top, float right, float bottom,
                                   bool blend) {
    ops_.emplace_back(RecordedTexturedQuad{texture, left + offset_.x, top + offset_.y, right + offset_.x,
                                           bottom + offset_.y, blend, colour_});
}

std::vector<RecordedPoint> RecordingCanvas::points() const { return opsOf<RecordedPoint>(); }

}  // namespace signdesk::render
