#include "signdesk/app/draw_frame.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "signdesk/app/png_file.h"
#include "signdesk/derived_fields.h"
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
}

[[noreturn]] void writeSnapshotAndExit(App& app) {
    std::string error;
    const bool saved = saveBackBuffer(app.output.snapshot, error);
    if (!saved) std::fprintf(stderr, "signdesk: cannot write %s: %s\n", app.output.snapshot.c_str(), error.c_str());
    else
        std::printf("signdesk: wrote %s (dots drawn as %s)\n", app.output.snapshot.c_str(),
                    app.canvas.blockOutput() ? "kept dots"
                    : app.canvas.runMerging() ? "pixel runs"
                                              : "GL points");
    // Done: end here without running the GL driver's teardown (whose
    // process-lifetime allocations leak checkers report).
    std::fflush(nullptr);
    VirtualDisplay::stopStarted();
    std::_Exit(saved ? 0 : 1);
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
    if (!app.calibrated) calibrate(app);
    ScreenModel& model = app.session->model();
    refreshDerivedFields(model);
    render::composeFrame(app.canvas, *app.kit, app.cache, model, app.inputs, app.canvas.blockOutput());
    if (!app.output.snapshot.empty()) writeSnapshotAndExit(app);
    writeScreenshotWhenDue(app);
    glutSwapBuffers();
}

void drawFrameBackground(App& app) {
    if (!app.calibrated) calibrate(app);
    ScreenModel& model = app.session->model();
    refreshDerivedFields(model);
    render::drawFrameBackground(app.canvas, *app.kit, app.cache, model);
}

void drawFrameForeground(App& app) {
    ScreenModel& model = app.session->model();
    // What happened since the back half (a card's reply) shows in this frame.
    refreshDerivedFields(model);
    render::drawFrameForeground(app.canvas, *app.kit, app.cache, model, app.inputs, app.canvas.blockOutput());
    if (!app.output.snapshot.empty()) writeSnapshotAndExit(app);
    writeScreenshotWhenDue(app);
    glutSwapBuffers();
}

}  // namespace signdesk::app
