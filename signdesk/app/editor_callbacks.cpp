/*
 * Connects the toolkit's pointer, key and timer callbacks to the one editor of the process. Each
 * input handler passes its event to the editor and then calls afterInput, which refreshes the
 * panels and the App's frame inputs and asks for a redraw; the drawing code reads those inputs
 * later. The callbacks reach the editor through a file-wide pointer, which addEditorCallbacks sets
 * before it arms the timer or hands out the handlers.
 */
#include "signdesk/app/editor_callbacks.h"

#include <GL/freeglut.h>

#include <chrono>
#include <memory>
#include <string>

#include "signdesk/app/glut_window_port.h"
#include "signdesk/app/redraw.h"
#include "signdesk/app/window_close.h"
#include "signdesk/editor/frame_overlay.h"
#include "signdesk/editor/panels.h"

namespace signdesk::app {
namespace {

// The order matters: the editor is built on the port and the storage, the overlay on the editor,
// and members are destroyed in reverse. The object stays on the heap, so the port keeps its
// address.
struct EditorParts {
    GlutWindowPort port;
    std::unique_ptr<editor::SessionStorage> storage;
    std::unique_ptr<editor::Editor> editor;
    std::unique_ptr<editor::FrameOverlay> overlay;
};
// The toolkit's callbacks carry no context: the one editor of the process.
EditorParts* parts = nullptr;

// What the next frame shows of the editor follows every input.
void afterInput() {
    App& app = runningApp();
    editor::prepareSelectedPanels(app.session->model());
    app.inputs = parts->editor->frameInputs();
    requestRedraw();
}

void onMouse(int button, int state, int x, int y) {
    parts->editor->mouse(button, state, x, y);
    afterInput();
}
void onDrag(int x, int y) {
    parts->editor->drag(x, y);
    afterInput();
}
void onHover(int x, int y) {
    parts->editor->hover(x, y);
    afterInput();
}
void onKey(unsigned char key, int x, int y) {
    parts->editor->key(key, x, y);
    afterInput();
}
void onSpecialKey(int key, int x, int y) {
    parts->editor->specialKey(key, x, y, (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0);
    afterInput();
}

// The editor's clock: the recovery copy's interval and the window
// manager's close requests, looked at a few times a second.
constexpr unsigned int kTimerMilliseconds = 200;

void onTimer(int) {
    if (takeWindowManagerClose()) {
        parts->editor->requestClose();
        afterInput();
    }
    // A copy taken before tick, which may change the text; only a difference asks for a redraw, so
    // an idle editor causes no frames.
    const std::string status = parts->editor->state().status.text;
    parts->editor->tick(std::chrono::steady_clock::now());
    if (parts->editor->state().status.text != status) requestRedraw();
    // A GLUT timer fires once, so each run arms the next.
    glutTimerFunc(kTimerMilliseconds, onTimer, 0);
}

}  // namespace

void keepEditorWork() {
    if (parts && parts->editor) parts->editor->keepUnsavedWork();
}

void addEditorCallbacks(App& app, WindowCallbacks& callbacks) {
    auto created = std::make_unique<EditorParts>();
    created->storage = std::make_unique<editor::SessionStorage>(*app.session);
    created->editor =
        std::make_unique<editor::Editor>(app.session->model(), created->port, *created->storage, app.session->window());
    created->overlay = std::make_unique<editor::FrameOverlay>(*created->editor, app.uiText.get());
    app.kit->overlay = created->overlay.get();
    // Offered before the frame inputs are taken, so they already reflect the offer.
    created->editor->offerRecovery();
    editor::prepareSelectedPanels(app.session->model());
    app.inputs = created->editor->frameInputs();
    parts = created.release();
    catchWindowManagerClose();
    glutTimerFunc(kTimerMilliseconds, onTimer, 0);
    callbacks.mouse = onMouse;
    callbacks.motion = onDrag;
    callbacks.passiveMotion = onHover;
    callbacks.keyboard = onKey;
    callbacks.specialKey = onSpecialKey;
}

bool editorInteractionInProgress() { return parts && parts->editor && parts->editor->interactionInProgress(); }

}  // namespace signdesk::app
