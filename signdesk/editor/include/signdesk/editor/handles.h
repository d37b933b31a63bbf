#pragma once
// Resize handles: which edge or corner of a rectangle the pointer is near,
// and the cursor shape that goes with it.
#include <optional>

#include "signdesk/editor/window_port.h"

namespace signdesk::editor {

// 0 none; 1 top-left, 2 left, 3 bottom-left, 4 bottom, 5 bottom-right,
// 6 right, 7 top-right, 8 top.
enum Handle : int {
    kNoHandle = 0,
    kTopLeft = 1,
    kLeft = 2,
    kBottomLeft = 3,
    kBottom = 4,
    kBottomRight = 5,
    kRight = 6,
    kTopRight = 7,
    kTop = 8,
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct HandleClass {
    Handle handle = kNoHandle;
    // The cursor to show; nothing when the current cursor stays (inside the
    // rectangle while the rubber band is drawn).
    std::optional<PointerShape> cursor;
};

// The handle under (x, y) in a band of 5 pixels around `r`.
HandleClass classifyHandle(int x, int y, const Rect& r, bool rubberBandActive);

PointerShape cursorForHandle(Handle handle);

}  // namespace signdesk::editor
