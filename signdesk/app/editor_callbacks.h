#pragma once
// The editor inside the window: created on the core session once the
// layout is loaded, its overlay in the render kit, and the toolkit's
// pointer and key callbacks forwarding to it.
#include "signdesk/editor/editor.h"
#include "signdesk/render/frame.h"
#include "signdesk/render/render_kit.h"
#include "signdesk/session.h"

namespace signdesk::app {

// Creates the editor, puts its overlay into `kit` and registers the mouse,
// motion, keyboard and special-key callbacks of the current window.
editor::Editor& startEditor(CoreSession& session, render::RenderKit& kit);

// Before a frame is composed: the panels' labels for this frame and the
// editor's pointer, selection and mode inputs.
void prepareEditorFrame(ScreenModel& model, render::FrameInputs& inputs);

}  // namespace signdesk::app
