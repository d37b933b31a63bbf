#pragma once
// An editor on a started model (sign of 200 x 100 dots) with a fake window
// system; the helpers send the toolkit's events as a user's hand would.
#include <gtest/gtest.h>

#include <memory>

#include "signdesk/editor/tests/fake_window_port.h"
#include "signdesk/editor/editor.h"
#include "signdesk/start_values.h"

namespace signdesk::editor::testing {

class EditorTest : public ::testing::Test {
protected:
    EditorTest();

    // The desktop cursor follows the pointer over the window.
    void pointAt(int x, int y);
    void press(int x, int y);
    void release(int x, int y);
    void dragTo(int x, int y);
    void hoverAt(int x, int y);
    void rightClick(int x, int y);
    // Press, drag in steps to the end point, release.
    void pressDragRelease(int fromX, int fromY, int toX, int toY);
    void type(std::string_view keys);
    void special(int key) { editor.specialKey(key, 0, 0); }

    Digit_unit& element(int i) { return model->elements[static_cast<size_t>(i)]; }
    string_draw& text(int i) { return model->texts[static_cast<size_t>(i)]; }
    // Makes element / text i visible at (x, y) (as a replayed layout would).
    Digit_unit& placeElement(int i, int x, int y);
    string_draw& placeText(int i, int x, int y);

    std::unique_ptr<ScreenModel> model;
    FakeWindowPort port;
    RecordingStorage storage;
    std::unique_ptr<Editor> editor_;
    Editor& editor;
};

}  // namespace signdesk::editor::testing
