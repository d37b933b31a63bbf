#include "window_mode.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"
#include "platform/shared_library.h"
#include "png_file.h"
#include "signdesk/render/bitmap_text.h"
#include "signdesk/render/frame.h"
#include "signdesk/render/gl_canvas.h"
#include "signdesk/render/ui_text.h"
#include "signdesk/session.h"
#include "virtual_display.h"

namespace signdesk::app {
namespace {

using render::BitmapFontFiles;
using render::BitmapTextPainter;
using render::GlCanvas;
using render::RenderKit;
using render::UiFaces;
using render::UiTextPainter;

constexpr int kDefaultScreenshotSeconds = 5;

struct WindowOptions {
    std::optional<std::string> home;
    std::string snapshot;          // --snapshot OUT.png: one frame, then exit
    std::string screenshot;        // --screenshot FILE: written every few seconds
    int screenshotSeconds = -1;    // --screenshot-every N (0 = never)
};

std::optional<WindowOptions> parseWindowOptions(int argc, char** argv) {
    WindowOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "signdesk: %s needs a value\n", argv[i]);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--home" || a == "--snapshot" || a == "--screenshot" || a == "--screenshot-every") {
            const char* v = value();
            if (!v) return std::nullopt;
            if (a == "--home") o.home = v;
            else if (a == "--snapshot") o.snapshot = v;
            else if (a == "--screenshot") o.screenshot = v;
            else {
                char* end = nullptr;
                const long seconds = std::strtol(v, &end, 10);
                if (end == v || *end != '\0' || seconds < 0 || seconds > 86400) {
                    std::fprintf(stderr, "signdesk: --screenshot-every wants seconds, not '%s'\n", v);
                    return std::nullopt;
                }
                o.screenshotSeconds = static_cast<int>(seconds);
            }
        } else if (a == "--width" || a == "--height") {
            ++i;  // sizes for the display-free entries; the window takes the settings
        } else {
            std::fprintf(stderr, "signdesk: unknown argument %s (see --help)\n", argv[i]);
            return std::nullopt;
        }
    }
    return o;
}

// Everything the callbacks work on; one per process, as the toolkit's
// callbacks carry no context.
struct Window {
    std::unique_ptr<CoreSession> session;
    std::unique_ptr<BitmapFontFiles> fontFiles;
    std::unique_ptr<BitmapTextPainter> bitmapText;
    std::unique_ptr<UiFaces> faces;
    std::unique_ptr<UiTextPainter> uiText;
    std::unique_ptr<RenderKit> kit;
    GlCanvas canvas;
    render::RenderCache cache;
    render::FrameInputs inputs;
    std::string snapshot;
    std::string screenshot;
    int screenshotSeconds = 0;
    std::chrono::steady_clock::time_point lastScreenshot{};
    bool announced = false;
    bool calibrated = false;
};
Window* window = nullptr;

bool saveBackBuffer(const std::string& path) {
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    if (width <= 0 || height <= 0) return false;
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
    return writePng(path, width, height, flipped);
}

void reshape(int width, int height) { GlCanvas::reshape(width, height); }

void frame() {
    Window& w = *window;
    if (!w.calibrated) {
        // Once the window is up: may same-colour point runs be drawn as quads?
        w.calibrated = true;
        const char* points = std::getenv("SIGNDESK_GL_POINTS");
        if (!(points && std::string_view(points) == "plain"))
            w.canvas.calibrate(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
        GlCanvas::reshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    }
    refreshDerivedFields(w.session->model());
    render::drawFrameBackground(w.canvas, *w.kit, w.session->model());
    render::drawFrameForeground(w.canvas, *w.kit, w.cache, w.session->model(), w.inputs);
    if (!w.snapshot.empty()) {
        const bool saved = saveBackBuffer(w.snapshot);
        if (!saved) std::fprintf(stderr, "signdesk: cannot write %s\n", w.snapshot.c_str());
        else
            std::printf("signdesk: wrote %s (dots drawn as %s)\n", w.snapshot.c_str(),
                        w.canvas.runMerging() ? "pixel runs" : "GL points");
        // Done: end here without running the GL driver's teardown (whose
        // process-lifetime allocations leak checkers report).
        std::fflush(nullptr);
        VirtualDisplay::stopStarted();
        std::_Exit(saved ? 0 : 1);
    }
    if (w.screenshotSeconds > 0 && !w.screenshot.empty()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - w.lastScreenshot >= std::chrono::seconds(w.screenshotSeconds)) {
            w.lastScreenshot = now;
            if (!saveBackBuffer(w.screenshot) && !w.announced) {
                std::fprintf(stderr, "signdesk: cannot write %s\n", w.screenshot.c_str());
                w.announced = true;
            }
        }
    }
    glutSwapBuffers();
}

// No caption and no border: the Motif window-manager hints with no decorations.
void removeDecorations() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } hints{2, 0, 0, 0, 0};
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, drawable, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
    XFlush(display);
}

bool displayReachable() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    Display* display = XOpenDisplay(name);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

std::string programDirectoryOf(const WindowOptions& o) {
    if (!o.home) return resolveProgramDirectory();
    std::string dir = *o.home;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

bool isWindowCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--snapshot" || a == "--screenshot" || a == "--screenshot-every") return true;
    }
    return false;
}

int runWindow(int argc, char** argv) {
    const auto options = parseWindowOptions(argc, argv);
    if (!options) return 2;
    auto state = std::make_unique<Window>();
    Window& w = *state;
    // Steps 1-5: program directory, paths, plug-in, settings, layout path.
    w.session = std::make_unique<CoreSession>(programDirectoryOf(*options));
    CoreSession& session = *w.session;
    platform::SharedLibrary photomill(session.paths().plugin);
    using JpgToBmpFn = int (*)(const char*, const char*);
    const auto jpgToBmp = photomill.loaded() ? photomill.function<JpgToBmpFn>("JpgToBmp") : nullptr;
    if (jpgToBmp) jpgToBmp(session.paths().logo_source.c_str(), session.paths().logo_bitmap.c_str());
    session.readConfiguration();
    const WindowGeometry& geometry = session.window();

    // Without a display: a virtual X server of our own, with screenshots.
    w.snapshot = options->snapshot;
    w.screenshot = options->screenshot;
    w.screenshotSeconds = options->screenshotSeconds;
    if (!displayReachable()) {
        std::string error;
        VirtualDisplay* virtualDisplay = VirtualDisplay::start(geometry.width, geometry.height + 10, &error);
        if (!virtualDisplay) {
            std::fprintf(stderr, "signdesk: no display and no virtual one: %s\n", error.c_str());
            return 1;
        }
        setenv("DISPLAY", virtualDisplay->name().c_str(), 1);
        if (w.snapshot.empty()) {
            if (w.screenshot.empty()) w.screenshot = session.paths().program_directory + "screenshot.png";
            if (w.screenshotSeconds < 0) w.screenshotSeconds = kDefaultScreenshotSeconds;
            std::printf("signdesk: no display; running on virtual display %s, a screenshot every %d s in %s\n",
                        virtualDisplay->name().c_str(), w.screenshotSeconds, w.screenshot.c_str());
            std::fflush(stdout);
        }
    }
    if (w.screenshotSeconds < 0) w.screenshotSeconds = w.screenshot.empty() ? 0 : kDefaultScreenshotSeconds;

    // Step 6: the window and its OpenGL state.
    std::vector<char*> glutArgs{argv[0], nullptr};
    int glutArgc = 1;
    glutInit(&glutArgc, glutArgs.data());
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(geometry.width, geometry.height);
    glutCreateWindow("signdesk");
    removeDecorations();
    GlCanvas::setUpState();

    // Step 7: the outline faces (a setting names the file, else fontconfig).
    const std::string configuredFont = platform::profileString(session.paths().settings_file, "UIFONT", "FILE", "");
    const auto font = render::chooseUiFont(configuredFont);
    std::string error;
    w.faces = UiFaces::open(font.file, font.faceIndex, &error);
    if (!w.faces) {
        std::fprintf(stderr, "signdesk: no usable font for the editor: %s\n", error.c_str());
        std::fprintf(stderr, "signdesk: install fonts-wqy-zenhei or name a font file in %s ([UIFONT] FILE=...)\n",
                     session.paths().settings_file.c_str());
        return 1;
    }
    w.uiText = std::make_unique<UiTextPainter>(*w.faces);

    // Steps 8-10: the start layout, the program file and its pictures, the
    // saved layout; the glyph cache starts empty.
    session.prepareModel();
    session.loadProgramFile();
    session.registerPictures([&](const std::string& source, const std::string& bitmap) {
        if (jpgToBmp) jpgToBmp(source.c_str(), bitmap.c_str());
    });
    photomill = platform::SharedLibrary();
    session.replay();
    w.fontFiles = std::make_unique<BitmapFontFiles>(session.paths().program_directory);
    w.bitmapText = std::make_unique<BitmapTextPainter>(*w.fontFiles);
    w.kit = std::make_unique<RenderKit>(RenderKit{*w.bitmapText, w.uiText.get()});

    // Step 11: final size and place, callbacks.
    glutReshapeWindow(geometry.width, geometry.height + 1);
    glutReshapeWindow(geometry.width, geometry.height + 1);
    glutPositionWindow(geometry.origin_x, geometry.origin_y);
    window = state.release();
    glutDisplayFunc(frame);
    glutReshapeFunc(reshape);
    glutIdleFunc(frame);
    glutMainLoop();
    return 0;
}

}  // namespace signdesk::app
