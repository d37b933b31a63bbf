#include "editor_callbacks.h"

#include <GL/freeglut.h>

#include <memory>

#include "glut_window_port.h"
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

void onMouse(int button, int state, int x, int y) { parts->editor->mouse(button, state, x, y); }
void onDrag(int x, int y) { parts->editor->drag(x, y); }
void onHover(int x, int y) { parts->editor->hover(x, y); }
void onKey(unsigned char key, int x, int y) { parts->editor->key(key, x, y); }
void onSpecialKey(int key, int x, int y) {
    parts->editor->specialKey(key, x, y, (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0);
}

}  // namespace

editor::Editor& startEditor(CoreSession& session, render::RenderKit& kit) {
    auto created = std::make_unique<EditorParts>();
    created->storage = std::make_unique<editor::SessionStorage>(session);
    created->editor = std::make_unique<editor::Editor>(session.model(), created->port, *created->storage, session.window());
    created->overlay = std::make_unique<editor::FrameOverlay>(*created->editor, kit.ui);
    kit.overlay = created->overlay.get();
    parts = created.release();
    glutMouseFunc(onMouse);
    glutMotionFunc(onDrag);
    glutPassiveMotionFunc(onHover);
    glutKeyboardFunc(onKey);
    glutSpecialFunc(onSpecialKey);
    return *parts->editor;
}

void prepareEditorFrame(ScreenModel& model, render::FrameInputs& inputs) {
    if (!parts) return;
    editor::prepareSelectedPanels(model);
    inputs = parts->editor->frameInputs();
}

}  // namespace signdesk::app
