#pragma once
// The editor's window port on GLUT and X: the desktop cursor from the root
// window, moving and reshaping the window, cursor shapes, the X selections
// and ending the program.
#include "signdesk/editor/window_port.h"

namespace signdesk::app {

class GlutWindowPort final : public editor::WindowPort {
public:
    editor::DesktopPoint desktopCursor() override;
    std::optional<editor::DesktopPoint> windowPosition() override;
    void moveWindow(int x, int y) override;
    void reshapeWindow(int width, int height) override;
    void setCursor(editor::PointerShape shape) override;
    std::optional<std::string> readSelection(editor::Selection which) override;
    [[noreturn]] void endProgram(int exitCode) override;

private:
    int shownCursor_ = -1;  // the toolkit's cursor now shown
};

}  // namespace signdesk::app
