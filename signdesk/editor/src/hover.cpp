// Motion with no button held: hovered buttons of every bar and panel, the
// end of multi-select mode, and the resize handle with its cursor shape.
#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/editor.h"
#include "signdesk/editor/panels.h"

namespace signdesk::editor {

void Editor::hover(int x, int y) {
    state_.pointer.x = x;
    state_.pointer.y = y;
    // Multi-select mode lasts while F5 repeats; any plain motion ends it.
    state_.multiSelect = false;
    hoverPanels(model_, x, y);
    const int q = model_.dot_scale;
    FixedBars& bars = state_.bars;
    bars.alignment.hovered = bars.alignment.hitNear(x, y, q);
    bars.canvas.hovered = bars.canvas.hit(x, y, q);
    bars.file.hovered = bars.file.hit(x, y, q);
    bars.cell.hovered = bars.cell.hit(x, y, q);
    state_.promptBar.hovered = state_.promptBar.hit(x, y, q);
    classifyHandles(x, y);
}

}  // namespace signdesk::editor
