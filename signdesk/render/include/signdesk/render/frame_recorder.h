#pragma once
// A frame kept as its drawing calls, each with the window pixels it can
// touch, and compared with the frame recorded before it: only where the two
// differ must the window change, and only the calls that touch such an area
// are drawn there again (the caller clips the target to it). A frame that
// shows what the last one showed thus costs its recording and nothing else,
// and one that changed a clock draws the clock's area.
//
// Textures are made on the target at once (the painters need their names);
// so are the pictures of the block output, whose updates count as changes
// where the picture is copied to.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "signdesk/render/block_output.h"
#include "signdesk/render/stateful_canvas.h"

namespace signdesk::render {

class FrameRecorder final : public StatefulCanvas, public BlockOutput {
public:
    // At most this many separate areas come out of damage(); more are merged.
    static constexpr size_t kMaxAreas = 8;
    // Consecutive points of one state are kept as one call of at most this many.
    static constexpr uint32_t kPointsPerCall = 512;

    explicit FrameRecorder(Canvas& target) : target_(target) {}

    // Starts a new frame; the one recorded before is kept to compare with.
    // `targetBlocks` is the target's block output for this frame (none: the
    // frame has no block output either).
    void begin(BlockOutput* targetBlocks);
    // The frame's block output: this recorder when the target has one.
    BlockOutput* blocks() { return targetBlocks_ ? this : nullptr; }
    // Forgets the frame before, so the next comparison finds everything changed.
    void forget();

    // Where this frame differs from the one before (everything the first
    // time or after forget()), as at most kMaxAreas areas inside `window`.
    std::vector<PixelArea> damage(const PixelArea& window);
    // Draws every call that touches `area`, in order, onto the target.
    void replay(const PixelArea& area);

    size_t calls() const { return ops_.size(); }

    // --- Canvas primitives (the state is StatefulCanvas's) ---
    void point(float x, float y) override;
    void line(PointF from, PointF to) override;
    void lineLoop(std::span<const PointF> corners) override;
    void fillQuad(const std::array<PointF, 4>& corners) override;
    TextureId createTexture(int width, int height, TexelFormat format, TextureFilter filter,
                            std::span<const uint8_t> texels) override {
        return target_.createTexture(width, height, format, filter, texels);
    }
    void texturedQuad(TextureId texture, float left, float top, float right, float bottom, bool blend) override;
    void clear() override;
    void flush() override {}

    // --- BlockOutput ---
    PixelArea blockArea() const override { return targetBlocks_ ? targetBlocks_->blockArea() : PixelArea{}; }
    void fillPixelRects(std::span<const PixelRect> rects, uint64_t identity = 0) override;
    PixelImageId createPixelImage(int width, int height) override {
        return targetBlocks_ ? targetBlocks_->createPixelImage(width, height) : 0;
    }
    void updatePixelImage(PixelImageId image, const PixelArea& area, std::span<const uint8_t> bgra,
                          int rowBytes) override;
    void copyPixelImage(PixelImageId image, int left, int top, const PixelArea& windowPart) override;
    void releasePixelImage(PixelImageId image) override;

private:
    enum class Kind : uint8_t { Points, Line, LineLoop, Quad, TexturedQuad, Clear, Rects, Picture };
    struct Op {
        Kind kind{};
        bool blend = false;
        uint16_t stipplePattern = 0;
        int32_t stippleFactor = 0;
        float size = 1.f;  // point size or line width
        Rgb colour;
        PointF shift;      // translation in force
        float geometry[8]{};
        uint32_t id = 0;   // texture or picture
        uint32_t first = 0, count = 0;  // points / corners in points_, or rects
        const PixelRect* rects = nullptr;
        PixelArea bounds;
        uint64_t hash = 0;
    };
    Op& add(Kind kind);
    void seal(Op& op);  // hashes the op's fields
    static void merge(std::vector<PixelArea>& areas);

    Canvas& target_;
    BlockOutput* targetBlocks_ = nullptr;

    std::vector<Op> ops_, before_;
    std::vector<PointF> points_;
    bool pointsOpen_ = false;  // the last op takes more points of its state
    bool forgotten_ = true;
    // Picture areas updated since the picture was last copied (picture pixels).
    std::unordered_map<PixelImageId, std::vector<PixelArea>> updated_;
    std::vector<PixelArea> changed_;  // window areas known to change this frame
};

}  // namespace signdesk::render
