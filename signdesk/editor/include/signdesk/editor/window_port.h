#pragma once
// What the editor needs from the window system, kept behind a small
// interface so that the editor runs without a display: tests drive it with
// a fake, the program with GLUT and X.
#include <optional>
#include <string>

namespace signdesk::editor {

enum class PointerShape {
    Arrow,
    TopLeftCorner,   // handles 1 and 5 (the diagonal from top-left to bottom-right)
    TopRightCorner,  // handles 3 and 7
    RightSide,       // handle 2
    UpDown,          // handles 4 and 8
    LeftRight,       // handle 6
    Crosshair,       // rubber band
    Hand,            // moving an item
};

// The two X selections a text can be pasted from.
enum class Selection { Clipboard, Primary };

struct DesktopPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const DesktopPoint&, const DesktopPoint&) = default;
};

class WindowPort {
public:
    virtual ~WindowPort() = default;
    // Where the pointer is on the desktop (root window pixels).
    virtual DesktopPoint desktopCursor() = 0;
    // Where the window is on the desktop now, when the window system can
    // say (another program may have moved it since the editor last did).
    virtual std::optional<DesktopPoint> windowPosition() = 0;
    // Places the window's outer top-left corner on the desktop.
    virtual void moveWindow(int x, int y) = 0;
    // Sets the size of the window's drawing area.
    virtual void reshapeWindow(int width, int height) = 0;
    virtual void setCursor(PointerShape shape) = 0;
    // The selection's text as UTF-8; nothing when no owner answers.
    virtual std::optional<std::string> readSelection(Selection which) = 0;
    // Ends the program (called after the program file is stored).
    virtual void endProgram(int exitCode) = 0;
};

}  // namespace signdesk::editor
