#include "signdesk/app/live_frame.h"

#include <GL/glx.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "signdesk/app/draw_frame.h"
#include "signdesk/app/editor_callbacks.h"
#include "signdesk/frame/frame_routine.h"
#include "signdesk/link/link_settings.h"

namespace signdesk::app {
namespace {

// Waits until the next frame period or until the X server has something
// for the toolkit (input, expose), whichever comes first.
void waitForPeriodOrInput(frame::FramePacer::Clock::duration delay) {
    Display* display = glXGetCurrentDisplay();
    if (display && XPending(display) > 0) return;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
    if (!display) {
        std::this_thread::sleep_for(delay);
        return;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(ms));
}

// In the program directory: the day of the last daily restart of any
// instance working on it.
constexpr const char* kRestartClaimFile = ".signdesk-restarted";

// The routine lives as long as the process, like the App it draws.
frame::FrameRoutine* routine = nullptr;

void runFrame() { routine->runFrame(); }

}  // namespace

void addLinkFrameRoutine(WindowCallbacks& callbacks, App& app) {
    CoreSession& session = *app.session;
    frame::FrameRoutineSetup setup;
    setup.link = link::linkSettings(session.settings());
    setup.framesPerSecond = frame::framesPerSecondSetting(session.paths().settings_file);
    // The restart starts the program as it was started: not with a DISPLAY
    // of a virtual X server that ends with this process.
    setup.restartArguments = frame::processStartArguments();
    setup.restartEnvironment = frame::processStartEnvironment();
    setup.restartClaimFile = session.paths().program_directory + kRestartClaimFile;
    if (const char* stats = std::getenv(frame::kFrameStatsVariable)) setup.statsFile = stats;
    setup.interaction = editorInteractionInProgress;
    setup.beforeRestart = keepEditorWork;

    setup.waiter = waitForPeriodOrInput;

    frame::FrameSteps steps{[] { drawFrameBackground(runningApp()); },
                            [] {
                                App& shown = runningApp();
                                // The link's state as of this frame's poll step.
                                if (shown.notes && routine) shown.notes->setLink(routine->link().status());
                                drawFrameForeground(shown);
                            },
                            [] { return frameDue(runningApp()); }};
    // The pacer keeps the rate, and frames are copied in parts: a swap tied
    // to the display's refresh would only hold them up (Xvfb's comes about
    // once a second).
    requestSwapInterval(0);
    routine = new frame::FrameRoutine(std::move(steps), session.interpreter(), std::move(setup));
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
