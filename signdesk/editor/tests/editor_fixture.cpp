/*
 * Builds an editor on a started model and turns simple gestures into the calls a window toolkit
 * would make. Each pointer helper first moves the fake desktop cursor, then sends the event, so
 * the editor finds both in agreement. The place helpers write to the model directly, without any
 * event.
 */
#include "signdesk/editor/tests/editor_fixture.h"

namespace signdesk::editor::testing {
namespace {

std::unique_ptr<ScreenModel> startedModel() {
    auto model = std::make_unique<ScreenModel>();
    applyEditorStartValues(*model, 200, 100);
    return model;
}

}  // namespace

// The editor holds on to objects declared before it in the class; keep that order, so they are
// built first and destroyed last.
EditorTest::EditorTest()
    : model(startedModel()),
      editor_(std::make_unique<Editor>(*model, port, storage, WindowGeometry{})),
      editor(*editor_) {
    storage.model = model.get();
}

void EditorTest::pointAt(int x, int y) {
    // In a window at (100, 50), the point (10, 20) puts the cursor at (118, 101).
    const WindowPlacement& w = editor.state().window;
    port.cursor = {w.x + 8 + x, w.y + 31 + y};
}

void EditorTest::press(int x, int y) {
    pointAt(x, y);
    editor.mouse(kLeftButton, kPress, x, y);
}

void EditorTest::release(int x, int y) {
    pointAt(x, y);
    editor.mouse(kLeftButton, kRelease, x, y);
}

void EditorTest::dragTo(int x, int y) {
    pointAt(x, y);
    editor.drag(x, y);
}

void EditorTest::hoverAt(int x, int y) {
    pointAt(x, y);
    editor.hover(x, y);
}

void EditorTest::rightClick(int x, int y) {
    pointAt(x, y);
    editor.mouse(kRightButton, kPress, x, y);
    editor.mouse(kRightButton, kRelease, x, y);
}

void EditorTest::pressDragRelease(int fromX, int fromY, int toX, int toY) {
    hoverAt(fromX, fromY);
    press(fromX, fromY);
    constexpr int steps = 4;
    // Multiplying before dividing makes the last step land exactly on the target: from 150 to 415
    // the stops are 216, 282, 348 and 415.
    for (int k = 1; k <= steps; ++k) dragTo(fromX + (toX - fromX) * k / steps, fromY + (toY - fromY) * k / steps);
    release(toX, toY);
}

void EditorTest::type(std::string_view keys) {
    for (char c : keys) editor.key(static_cast<unsigned char>(c), 0, 0);
}

Digit_unit& EditorTest::placeElement(int i, int x, int y) {
    Digit_unit& e = element(i);
    e.visible = 1;
    e.x = x;
    e.y = y;
    return e;
}

string_draw& EditorTest::placeText(int i, int x, int y) {
    string_draw& t = text(i);
    t.visible = 1;
    t.x = x;
    t.y = y;
    return t;
}

}  // namespace signdesk::editor::testing
