#pragma once
// The kept blocks of the items drawn first on the black sign canvas, as one
// picture of the canvas: composed on the CPU, only where items changed since
// the last frame, and copied into the window in one piece. The picture
// starts black, which is what lies under those items inside the canvas;
// their blocks outside it are drawn as rectangles (the two never overlap,
// so their order does not matter).
#include <cstdint>
#include <vector>

#include "signdesk/render/block_output.h"
#include "signdesk/render/canvas.h"
#include "signdesk/render/kept_dots.h"

namespace signdesk::render {

class SignLayer {
public:
    // Starts this frame's list of items over `region` (window pixels known
    // to be black below the items; empty: no layer this frame).
    void begin(const PixelArea& region);
    bool active() const { return active_; }
    // The next item in stacking order; `slot` names it across frames.
    void add(int slot, const KeptDots& dots);
    // Brings the picture up to date and draws it with the blocks outside it.
    // The layer takes no more items until the next begin().
    void present(BlockOutput& out);
    // Frees the picture (the output that made it is still current).
    void release(BlockOutput& out);

    // Pixels recomposed by the last present() (for tests and the benchmark).
    uint64_t lastRecomposedPixels() const { return lastRecomposed_; }

private:
    struct Member {
        int slot;
        uint64_t version;
        PixelArea bounds;
        const KeptDots* dots;
    };
    void collectChanges();
    void recompose(const PixelArea& area);
    void drawOutside(BlockOutput& out);

    bool active_ = false;
    PixelArea region_;         // this frame's
    PixelArea pictureRegion_;  // what the picture holds
    PixelImageId image_ = 0;
    std::vector<uint8_t> bgra_;  // the picture, rows top first
    std::vector<Member> members_;  // this frame's, in order
    std::vector<Member> shown_;    // the picture's, in order
    std::vector<PixelArea> dirty_;
    std::vector<PixelRect> outside_;
    uint64_t lastRecomposed_ = 0;
};

}  // namespace signdesk::render
