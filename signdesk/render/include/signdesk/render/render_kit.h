#pragma once
// What the element, text and frame painters share: the text painters, the
// clock that data elements show, and the editor's panels drawn around
// selected items.
#include <functional>

#include "platform/clock.h"
#include "signdesk/render/bitmap_text.h"
#include "signdesk/render/sign_notes.h"
#include "signdesk/render/ui_text.h"

namespace signdesk::render {

// The parts of a frame that belong to the editor (buttons, property panels,
// descriptions). The frame calls them at their places in the stacking
// order; the default draws nothing.
class EditorOverlay {
public:
    virtual ~EditorOverlay() = default;
    // The fixed button bars (after the toolbox labels, before the canvas).
    virtual void drawFixedButtons(Canvas&) {}
    // The alignment bar, while a selection lies on the canvas (after the
    // selection readout, before the text items).
    virtual void drawAlignmentButtons(Canvas&) {}
    // Panel of an element / text drawn in its selected form; `focusedOnly`
    // is set when it is the focused item and not part of a selection (its
    // description and move buttons are drawn then).
    virtual void drawElementPanel(Canvas&, int /*index*/, bool /*focusedOnly*/) {}
    virtual void drawTextPanel(Canvas&, int /*index*/, bool /*focusedOnly*/) {}
};

struct RenderKit {
    BitmapTextPainter& text;
    UiTextPainter* ui = nullptr;  // editor texts are left out without it
    std::function<platform::LocalTime()> clock = platform::localTimeNow;
    EditorOverlay* overlay = nullptr;
    const SignNotes* notes = nullptr;  // the notes below the sign; none: only the help
};

}  // namespace signdesk::render
