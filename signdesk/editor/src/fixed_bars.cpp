/*
 * Builds the editor's button bars from fixed positions, colours and labels, and tells which button
 * a point falls on. A button's index is both its slot in the bar and the number the hit tests
 * return, so callers compare results with the same constants used to place it. Placing a button
 * also sets its used flag, and the hit tests skip slots without it.
 */
#include "signdesk/editor/fixed_bars.h"
#include "signdesk/editor/status_line.h"

#include <string>

#include "platform/code_page.h"
#include "signdesk/text_metrics.h"

namespace signdesk::editor {
namespace {

struct BarButton {
    int index;
    const char* label;  // UTF-8 here, GBK in the record
    int x, y;
    float r, g, b;
};

void place(ButtonBar& bar, const BarButton& wanted) {
    menu_unit& button = bar.buttons[static_cast<size_t>(wanted.index)];
    button.x = wanted.x;
    button.y = wanted.y;
    button.width = 48;
    button.height = 15;
    button.fill_colour[0] = wanted.r;
    button.fill_colour[1] = wanted.g;
    button.fill_colour[2] = wanted.b;
    // A label that cannot be converted to GBK becomes empty, but the button is still placed and
    // can be hit.
    copyText(button.label, platform::utf8ToGbk(wanted.label).value_or(std::string()));
    bar.used[static_cast<size_t>(wanted.index)] = true;
}

// The narrower width has to be set after place, which writes 48.
void placeSmall(ButtonBar& bar, const BarButton& wanted) {
    place(bar, wanted);
    bar.buttons[static_cast<size_t>(wanted.index)].width = 32;
}

}  // namespace

// The area is uneven around y, reaching further up than down, and height / 4 is integer division.
// A 48 by 15 button at (1130, 90) with dotScale 2 takes x from 1129 to 1223 and y from 61 to 99.
bool barButtonHit(const menu_unit& button, int x, int y, int dotScale) {
    const int s = dotScale;
    return button.x - s < x && x < button.x + (button.width - 1) * s && button.y - button.height * s < y &&
           y < button.y + (button.height / 4 + 2) * s;
}

// Where areas overlap, the lowest index wins; -1 means no button.
int ButtonBar::hit(int x, int y, int dotScale) const {
    for (int i = 0; i < kBarButtons; ++i)
        if (used[static_cast<size_t>(i)] && barButtonHit(buttons[static_cast<size_t>(i)], x, y, dotScale)) return i;
    return -1;
}

// Only the width scales here; the height is a fixed 15 pixels either side of y. Alignment rows at
// 55 and 95 thus stay apart at any scale.
int ButtonBar::hitNear(int x, int y, int dotScale) const {
    for (int i = 0; i < kBarButtons; ++i) {
        if (!used[static_cast<size_t>(i)]) continue;
        const menu_unit& b = buttons[static_cast<size_t>(i)];
        if (b.x < x && x < b.x + b.width * dotScale && b.y - 15 < y && y < b.y + 15) return i;
    }
    return -1;
}

FixedBars makeFixedBars() {
    FixedBars bars;
    place(bars.canvas, {bar::kDelete, "删除所选", 1030, 90, 0.3f, 0.4f, 0.5f});
    place(bars.file, {bar::kSave, "保存数据", 1130, 90, 0.3f, 0.4f, 0.1f});
    place(bars.file, {bar::kClose, "关闭窗口", 1230, 90, 0.5f, 0.1f, 0.1f});
    constexpr BarButton kAlignment[] = {
        {0, "左对齐", 200, 55, 0.3f, 0.3f, 0.6f}, {1, "右对齐", 200, 95, 0.3f, 0.3f, 0.6f},
        {2, "上对齐", 265, 55, 0.3f, 0.3f, 0.6f}, {3, "下对齐", 265, 95, 0.3f, 0.3f, 0.6f},
        {4, "等长度", 330, 55, 0.3f, 0.3f, 0.6f}, {5, "等高度", 330, 95, 0.3f, 0.3f, 0.6f},
    };
    for (const BarButton& b : kAlignment) placeSmall(bars.alignment, b);
    // The cell buttons occupy the same spots as alignment buttons 0 and 1, so a point there can
    // hit both bars and the caller has to choose which one applies.
    placeSmall(bars.cell, {bar::kMerge, "合并", 200, 55, 0.3f, 0.3f, 0.6f});
    placeSmall(bars.cell, {bar::kSplit, "拆分", 200, 95, 0.3f, 0.3f, 0.6f});
    return bars;
}

// Indices 0 and 1 are reused with different meanings, so a hit must be read together with the
// prompt that built the bar.
ButtonBar makePromptBar(Prompt which) {
    ButtonBar bar;
    if (which == Prompt::Leaving) {
        place(bar, {prompt::kSave, "保存退出", 1330, 90, 0.3f, 0.4f, 0.1f});
        place(bar, {prompt::kDiscard, "放弃修改", 1430, 90, 0.5f, 0.1f, 0.1f});
        place(bar, {prompt::kStay, "继续编辑", 1530, 90, 0.3f, 0.3f, 0.6f});
    } else if (which == Prompt::Recovery) {
        place(bar, {prompt::kRestore, "恢复修改", 1330, 90, 0.3f, 0.4f, 0.1f});
        place(bar, {prompt::kThrowAway, "丢弃副本", 1430, 90, 0.5f, 0.1f, 0.1f});
    }
    return bar;
}

}  // namespace signdesk::editor
