/*
 * Decides which resize handle of a box a point is on and which cursor shape goes with it.
 * classifyHandle() first rejects points more than 5 pixels outside the box, then tests corners and
 * edges in a fixed order with the left edge last, and takes the shape from cursorForHandle().
 */
#include "signdesk/editor/handles.h"

namespace signdesk::editor {

PointerShape cursorForHandle(Handle handle) {
    switch (handle) {
        case kTopLeft:
        case kBottomRight: return PointerShape::TopLeftCorner;
        case kBottomLeft:
        case kTopRight: return PointerShape::TopRightCorner;
        case kLeft: return PointerShape::RightSide;
        case kBottom:
        case kTop: return PointerShape::UpDown;
        case kRight: return PointerShape::LeftRight;
        case kNoHandle: break;
    }
    return PointerShape::Arrow;
}

HandleClass classifyHandle(int x, int y, const Rect& r, bool rubberBandActive) {
    constexpr int band = 5;
    const int left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    if (x < left - band || x > right + band || y < top - band || y > bottom + band)
        return {kNoHandle, PointerShape::Arrow};
    HandleClass result;
    // Order matters where bands overlap: in a box under 10 pixels wide the left corners win over
    // the right ones. For a box at (100, 100) of 50 by 50, (104, 104) is kTopLeft, (101, 104)
    // starts as that but ends as kLeft, and (104, 120) is no handle.
    if (x <= left + band && y >= bottom - band) result.handle = kBottomLeft;
    else if (x <= left + band && y <= top + band) result.handle = kTopLeft;
    else if (x >= right - band && y <= top + band) result.handle = kTopRight;
    else if (y >= bottom - band) result.handle = x >= right - band ? kBottomRight : kBottom;
    else if (x >= right - band) result.handle = kRight;
    else if (y <= top + band) result.handle = kTop;
    // The left edge is a narrower band than the others.
    if (x <= left + 2 && top + 2 < y && y < bottom - 2) result.handle = kLeft;
    if (result.handle != kNoHandle) result.cursor = cursorForHandle(result.handle);
    else if (!rubberBandActive) result.cursor = PointerShape::Arrow;
    return result;
}

}  // namespace signdesk::editor
