#pragma once
// What drawing learns and keeps between frames, by model slot, so that the
// painters only read the screen model: where the marked cells of each table
// were last drawn (the record of a table keeps them; the editor finds its
// cells from the model and reads none of them), the texture of each
// picture, loaded on its first draw, and
// the painter output of items in their plain form with the sign layer made
// of it (kept_dots.h, sign_layer.h).
// The glyph caches live in their painters (Hzk12Cache in BitmapTextPainter,
// the UI glyphs in UiTextPainter). One RenderCache goes with one canvas.
#include <array>
#include <cstdint>
#include <utility>

#include "signdesk/model.h"
#include "signdesk/render/canvas.h"
#include "signdesk/render/kept_dots.h"
#include "signdesk/render/sign_layer.h"

namespace signdesk::render {

struct CellCorner {
    int32_t x = 0;  // window pixels of the cell's top-left corner
    int32_t y = 0;
    friend bool operator==(const CellCorner&, const CellCorner&) = default;
};

// Top-left corners of a table's marked cells A and B as recorded the last
// time the table was drawn in its selected form (0, 0 before that). A
// marked cell that did not lie in the table at that draw keeps its corner.
struct MarkedCellCorners {
    CellCorner a;
    CellCorner b;
};

struct PictureTexture {
    bool loaded = false;  // set on the first draw with an image; a failed load is not retried
    TextureId texture = 0;
};

class RenderCache {
public:
    // The slot that picture routines use for the editor's rubber band.
    static constexpr int kRubberBandSlot = kPictureCount;

    // `tableSlot` is the table's element index (tables live in
    // group::kTables); an index outside the element table reads as corners
    // never recorded.
    const MarkedCellCorners& cellCorners(int tableSlot) const;
    void recordCellCorners(int tableSlot, const MarkedCellCorners& corners);

    // Picture slots 0..kPictureCount - 1 and kRubberBandSlot; nothing for others.
    PictureTexture* picture(int pictureSlot);

    // Kept painter output by item: elements first, then texts.
    static constexpr int kKeptSlots = kElementCount + kTextCount;
    static constexpr int elementSlot(int element) { return element; }
    static constexpr int textSlot(int text) { return kElementCount + text; }
    KeptDots* keptDots(int slot);
    uint64_t nextKeptVersion() { return ++keptVersion_; }
    // The kept rectangles of all slots together stay within this many
    // bytes: output that would pass it is not kept (its item is painted
    // every frame until its key changes), so a layout that fills every
    // table costs no more memory than this beyond the empty editor.
    static constexpr size_t kKeptBytesBound = size_t{48} << 20;
    // Makes room for `bytes` more kept bytes (having given back `released`);
    // false when they would pass the bound.
    bool reserveKeptBytes(size_t released, size_t bytes);
    size_t keptBytes() const { return keptBytes_; }
    SignLayer& signLayer() { return signLayer_; }
    // The black canvas rectangle the frame's back half drew, taken by its
    // front half (empty when the back half did not note one).
    void noteBlackCanvas(const PixelArea& area) { blackCanvas_ = area; }
    PixelArea takeBlackCanvas() { return std::exchange(blackCanvas_, PixelArea{}); }

private:
    std::array<MarkedCellCorners, kElementCount> tables_{};
    std::array<PictureTexture, kPictureCount + 1> pictures_{};
    std::array<KeptDots, kKeptSlots> kept_{};
    uint64_t keptVersion_ = 0;
    size_t keptBytes_ = 0;
    SignLayer signLayer_;
    PixelArea blackCanvas_;
};

}  // namespace signdesk::render
