/*
 * Records a frame's drawing calls as ops, finds what differs from the frame before and repaints
 * just that part of the target. begin() sets the last frame's ops aside, the drawing calls append
 * new ones, and seal() gives each op its hash and, for points, its bounds. damage() compares both
 * lists by hash and returns the areas to repaint; replay() then sends the ops touching one area to
 * the target. A run of points stays open until something seals it, so damage() must come before
 * replay(). Pixel image updates bypass the list and reach damage() through updated_ and changed_.
 */
#include "signdesk/render/frame_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "signdesk/render/pixel_blocks.h"

namespace signdesk::render {
namespace {

// Half the int32_t range on each side, so that right - left still fits: 1073741823 + 1073741824 =
// 2147483647.
constexpr PixelArea kEverywhere{std::numeric_limits<int32_t>::min() / 2, std::numeric_limits<int32_t>::min() / 2,
                                std::numeric_limits<int32_t>::max() / 2, std::numeric_limits<int32_t>::max() / 2};

// FNV-1a over bytes.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void add(const T& v) {
        // Hashes the value's bytes as they lie in memory, so a type passed here must have no
        // padding, and 0.0f and -0.0f count as different.
        bytes(&v, sizeof v);
    }
};

// Clamped first because converting a float beyond the int32_t range is undefined; 1e9 still fits.
int32_t pixelFloor(float v) {
    return static_cast<int32_t>(std::floor(std::clamp(v, -1e9f, 1e9f)));
}
int32_t pixelCeil(float v) {
    return static_cast<int32_t>(std::ceil(std::clamp(v, -1e9f, 1e9f)));
}

// The pixels within `margin` of the points' bounding box.
PixelArea around(std::span<const PointF> points, PointF shift, float margin) {
    if (points.empty()) return {};
    float left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (const PointF& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Right and bottom are exclusive, hence the + 1. A point of size 3 at x = 10 has margin 2.5
    // and spans 7 to 14: floor(7.5) and ceil(12.5) + 1.
    return {pixelFloor(left + shift.x - margin), pixelFloor(top + shift.y - margin),
            pixelCeil(right + shift.x + margin) + 1, pixelCeil(bottom + shift.y + margin) + 1};
}

bool touches(const PixelArea& a, const PixelArea& b) { return !isEmpty(intersection(a, b)); }

int64_t areaOfArea(const PixelArea& a) {
    return isEmpty(a) ? 0 : int64_t{a.right - a.left} * int64_t{a.bottom - a.top};
}

}  // namespace

// After the swap the ops in before_ still hold indexes into points_, which is emptied here, and
// pointers to the callers' rects. Only their hash and bounds may be used from now on.
void FrameRecorder::begin(BlockOutput* targetBlocks) {
    targetBlocks_ = targetBlocks;
    std::swap(before_, ops_);
    ops_.clear();
    points_.clear();
    pointsOpen_ = false;
    changed_.clear();
    resetTranslation();
}

// Makes the next damage() return the whole window instead of comparing frames; that call also
// resets the flag.
void FrameRecorder::forget() { forgotten_ = true; }

// Appends an op with the state now in force. The reference holds only until the next add(), which
// may move the vector. An open run of points must be sealed before the call, since the flag that
// marks it is dropped here.
FrameRecorder::Op& FrameRecorder::add(Kind kind) {
    pointsOpen_ = false;
    Op& op = ops_.emplace_back();
    op.kind = kind;
    op.colour = color();
    op.shift = translation();
    op.stippleFactor = stippleFactor();
    op.stipplePattern = stipplePattern();
    op.size = kind == Kind::Points ? pointSize() : lineWidth();
    // Only the state a call draws with belongs to it.
    const bool coloured = kind != Kind::Clear && kind != Kind::Rects && kind != Kind::Picture;
    // State a kind does not draw with is set to a fixed value, so that a different colour left
    // behind by an earlier call does not make an unchanged Clear or Picture hash differently.
    if (!coloured) op.colour = {};
    if (!coloured || kind == Kind::Quad || kind == Kind::TexturedQuad) op.size = 0;
    if (kind != Kind::Line && kind != Kind::LineLoop) op.stippleFactor = 0, op.stipplePattern = 0;
    return op;
}

// Completes an op once its content is final. The hash leaves out first for points and loops, as it
// depends on how many points came earlier; the coordinates themselves are hashed instead, so equal
// runs match wherever they lie in points_.
void FrameRecorder::seal(Op& op) {
    if (op.kind == Kind::Points) op.bounds = around({points_.data() + op.first, op.count}, op.shift, op.size / 2 + 1);
    Hash h;
    h.add(op.kind);
    h.add(op.blend);
    h.add(op.colour);
    h.add(op.shift);
    h.add(op.size);
    if (op.kind == Kind::Line || op.kind == Kind::LineLoop) {
        h.add(op.stippleFactor);
        h.add(op.stipplePattern);
    }
    h.add(op.geometry);
    h.add(op.id);
    h.add(op.count);
    h.add(op.bounds);
    if (op.kind == Kind::Points || op.kind == Kind::LineLoop) h.bytes(points_.data() + op.first, op.count * sizeof(PointF));
    if (op.kind == Kind::Rects && op.first == 0) h.bytes(op.rects, op.count * sizeof(PixelRect));
    op.hash = h.value;
}

// Extends the open run while colour, size and translation stay the same and it holds fewer than
// kPointsPerCall points. The cap also limits damage: one changed point spoils the hash of its own
// run, not of all points in that state.
void FrameRecorder::point(float x, float y) {
    if (pointsOpen_) {
        Op& open = ops_.back();
        if (open.colour == color() && open.size == pointSize() && open.shift == translation() &&
            open.count < kPointsPerCall) {
            points_.push_back({x, y});
            ++open.count;
            return;
        }
        seal(open);
    }
    Op& op = add(Kind::Points);
    // Taken before the push below, so it is the index of this run's first point. The run stays
    // contiguous because any op added in between closes it.
    op.first = static_cast<uint32_t>(points_.size());
    op.count = 1;
    points_.push_back({x, y});
    pointsOpen_ = true;
}

void FrameRecorder::line(PointF from, PointF to) {
    // add() merely drops the open flag; without sealing here the run would have no computed bounds
    // or hash, and damage() and replay() could not place it.
    if (pointsOpen_) seal(ops_.back());
    Op& op = add(Kind::Line);
    op.geometry[0] = from.x, op.geometry[1] = from.y, op.geometry[2] = to.x, op.geometry[3] = to.y;
    const PointF ends[] = {from, to};
    op.bounds = around(ends, translation(), lineWidth() / 2 + 2);
    seal(op);
}

void FrameRecorder::lineLoop(std::span<const PointF> corners) {
    if (pointsOpen_) seal(ops_.back());
    Op& op = add(Kind::LineLoop);
    op.first = static_cast<uint32_t>(points_.size());
    op.count = static_cast<uint32_t>(corners.size());
    // The corners are copied, as the caller's span need not outlive this call.
    points_.insert(points_.end(), corners.begin(), corners.end());
    op.bounds = around(corners, translation(), lineWidth() / 2 + 2);
    seal(op);
}

void FrameRecorder::fillQuad(const std::array<PointF, 4>& corners) {
    if (pointsOpen_) seal(ops_.back());
    Op& op = add(Kind::Quad);
    for (size_t i = 0; i < 4; ++i) op.geometry[2 * i] = corners[i].x, op.geometry[2 * i + 1] = corners[i].y;
    op.bounds = around(corners, translation(), 1);
    seal(op);
}

void FrameRecorder::texturedQuad(TextureId texture, float left, float top, float right, float bottom, bool blend) {
    if (pointsOpen_) seal(ops_.back());
    Op& op = add(Kind::TexturedQuad);
    op.id = texture;
    op.blend = blend;
    op.geometry[0] = left, op.geometry[1] = top, op.geometry[2] = right, op.geometry[3] = bottom;
    // Two opposite corners are enough, since around() takes minima and maxima; swapped edges give
    // the same box.
    const PointF corners[] = {{left, top}, {right, bottom}};
    op.bounds = around(corners, translation(), 1);
    seal(op);
}

void FrameRecorder::clear() {
    if (pointsOpen_) seal(ops_.back());
    Op& op = add(Kind::Clear);
    // Touches every area replayed, and where a clear appears or vanishes between frames the whole
    // window is damaged.
    op.bounds = kEverywhere;
    seal(op);
}

// Keeps a pointer to the rects, not a copy: they must stay in place and unchanged until the last
// replay() of this frame. A non-zero identity must change whenever the rects do, or damage() sees
// no difference; FrameDots passes a new version each time it captures.
void FrameRecorder::fillPixelRects(std::span<const PixelRect> rects, uint64_t identity) {
    if (rects.empty()) return;
    if (pointsOpen_) seal(ops_.back());
    Op& op = add(Kind::Rects);
    op.rects = rects.data();
    op.count = static_cast<uint32_t>(rects.size());
    for (const PixelRect& r : rects) op.bounds = unite(op.bounds, areaOf(r));
    // Named content is hashed by its name, other content byte by byte.
    op.first = identity == 0 ? 0 : 1;
    // The identity travels in geometry as raw bits, so seal() hashes it along with the other
    // fields.
    std::memcpy(op.geometry, &identity, sizeof identity);
    seal(op);
}

// Goes to the target at once instead of being recorded; the area, in image pixels, waits until the
// image is copied to the window.
void FrameRecorder::updatePixelImage(PixelImageId image, const PixelArea& area, std::span<const uint8_t> bgra,
                                     int rowBytes) {
    if (!targetBlocks_) return;
    targetBlocks_->updatePixelImage(image, area, bgra, rowBytes);
    updated_[image].push_back(area);
}

void FrameRecorder::copyPixelImage(PixelImageId image, int left, int top, const PixelArea& windowPart) {
    if (!targetBlocks_ || image == 0) return;
    if (pointsOpen_) seal(ops_.back());
    Op& op = add(Kind::Picture);
    op.id = image;
    op.geometry[0] = static_cast<float>(left), op.geometry[1] = static_cast<float>(top);
    op.bounds = windowPart;
    seal(op);
    // What changed in the picture changes the window where it lands.
    auto updates = updated_.find(image);
    if (updates == updated_.end()) return;
    for (const PixelArea& a : updates->second) {
        // From image to window pixels: an update of {5, 5, 8, 8} in an image copied to 100, 50
        // becomes {105, 55, 108, 58}, cut to the part shown.
        const PixelArea inWindow = intersection({a.left + left, a.top + top, a.right + left, a.bottom + top}, windowPart);
        if (!isEmpty(inWindow)) changed_.push_back(inWindow);
    }
    updated_.erase(updates);
}

void FrameRecorder::releasePixelImage(PixelImageId image) {
    // The id may be given to another image later, which must not inherit these updates.
    updated_.erase(image);
    if (targetBlocks_) targetBlocks_->releasePixelImage(image);
}

void FrameRecorder::merge(std::vector<PixelArea>& areas) {
    // Overlapping areas become one; then, while there are too many, the
    // pair whose union adds the fewest pixels.
    for (bool merged = true; merged;) {
        merged = false;
        // Each merge ends both loops and starts over: the erase shifts the indexes, and the grown
        // area may now overlap one already passed.
        for (size_t i = 0; i < areas.size() && !merged; ++i)
            for (size_t j = i + 1; j < areas.size() && !merged; ++j)
                if (touches(areas[i], areas[j])) {
                    areas[i] = unite(areas[i], areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    // Comparing all pairs again after each merge would be costly for so many areas, so one box
    // around them takes their place.
    if (areas.size() > 8 * kMaxAreas) {
        PixelArea all{};
        for (const PixelArea& a : areas) all = unite(all, a);
        areas.assign(1, all);
        return;
    }
    while (areas.size() > kMaxAreas) {
        size_t bestI = 0, bestJ = 1;
        int64_t bestCost = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                // Pixels repainted without need: {0, 0, 10, 10} and {12, 0, 22, 10} unite to 220
                // pixels, 20 more than their sum of 200.
                const int64_t cost = areaOfArea(unite(areas[i], areas[j])) - areaOfArea(areas[i]) - areaOfArea(areas[j]);
                if (cost < bestCost) bestCost = cost, bestI = i, bestJ = j;
            }
        areas[bestI] = unite(areas[bestI], areas[bestJ]);
        // bestJ is greater than bestI, so the erase leaves the united area where it is.
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestJ));
        // The union may overlap further areas; the nested call joins those and goes on until the
        // limit is met.
        merge(areas);
    }
}

// Returns areas clipped to the window that do not overlap, or none if nothing changed.
std::vector<PixelArea> FrameRecorder::damage(const PixelArea& window) {
    if (pointsOpen_) {
        seal(ops_.back());
        pointsOpen_ = false;
    }
    std::vector<PixelArea> areas;
    auto note = [&](const PixelArea& a) {
        const PixelArea inside = intersection(a, window);
        if (!isEmpty(inside)) areas.push_back(inside);
    };
    if (forgotten_) {
        forgotten_ = false;
        note(window);
        return areas;
    }
    for (const PixelArea& a : changed_) note(a);
    // The calls both frames begin and end with alike are left out; of the
    // rest, those found in one frame and not the other changed.
    size_t head = 0;
    while (head < ops_.size() && head < before_.size() && ops_[head].hash == before_[head].hash) ++head;
    size_t tail = 0;
    // Subtracting head keeps a call from being counted in both the head and the tail when one
    // frame is short.
    while (tail < ops_.size() - head && tail < before_.size() - head &&
           ops_[ops_.size() - 1 - tail].hash == before_[before_.size() - 1 - tail].hash)
        ++tail;
    std::unordered_map<uint64_t, int64_t> balance;
    // Counts rather than presence, so repeats are handled: a hash found twice before and once now
    // leaves 1, and one old area is noted. For A B C becoming A X C, only B and X get here; B's
    // area must be erased and X's drawn.
    for (size_t i = head; i < before_.size() - tail; ++i) ++balance[before_[i].hash];
    for (size_t i = head; i < ops_.size() - tail; ++i) --balance[ops_[i].hash];
    for (size_t i = head; i < before_.size() - tail; ++i) {
        auto& b = balance[before_[i].hash];
        if (b > 0) note(before_[i].bounds), --b;
    }
    for (size_t i = head; i < ops_.size() - tail; ++i) {
        auto& b = balance[ops_[i].hash];
        if (b < 0) note(ops_[i].bounds), ++b;
    }
    merge(areas);
    return areas;
}

// Sends whole ops in recorded order, so the caller has to clip the target to the area if nothing
// outside may change. It leaves the ops as they are and can run once for each damaged area.
void FrameRecorder::replay(const PixelArea& area) {
    PointF shifted{};
    bool pushed = false;
    for (const Op& op : ops_) {
        if (!touches(op.bounds, area)) continue;
        // op.shift is the full translation at recording time, so the previous one is popped rather
        // than added to, and at most one is pushed at a time.
        if (op.shift != shifted) {
            if (pushed) target_.popTranslation();
            pushed = op.shift != PointF{};
            if (pushed) target_.pushTranslation(op.shift.x, op.shift.y);
            shifted = op.shift;
        }
        target_.setColor(op.colour);
        switch (op.kind) {
            case Kind::Points:
                target_.setPointSize(op.size);
                for (uint32_t i = 0; i < op.count; ++i) target_.point(points_[op.first + i].x, points_[op.first + i].y);
                break;
            case Kind::Line:
                target_.setLineWidth(op.size);
                target_.setLineStipple(op.stippleFactor, op.stipplePattern);
                target_.line({op.geometry[0], op.geometry[1]}, {op.geometry[2], op.geometry[3]});
                break;
            case Kind::LineLoop:
                target_.setLineWidth(op.size);
                target_.setLineStipple(op.stippleFactor, op.stipplePattern);
                target_.lineLoop({points_.data() + op.first, op.count});
                break;
            case Kind::Quad:
                target_.fillQuad({PointF{op.geometry[0], op.geometry[1]}, PointF{op.geometry[2], op.geometry[3]},
                                  PointF{op.geometry[4], op.geometry[5]}, PointF{op.geometry[6], op.geometry[7]}});
                break;
            case Kind::TexturedQuad:
                target_.texturedQuad(op.id, op.geometry[0], op.geometry[1], op.geometry[2], op.geometry[3], op.blend);
                break;
            case Kind::Clear: target_.clear(); break;
            case Kind::Rects:
                if (targetBlocks_) targetBlocks_->fillPixelRects({op.rects, op.count});
                break;
            case Kind::Picture:
                // Cut to the area here because GlCanvas switches its clip off while it copies an
                // image.
                if (targetBlocks_)
                    targetBlocks_->copyPixelImage(op.id, static_cast<int>(op.geometry[0]),
                                                  static_cast<int>(op.geometry[1]), intersection(op.bounds, area));
                break;
        }
    }
    if (pushed) target_.popTranslation();
    // The last line replayed may have left a stipple on.
    target_.disableLineStipple();
    target_.flush();
}

}  // namespace signdesk::render
