#include "signdesk/app/draw_frame.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "signdesk/app/png_file.h"
#include "signdesk/app/redraw.h"
#include "signdesk/derived_fields.h"
#include "signdesk/render/elements.h"
#include "signdesk/app/virtual_display.h"

namespace signdesk::app {
namespace {

bool saveBackBuffer(const std::string& path, std::string& error) {
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    if (width <= 0 || height <= 0) {
        error = "the window has no size";
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom up; the picture's top down.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + row * static_cast<size_t>(y),
                    pixels.data() + row * static_cast<size_t>(height - 1 - y), row);
    return writePng(path, width, height, flipped, &error);
}

// Once the window is up: may same-colour point runs be drawn as quads, and
// may painters' dots be kept between frames? SIGNDESK_GL_POINTS=plain draws
// every dot as a GL point, =runs paints every frame with runs as quads.
void calibrate(App& app) {
    app.calibrated = true;
    const char* points = std::getenv("SIGNDESK_GL_POINTS");
    const std::string_view mode = points ? points : "";
    if (mode != "plain") app.canvas.calibrate(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    if (mode == "runs") app.canvas.setBlockOutput(false);
    render::GlCanvas::reshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    app.presenter = std::make_unique<WindowPresenter>();
}

// SIGNDESK_DRAW_LOG=FILE: one line per presented frame with the window
// areas it brought up to date ("left top right bottom", ";" between them),
// for tests that watch what a running program draws.
void logPresented(std::span<const render::PixelArea> areas) {
    static std::FILE* log = [] {
        const char* path = std::getenv("SIGNDESK_DRAW_LOG");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    if (!log) return;
    const char* separator = "";
    for (const render::PixelArea& a : areas) {
        std::fprintf(log, "%s%d %d %d %d", separator, a.left, a.top, a.right, a.bottom);
        separator = "; ";
    }
    std::fputc('\n', log);
    std::fflush(log);
}

// Part copies need the back buffer to survive the swaps that whole frames
// still end in: so it does with Mesa's software rasteriser (the one whose
// point coverage the canvas's calibration recognises, run merging), not
// with every driver.
bool copiesParts(const App& app) { return app.presenter->copiesParts() && app.canvas.runMerging(); }

// Draws the recorded frame into the back buffer where it differs from the
// one before; returns those areas.
std::vector<render::PixelArea> drawChanges(App& app) {
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    const bool whole = takeWholeRedrawRequest();
    // Without part copies every frame ends in a swap, after which the back
    // buffer holds nothing known: draw it all.
    if (whole || !copiesParts(app)) app.recorder.forget();
    std::vector<render::PixelArea> areas = app.recorder.damage({0, 0, width, height});
    for (const render::PixelArea& area : areas) {
        app.canvas.setClip(area);
        app.recorder.replay(area);
    }
    app.canvas.clearClip();
    return areas;
}

[[noreturn]] void writeSnapshotAndExit(App& app) {
    std::string error;
    const bool saved = saveBackBuffer(app.output.snapshot, error);
    if (!saved) std::fprintf(stderr, "signdesk: cannot write %s: %s\n", app.output.snapshot.c_str(), error.c_str());
    else
        // With the picture itself on standard output, the note goes aside.
        std::fprintf(app.output.snapshot == "-" ? stderr : stdout, "signdesk: wrote %s (dots drawn as %s)\n",
                     app.output.snapshot == "-" ? "the picture to standard output" : app.output.snapshot.c_str(),
                    app.canvas.offersBlockOutput() ? "kept dots"
                    : app.canvas.runMerging() ? "pixel runs"
                                              : "GL points");
    // Done: end here without running the GL driver's teardown (whose
    // process-lifetime allocations leak checkers report).
    std::fflush(nullptr);
    VirtualDisplay::stopStarted();
    std::quick_exit(saved ? 0 : 1);  // at_quick_exit handlers write what output still waits
}

void writeScreenshotWhenDue(App& app) {
    ScreenOutput& output = app.output;
    if (output.screenshotSeconds <= 0 || output.screenshot.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - output.lastScreenshot < std::chrono::seconds(output.screenshotSeconds)) return;
    output.lastScreenshot = now;
    std::string error;
    if (!saveBackBuffer(output.screenshot, error) && !output.failureReported) {
        std::fprintf(stderr, "signdesk: cannot write %s: %s\n", output.screenshot.c_str(), error.c_str());
        output.failureReported = true;
    }
}

}  // namespace

void drawFrame(App& app) {
    drawFrameBackground(app);
    drawFrameForeground(app);
}

void drawFrameBackground(App& app) {
    if (!app.calibrated) calibrate(app);
    ScreenModel& model = app.session->model();
    refreshDerivedFields(model);
    app.recorder.begin(app.canvas.blockOutput());
    render::drawFrameBackground(app.recorder, *app.kit, app.cache, model);
}

void drawFrameForeground(App& app) {
    ScreenModel& model = app.session->model();
    // What happened since the back half (a card's reply) shows in this frame.
    refreshDerivedFields(model);
    // One clock reading for the frame, kept to tell when the next is due.
    app.shownTime = app.kit->clock();
    render::RenderKit kit = *app.kit;
    kit.clock = [now = app.shownTime] { return now; };
    render::drawFrameForeground(app.recorder, kit, app.cache, model, app.inputs, app.recorder.blocks());
    const std::vector<render::PixelArea> areas = drawChanges(app);
    // The back buffer holds the whole frame now (before a swap clears it).
    if (!app.output.snapshot.empty()) writeSnapshotAndExit(app);
    writeScreenshotWhenDue(app);
    if (areas.empty()) return;
    app.presenter->present(areas, glutGet(GLUT_WINDOW_HEIGHT), copiesParts(app));
    logPresented(areas);
}

bool frameDue(App& app) {
    if (takeRedrawRequest()) return true;
    const platform::LocalTime now = app.kit->clock();
    const platform::LocalTime& shown = app.shownTime;
    if (now.second == shown.second && now.minute == shown.minute && now.hour == shown.hour && now.day == shown.day)
        return false;
    return render::clockShownChanged(app.session->model(), shown, now);
}

}  // namespace signdesk::app
