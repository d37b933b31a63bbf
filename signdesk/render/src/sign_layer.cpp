#include "signdesk/render/sign_layer.h"

#include <algorithm>
#include <bit>

#include "signdesk/render/pixel_blocks.h"

namespace signdesk::render {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are composed as B, G, R, A bytes");

// Past this many separate changed areas one area around them all is redrawn.
constexpr size_t kMaxDirtyAreas = 32;

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

bool contains(const PixelArea& outer, const PixelArea& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The parts of `r` outside `region`, appended to `out`.
void appendOutside(const PixelRect& r, const PixelArea& region, std::vector<PixelRect>& out) {
    const PixelArea inside = intersection(areaOf(r), region);
    if (isEmpty(inside)) {
        out.push_back(r);
        return;
    }
    // The upper and lower strips take the full width and the side strips just the height between
    // them, so no pixel is filled twice. A 0..10 square around a 2..8 region gives rows 0..2 and
    // 8..10 in full, then columns 0..2 and 8..10 for rows 2..8. Strips without area are dropped.
    auto add = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        if (left < right && top < bottom) out.push_back({left, top, right, bottom, r.rgb});
    };
    add(r.left, r.top, r.right, inside.top);
    add(r.left, inside.bottom, r.right, r.bottom);
    add(r.left, inside.top, inside.left, inside.bottom);
    add(inside.right, inside.top, r.right, inside.bottom);
}

}  // namespace

void SignLayer::begin(const PixelArea& region) {
    region_ = region;
    active_ = !isEmpty(region);
    members_.clear();
}

void SignLayer::add(int slot, const KeptDots& dots) {
    if (active_) members_.push_back({slot, dots.version, dots.bounds, &dots});
}

void SignLayer::collectChanges() {
    dirty_.clear();
    // A moved region changes where each window pixel falls in the picture, so nothing in it can be
    // reused.
    if (image_ == 0 || pictureRegion_ != region_) {
        dirty_.push_back(region_);
        return;
    }
    auto note = [&](const PixelArea& a) {
        const PixelArea clipped = intersection(a, region_);
        if (!isEmpty(clipped)) dirty_.push_back(clipped);
    };
    // Items are listed in slot order within their passes, so walking both
    // lists by slot finds what came, went or changed.
    std::vector<const Member*> before;
    for (const Member& m : shown_) {
        if (before.size() <= static_cast<size_t>(m.slot)) before.resize(static_cast<size_t>(m.slot) + 1, nullptr);
        before[static_cast<size_t>(m.slot)] = &m;
    }
    std::vector<bool> kept(before.size(), false);
    for (const Member& m : members_) {
        const Member* old = static_cast<size_t>(m.slot) < before.size() ? before[static_cast<size_t>(m.slot)] : nullptr;
        if (old) kept[static_cast<size_t>(m.slot)] = true;
        if (old && old->version == m.version && old->bounds == m.bounds) continue;
        note(m.bounds);
        // The old bounds count as well, since an item that moved or shrank must be wiped from
        // where it was.
        if (old) note(old->bounds);
    }
    for (const Member& m : shown_)
        if (!kept[static_cast<size_t>(m.slot)]) note(m.bounds);
    // The relative order of unchanged items never changes (it follows their
    // slots and types, and a type change changes the item's key); a list in
    // another order is redrawn whole all the same.
    std::vector<int> oldOrder, newOrder;
    for (const Member& m : shown_) oldOrder.push_back(m.slot);
    for (const Member& m : members_)
        if (static_cast<size_t>(m.slot) < kept.size() && kept[static_cast<size_t>(m.slot)]) newOrder.push_back(m.slot);
    // Leaves the slots present in both lists. With 3, 5, 7 shown and 3, 7, 9 now, both orders come
    // down to 3, 7 and nothing more is redrawn.
    std::erase_if(oldOrder, [&](int slot) {
        return std::find(newOrder.begin(), newOrder.end(), slot) == newOrder.end();
    });
    if (oldOrder != newOrder) dirty_.assign(1, region_);
    if (dirty_.size() > kMaxDirtyAreas) {
        PixelArea all{};
        for (const auto& a : dirty_) all = unite(all, a);
        dirty_.assign(1, all);
    }
}

void SignLayer::recompose(const PixelArea& area) {
    const int32_t width = region_.right - region_.left;
    auto* pixels = reinterpret_cast<uint32_t*>(bgra_.data());
    auto row = [&](int32_t windowY) { return pixels + static_cast<size_t>(windowY - region_.top) * static_cast<size_t>(width); };
    for (int32_t y = area.top; y < area.bottom; ++y)
        std::fill(row(y) + (area.left - region_.left), row(y) + (area.right - region_.left), kOpaqueBlack);
    // Members paint in the order they were added, so later ones cover earlier ones. Unchanged
    // members that touch the area are painted again too, because the black fill has just wiped
    // them.
    for (const Member& m : members_) {
        if (isEmpty(intersection(m.bounds, area))) continue;
        for (const PixelRect& r : m.dots->rects) {
            // Clipping to the area also keeps the writes inside bgra_, as dirty areas never reach
            // past the region.
            const PixelArea part = intersection(areaOf(r), area);
            if (isEmpty(part)) continue;
            const uint32_t value = kOpaqueBlack | r.rgb;
            for (int32_t y = part.top; y < part.bottom; ++y)
                std::fill(row(y) + (part.left - region_.left), row(y) + (part.right - region_.left), value);
        }
    }
    lastRecomposed_ += static_cast<uint64_t>(area.right - area.left) * static_cast<uint64_t>(area.bottom - area.top);
}

void SignLayer::present(BlockOutput& canvas) {
    if (!active_) return;
    active_ = false;
    lastRecomposed_ = 0;
    const int32_t width = region_.right - region_.left, height = region_.bottom - region_.top;
    if (image_ != 0 && pictureRegion_ != region_ &&
        (pictureRegion_.right - pictureRegion_.left != width || pictureRegion_.bottom - pictureRegion_.top != height)) {
        canvas.releasePixelImage(image_);
        image_ = 0;
    }
    if (image_ == 0) image_ = canvas.createPixelImage(width, height);
    if (image_ == 0) {
        // No picture after all: every kept block goes as a rectangle.
        for (const Member& m : members_) canvas.fillPixelRects(m.dots->rects, m.version);
        shown_.clear();
        return;
    }
    collectChanges();
    bgra_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const int rowBytes = width * 4;
    for (const PixelArea& area : dirty_) {
        recompose(area);
        const PixelArea inPicture{area.left - region_.left, area.top - region_.top, area.right - region_.left,
                                  area.bottom - region_.top};
        canvas.updatePixelImage(image_, inPicture, bgra_, rowBytes);
    }
    pictureRegion_ = region_;
    shown_ = members_;
    // An empty picture is the black the canvas already shows.
    if (!members_.empty()) canvas.copyPixelImage(image_, region_.left, region_.top, region_);
    drawOutside(canvas);
}

void SignLayer::drawOutside(BlockOutput& canvas) {
    // One call per item, named by its version, so that an output that
    // compares frames sees which item changed.
    outside_.clear();
    std::vector<std::pair<size_t, uint64_t>> ends;  // end of each item's part, its version
    for (const Member& m : members_) {
        if (contains(region_, m.bounds)) continue;
        for (const PixelRect& r : m.dots->rects) appendOutside(r, region_, outside_);
        ends.emplace_back(outside_.size(), m.version);
    }
    size_t begin = 0;
    for (const auto& [end, version] : ends) {
        if (end > begin) canvas.fillPixelRects(std::span<const PixelRect>(outside_).subspan(begin, end - begin), version);
        begin = end;
    }
}

void SignLayer::release(BlockOutput& canvas) {
    if (image_ != 0) canvas.releasePixelImage(image_);
    image_ = 0;
    shown_.clear();
    bgra_.clear();
}

}  // namespace signdesk::render
