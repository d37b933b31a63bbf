#include "live_frame.h"

#include <GL/glx.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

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

}  // namespace

std::unique_ptr<link::FrameRoutine> makeFrameRoutine(CoreSession& session, link::FrameSteps steps, int argc,
                                                     char** argv, std::vector<std::string> startEnvironment) {
    link::FrameRoutineSetup setup;
    setup.link = link::linkSettings(session.settings());
    setup.framesPerSecond = link::framesPerSecondSetting(session.paths().settings_file);
    setup.restartArguments.assign(argv, argv + argc);
    setup.restartEnvironment = std::move(startEnvironment);
    if (const char* stats = std::getenv(link::kFrameStatsVariable)) setup.statsFile = stats;
    requestSwapInterval(setup.framesPerSecond);
    if (setup.framesPerSecond > 0) {
        auto check = std::make_shared<SwapIntervalCheck>(setup.framesPerSecond);
        steps.drawForeground = [draw = std::move(steps.drawForeground), check] {
            draw();
            check->frameDone();
        };
    }
    return std::make_unique<link::FrameRoutine>(std::move(steps), session.interpreter(), std::move(setup));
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
