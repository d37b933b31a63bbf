#pragma once
// Everything the window's callbacks work on. The windowing toolkit's
// callbacks carry no context, so the one App of the process is reached
// through runningApp() once start-up has made it.
#include <chrono>
#include <memory>
#include <string>

#include "signdesk/app/status_notes.h"
#include "signdesk/render/bitmap_text.h"
#include "signdesk/render/frame.h"
#include "signdesk/render/frame_recorder.h"
#include "signdesk/render/gl_canvas.h"
#include "signdesk/render/render_cache.h"
#include "signdesk/render/ui_text.h"
#include "signdesk/session.h"
#include "signdesk/app/window_present.h"

namespace signdesk::app {

// Pictures of the window written to files (--snapshot, --screenshot).
struct ScreenOutput {
    std::string snapshot;       // one frame, then the program ends
    std::string screenshot;     // written every `screenshotSeconds`
    int screenshotSeconds = 0;  // 0: never
    std::chrono::steady_clock::time_point lastScreenshot{};
    bool failureReported = false;
};

struct App {
    std::unique_ptr<CoreSession> session;  // paths, settings, model, interpreter, writer
    std::unique_ptr<render::BitmapFontFiles> fontFiles;
    std::unique_ptr<render::BitmapTextPainter> bitmapText;
    std::unique_ptr<render::UiFaces> faces;
    std::unique_ptr<render::UiTextPainter> uiText;
    std::unique_ptr<render::RenderKit> kit;  // the editor sets kit->overlay for its panels
    render::GlCanvas canvas;
    render::FrameRecorder recorder{canvas};  // each frame, compared with the last: only changes are drawn
    std::unique_ptr<WindowPresenter> presenter;  // made with the first frame
    platform::LocalTime shownTime{};             // the clock reading of the last frame drawn
    render::RenderCache cache;   // table cell corners and picture textures, by slot
    render::FrameInputs inputs;  // pointer and selection state the editor keeps for the frame
    std::unique_ptr<StatusNotes> notes;     // below the sign: start-up findings, the link's state
    ScreenOutput output;
    bool calibrated = false;     // the canvas has measured the renderer's point coverage
};

// The App of this process; only valid after startWindow() succeeded.
App& runningApp();

}  // namespace signdesk::app
