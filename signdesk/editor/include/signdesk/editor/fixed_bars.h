#pragma once
// The editor's fixed button bars along the top of the window: the canvas
// bar (delete), the file bar (save, close), the alignment bar and the cell
// bar (merge, split). Each bar has room for 10 buttons; only some are used.
#include <array>
#include <cstdint>

#include "signdesk/model.h"

namespace signdesk::editor {

inline constexpr int kBarButtons = 10;
// A bar's hovered index when the pointer is over none of its buttons.
inline constexpr int kNoHover = -1;
// The pressed and hovered index a bar gets back when an item takes the focus.
inline constexpr int kBarCleared = 12;

struct ButtonBar {
    std::array<menu_unit, kBarButtons> buttons{};
    std::array<bool, kBarButtons> used{};
    int pressed = kNoButton;
    bool pressedFlag = false;
    int hovered = kNoButton;

    // The first used button whose bar hit box holds (x, y); -1 when none.
    int hit(int x, int y, int dotScale) const;
    // The alignment bar's hover rule: X < x < X + width * scale, Y - 15 < y < Y + 15.
    int hitNear(int x, int y, int dotScale) const;
    void clearPressed() {
        pressed = kNoButton;
        pressedFlag = false;
    }
};

// Button indices with a function.
namespace bar {
inline constexpr int kDelete = 2;     // canvas bar
inline constexpr int kSave = 2;       // file bar
inline constexpr int kClose = 7;      // file bar
inline constexpr int kMerge = 0;      // cell bar
inline constexpr int kSplit = 1;      // cell bar
}  // namespace bar

struct FixedBars {
    ButtonBar canvas;
    ButtonBar file;
    ButtonBar alignment;  // buttons 0..5 in the order of the alignment commands
    ButtonBar cell;
};

// The bars with their labels (GBK), places, sizes and colours; pressed and
// hovered indices cleared.
FixedBars makeFixedBars();

// The fixed bars' hit box: X - s < x < X + (width - 1) * s and
// Y - height * s < y < Y + (height / 4 + 2) * s (s: dot scale).
bool barButtonHit(const menu_unit& button, int x, int y, int dotScale);

}  // namespace signdesk::editor
