#include "signdesk/app/window_callbacks.h"

#include <GL/freeglut.h>

#include "signdesk/app/draw_frame.h"
#include "signdesk/app/redraw.h"

namespace signdesk::app {
namespace {

App* running = nullptr;  // owned for the rest of the process once the loop starts

void drawOnly() { drawFrame(runningApp()); }

void reshapeCanvas(int width, int height) {
    render::GlCanvas::reshape(width, height);
    requestWholeRedraw();
}

// The toolkit asks for a display when the window's pixels were lost
// (exposed): the next frame period presents all of it.
void exposed() { requestWholeRedraw(); }

}  // namespace

// Valid only once runMainLoop() has set the pointer; before that it dereferences null.
App& runningApp() { return *running; }

WindowCallbacks defaultWindowCallbacks() {
    WindowCallbacks callbacks;
    callbacks.frame = drawOnly;
    callbacks.reshape = reshapeCanvas;
    return callbacks;
}

void runMainLoop(std::unique_ptr<App> app, const WindowCallbacks& callbacks) {
    running = app.release();
    glutDisplayFunc(exposed);
    glutReshapeFunc(callbacks.reshape);
    if (callbacks.keyboard) glutKeyboardFunc(callbacks.keyboard);
    if (callbacks.specialKey) glutSpecialFunc(callbacks.specialKey);
    if (callbacks.mouse) glutMouseFunc(callbacks.mouse);
    if (callbacks.passiveMotion) glutPassiveMotionFunc(callbacks.passiveMotion);
    if (callbacks.motion) glutMotionFunc(callbacks.motion);
    glutIdleFunc(callbacks.frame);
    glutMainLoop();
}

}  // namespace signdesk::app
