#pragma once
// The editor's part of every frame: the fixed bars, the alignment bar and
// the property panels, drawn at their places in the frame's stacking order.
#include "signdesk/editor/editor.h"
#include "signdesk/render/render_kit.h"

namespace signdesk::editor {

class FrameOverlay final : public render::EditorOverlay {
public:
    FrameOverlay(const Editor& editor, render::UiTextPainter* ui) : editor_(editor), ui_(ui) {}

    // The canvas bar while an item has the focus or is selected, the file
    // bar always, the cell bar in cell mode, the prompt's buttons while it
    // asks, and the status line.
    void drawFixedButtons(render::Canvas& canvas) override;
    void drawAlignmentButtons(render::Canvas& canvas) override;
    void drawElementPanel(render::Canvas& canvas, int index, bool focusedOnly) override;
    void drawTextPanel(render::Canvas& canvas, int index, bool focusedOnly) override;

private:
    void drawBar(render::Canvas& canvas, const ButtonBar& bar) const;
    void drawStatusLine(render::Canvas& canvas) const;

    const Editor& editor_;
    render::UiTextPainter* ui_;
};

}  // namespace signdesk::editor
