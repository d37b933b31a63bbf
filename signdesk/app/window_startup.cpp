#include "signdesk/app/window_startup.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/profile.h"
#include "platform/shared_library.h"
#include "signdesk/app/bounded_output.h"
#include "signdesk/app/status_notes.h"
#include "signdesk/app/virtual_display.h"

namespace signdesk::app {
namespace {

constexpr int kDefaultScreenshotSeconds = 5;

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// No caption and no border: the Motif window-manager hints with no decorations.
void removeDecorations() {
    // Display and drawable come from the current GL context, so the window must exist already;
    // without one the border simply stays.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    // Xlib reads format-32 property data as an array of long, even where long has 64 bits, so the
    // five members are all long-sized and match the count of 5 below.
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } hints{2, 0, 0, 0, 0};
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, drawable, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
    XFlush(display);
}

// The connection that found the display reachable. It stays open until
// the toolkit has its own: an X server whose last client goes resets (or
// ends, with -terminate), and a connection attempted during the reset is
// refused, so closing the probe right before glutInit made a start on a
// freshly started server fail now and then with "failed to open display".
Display* probe = nullptr;

bool displayReachable() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    probe = XOpenDisplay(name);
    return probe != nullptr;
}

void closeProbe() {
    if (probe) XCloseDisplay(probe);
    probe = nullptr;
}

// Without a display: a virtual X server of our own, with screenshots unless
// a single snapshot is asked for. False when none could be started.
bool ensureDisplay(const WindowGeometry& geometry, const Paths& paths, ScreenOutput& output) {
    if (displayReachable()) return true;
    std::string error;
    // The window ends up one pixel higher than the geometry, so the screen needs spare rows: a 256
    // by 96 window becomes 97 high on a screen of 106.
    VirtualDisplay* virtualDisplay = VirtualDisplay::start(geometry.width, geometry.height + 10, &error);
    if (!virtualDisplay) {
        std::fprintf(stderr, "signdesk: no display and no virtual one: %s\n", error.c_str());
        return false;
    }
    // Must happen before glutInit(), which connects to the display named here. Overwriting is
    // needed because DISPLAY may be set but unreachable.
    setenv("DISPLAY", virtualDisplay->name().c_str(), 1);
    if (output.snapshot.empty()) {
        if (output.screenshot.empty()) output.screenshot = paths.program_directory + "screenshot.png";
        // A path or interval that was given is kept, including an interval of 0.
        if (output.screenshotSeconds < 0) output.screenshotSeconds = kDefaultScreenshotSeconds;
        std::printf("signdesk: no display; running on virtual display %s, a screenshot every %d s in %s\n",
                    virtualDisplay->name().c_str(), output.screenshotSeconds, output.screenshot.c_str());
        std::fflush(stdout);
    }
    return true;
}

void createWindow(const WindowGeometry& geometry, char* programName) {
    char* glutArgv[] = {programName, nullptr};
    int glutArgc = 1;
    glutInit(&glutArgc, glutArgv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(geometry.width, geometry.height);
    glutCreateWindow("signdesk");
    closeProbe();  // the toolkit's connection holds the server now
    removeDecorations();
    render::GlCanvas::setUpState();
}

// The font files found at start-up, in the renderer's order: each is the
// path that ends with the font's own place below a program directory.
std::array<std::string, render::kBitmapFontCount> bitmapFontPaths(const Paths& paths) {
    std::array<std::string, render::kBitmapFontCount> files;
    for (const render::BitmapFontLayout& layout : render::bitmapFontLayouts())
        for (const std::string& found : paths.font_files)
            if (found.ends_with(layout.relativePath)) files[static_cast<size_t>(layout.font)] = found;
    return files;
}

}  // namespace

WindowStart startWindow(const Options& options, char* programName) {
    // From here on nothing the program writes can hold up or end the window.
    installBoundedOutput();
    const ProgramDirectory directory = chooseProgramDirectory(options.home);
    StartFindings found;
    found.program_directory = directory.path;
    std::string made;
    if (!prepareProgramDirectory(directory, &found.first_start, &made)) {
        std::fprintf(stderr, "signdesk: %s\n", made.c_str());
        return {nullptr, 1};
    }
    auto app = std::make_unique<App>();
    app->session = std::make_unique<CoreSession>(directory);
    CoreSession& session = *app->session;

    // The picture plug-in converts the logo now and the program file's
    // pictures below; it is not needed after start-up.
    platform::SharedLibrary photomill(session.paths().plugin);
    using JpgToBmpFn = int (*)(const char*, const char*);
    const auto jpgToBmp = photomill.loaded() ? photomill.function<JpgToBmpFn>("JpgToBmp") : nullptr;
    if (jpgToBmp) jpgToBmp(session.paths().logo_source.c_str(), session.paths().logo_bitmap.c_str());
    session.readConfiguration();
    if (options.windowAt) session.placeWindow(options.windowAt->x, options.windowAt->y);
    const WindowGeometry& geometry = session.window();

    ScreenOutput& output = app->output;
    output.snapshot = options.snapshot;
    output.screenshot = options.screenshot;
    output.screenshotSeconds = options.screenshotSeconds;
    if (!ensureDisplay(geometry, session.paths(), output)) return {nullptr, 1};
    if (output.screenshotSeconds < 0) output.screenshotSeconds = output.screenshot.empty() ? 0 : kDefaultScreenshotSeconds;

    createWindow(geometry, programName);

    // The outline faces: a setting names the file, else fontconfig's choice.
    const std::string configuredFont = platform::profileString(session.paths().settings_file, "UIFONT", "FILE", "");
    const auto font = render::chooseUiFont(configuredFont);
    std::string error;
    app->faces = render::UiFaces::open(font.file, font.faceIndex, &error);
    if (!app->faces) {
        std::fprintf(stderr, "signdesk: no usable font for the editor: %s\n", error.c_str());
        std::fprintf(stderr, "signdesk: install fonts-wqy-zenhei or name a font file in %s ([UIFONT] FILE=...)\n",
                     session.paths().settings_file.c_str());
        return {nullptr, 1};
    }
    app->uiText = std::make_unique<render::UiTextPainter>(*app->faces);

    // The start layout, the program file and its pictures, the saved layout;
    // the glyph caches start empty.
    session.prepareModel();
    session.loadProgramFile();
    session.registerPictures([&](const std::string& source, const std::string& bitmap) {
        const int result = jpgToBmp ? jpgToBmp(source.c_str(), bitmap.c_str()) : 0;
        if (result != 0 || !readableFile(bitmap)) found.pictures_not_converted.push_back(fileName(source));
    });
    found.picture_plugin_missing = !jpgToBmp;
    photomill = platform::SharedLibrary();
    found.replay = session.replay();
    found.paths = &session.paths();
    found.settings = &session.settings();
    app->notes = std::make_unique<StatusNotes>(startNotes(found));
    app->fontFiles = std::make_unique<render::BitmapFontFiles>(bitmapFontPaths(session.paths()));
    app->bitmapText = std::make_unique<render::BitmapTextPainter>(*app->fontFiles);
    app->kit = std::make_unique<render::RenderKit>(render::RenderKit{*app->bitmapText, app->uiText.get()});
    app->kit->notes = &app->notes->lines();

    // Final size and place.
    glutReshapeWindow(geometry.width, geometry.height + 1);
    glutReshapeWindow(geometry.width, geometry.height + 1);
    glutPositionWindow(geometry.origin_x, geometry.origin_y);
    return {std::move(app), 0};
}

}  // namespace signdesk::app
