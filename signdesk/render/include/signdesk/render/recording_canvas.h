#pragma once
// A canvas that keeps every primitive it is given, in window pixels (the
// current translation applied), with the state in force when it was issued.
// Tests inspect it; the benchmark uses it to time the painters alone; the
// painters' fuzz target has it keep only the first points of a frame and
// count the rest (big layouts plot millions of points, and keeping each
// one would cost far more than the painters that made it).
#include <cstddef>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

#include "signdesk/render/stateful_canvas.h"

namespace signdesk::render {

struct RecordedPoint {
    float x, y;
    float size;
    Rgb colour;
};

struct RecordedLine {
    PointF from, to;
    float width;
    Rgb colour;
    int stippleFactor;  // 0 = solid
    uint16_t stipplePattern;
};

struct RecordedLineLoop {
    std::vector<PointF> corners;
    float width;
    Rgb colour;
    int stippleFactor;
    uint16_t stipplePattern;
};

struct RecordedQuad {
    std::array<PointF, 4> corners;
    Rgb colour;
};

struct RecordedTexturedQuad {
    TextureId texture;
    float left, top, right, bottom;
    bool blend;
    Rgb colour;
};

struct RecordedClear {};

using RecordedOp =
    std::variant<RecordedPoint, RecordedLine, RecordedLineLoop, RecordedQuad, RecordedTexturedQuad, RecordedClear>;

struct RecordedTexture {
    int width = 0, height = 0;
    TexelFormat format{};
    TextureFilter filter{};
    std::vector<uint8_t> texels;
};

class RecordingCanvas final : public StatefulCanvas {
public:
    // Points after the first `keptPoints` are only counted.
    explicit RecordingCanvas(size_t keptPoints = std::numeric_limits<size_t>::max()) : keptPointsAtMost_(keptPoints) {}

    void point(float x, float y) override;
    void line(PointF from, PointF to) override;
    void lineLoop(std::span<const PointF> corners) override;
    void fillQuad(const std::array<PointF, 4>& corners) override;
    TextureId createTexture(int width, int height, TexelFormat format, TextureFilter filter,
                            std::span<const uint8_t> texels) override;
    void texturedQuad(TextureId texture, float left, float top, float right, float bottom, bool blend) override;
    void clear() override { ops_.emplace_back(RecordedClear{}); }
    void flush() override {}

    const std::vector<RecordedOp>& ops() const { return ops_; }
    const RecordedTexture& texture(TextureId id) const { return textures_.at(id - 1); }
    size_t textureCount() const { return textures_.size(); }
    void clearRecording() {
        ops_.clear();
        keptPoints_ = countedPoints_ = 0;
    }
    // Every primitive issued, kept or only counted.
    size_t primitives() const { return ops_.size() + countedPoints_; }

    // Every recorded point, in order.
    std::vector<RecordedPoint> points() const;
    template <typename Op>
    std::vector<Op> opsOf() const {
        std::vector<Op> out;
        for (const auto& op : ops_)
            if (const auto* p = std::get_if<Op>(&op)) out.push_back(*p);
        return out;
    }

private:
    // `at` shifted by the translation in force.
    PointF shifted(PointF at) const { return {at.x + translation().x, at.y + translation().y}; }

    size_t keptPointsAtMost_;
    size_t keptPoints_ = 0, countedPoints_ = 0;
    std::vector<RecordedOp> ops_;
    std::vector<RecordedTexture> textures_;
};

}  // namespace signdesk::render
