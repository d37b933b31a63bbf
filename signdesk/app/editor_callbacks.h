#pragma once
// The editor inside the window: created on the App's session once the
// layout is loaded, its overlay in the render kit, and the toolkit's
// pointer and key callbacks forwarding to it.
#include "signdesk/app/app_state.h"
#include "signdesk/app/window_callbacks.h"

namespace signdesk::app {

// Creates the editor, puts its overlay into the App's render kit and adds
// the mouse, motion, keyboard and special-key handlers to `callbacks`.
// After each input the frame inputs and the panels' labels are brought up
// to date, so the frame routine only draws. A timer of its own writes the
// recovery copy while work is unsaved and hands the window manager's close
// to the editor; a recovery copy of an earlier run is offered at once.
void addEditorCallbacks(App& app, WindowCallbacks& callbacks);

// Writes the editor's unsaved work to the recovery copy (before the daily
// restart ends this instance).
void keepEditorWork();

// A press, drag, resize or rubber band of the window's editor is under way
// (false before the editor exists).
bool editorInteractionInProgress();

}  // namespace signdesk::app
