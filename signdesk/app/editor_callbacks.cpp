#include "signdesk/app/editor_callbacks.h"

#include <GL/freeglut.h>

#include <memory>

#include "signdesk/app/glut_window_port.h"
#include "signdesk/app/redraw.h"
#include "signdesk/editor/frame_overlay.h"
#include "signdesk/editor/panels.h"

namespace signdesk::app {
namespace {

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

}  // namespace

void addEditorCallbacks(App& app, WindowCallbacks& callbacks) {
    auto created = std::make_unique<EditorParts>();
    created->storage = std::make_unique<editor::SessionStorage>(*app.session);
    created->editor =
        std::make_unique<editor::Editor>(app.session->model(), created->port, *created->storage, app.session->window());
    created->overlay = std::make_unique<editor::FrameOverlay>(*created->editor, app.uiText.get());
    app.kit->overlay = created->overlay.get();
    editor::prepareSelectedPanels(app.session->model());
    app.inputs = created->editor->frameInputs();
    parts = created.release();
    callbacks.mouse = onMouse;
    callbacks.motion = onDrag;
    callbacks.passiveMotion = onHover;
    callbacks.keyboard = onKey;
    callbacks.specialKey = onSpecialKey;
}

bool editorInteractionInProgress() { return parts && parts->editor && parts->editor->interactionInProgress(); }

}  // namespace signdesk::app
