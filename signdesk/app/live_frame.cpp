#include "signdesk/app/live_frame.h"

#include <GL/glx.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "signdesk/app/draw_frame.h"
#include "signdesk/app/editor_callbacks.h"
#include "signdesk/link/frame_routine.h"
#include "signdesk/link/link_settings.h"

namespace signdesk::app {
namespace {

// Some servers honour the swap interval with a vertical blank of their own
// that is far slower than any display (Xvfb's comes about once a second).
// The first frames tell: when they come at less than half the target rate,
// the swaps are untied again and the pacer's sleep keeps the rate.
class SwapIntervalCheck {
public:
    explicit SwapIntervalCheck(int framesPerSecond) : framesPerSecond_(framesPerSecond) {}

    void frameDone() {
        if (done_) return;
        const auto now = std::chrono::steady_clock::now();
        // The first frame carries the start-up; measure from its end.
        if (frames_++ == 0) {
            since_ = now;
            return;
        }
        if (frames_ <= kMeasuredFrames) return;
        done_ = true;
        const double seconds = std::chrono::duration<double>(now - since_).count();
        if (seconds / kMeasuredFrames > 2.0 / framesPerSecond_) requestSwapInterval(0);
    }

private:
    static constexpr int kMeasuredFrames = 2;
    int framesPerSecond_;
    int frames_ = 0;
    bool done_ = false;
    std::chrono::steady_clock::time_point since_{};
};

// The routine lives as long as the process, like the App it draws.
link::FrameRoutine* routine = nullptr;

void runFrame() { routine->runFrame(); }

}  // namespace

void addLinkFrameRoutine(WindowCallbacks& callbacks, App& app) {
    CoreSession& session = *app.session;
    link::FrameRoutineSetup setup;
    setup.link = link::linkSettings(session.settings());
    setup.framesPerSecond = link::framesPerSecondSetting(session.paths().settings_file);
    // The restart starts the program as it was started: not with a DISPLAY
    // of a virtual X server that ends with this process.
    setup.restartArguments = link::processStartArguments();
    setup.restartEnvironment = link::processStartEnvironment();
    if (const char* stats = std::getenv(link::kFrameStatsVariable)) setup.statsFile = stats;
    setup.interaction = editorInteractionInProgress;

    link::FrameSteps steps{[] { drawFrameBackground(runningApp()); }, [] { drawFrameForeground(runningApp()); }};
    requestSwapInterval(setup.framesPerSecond);
    if (setup.framesPerSecond > 0) {
        auto check = std::make_shared<SwapIntervalCheck>(setup.framesPerSecond);
        steps.drawForeground = [draw = std::move(steps.drawForeground), check] {
            draw();
            check->frameDone();
        };
    }
    routine = new link::FrameRoutine(std::move(steps), session.interpreter(), std::move(setup));
    callbacks.frame = runFrame;
}

void requestSwapInterval(int framesPerSecond) {
    const int interval = framesPerSecond > 0 ? 1 : 0;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    // Only through an extension the server names: a call the driver does
    // not know would end the program with an X error.
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    auto offers = [&](const char* name) { return extensions && std::strstr(extensions, name) != nullptr; };
    auto lookUp = [](const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); };
    if (offers("GLX_EXT_swap_control")) {
        using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
        if (auto set = reinterpret_cast<SwapIntervalExt>(lookUp("glXSwapIntervalEXT"))) set(display, drawable, interval);
    } else if (offers("GLX_MESA_swap_control")) {
        using SwapIntervalMesa = int (*)(unsigned int);
        if (auto set = reinterpret_cast<SwapIntervalMesa>(lookUp("glXSwapIntervalMESA")))
            set(static_cast<unsigned int>(interval));
    }
}

}  // namespace signdesk::app
