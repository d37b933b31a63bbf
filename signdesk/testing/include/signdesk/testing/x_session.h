#pragma once
// An X display driven as a user drives it: xdotool for windows, the
// pointer and keys, ImageMagick's import for screenshots.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace signdesk::testing {

// Pauses after input. The program reads the desktop cursor when it handles
// an event, so a press must be handled before the pointer moves on.
struct InputPacing {
    std::chrono::milliseconds afterMove{150};
    std::chrono::milliseconds afterPress{600};
};

class XSession {
public:
    XSession() = default;
    explicit XSession(std::string display, InputPacing pacing = {})
        : display_(std::move(display)), pacing_(pacing) {}

    const std::string& display() const { return display_; }
    // "DISPLAY=:N", for a program's environment.
    std::string displayVariable() const { return "DISPLAY=" + display_; }
    // Runs a program found on PATH on this display; what it wrote on its
    // standard output.
    std::string run(const std::vector<std::string>& words, int timeoutMs = 20000) const;

    // The windows whose name matches the pattern, as xdotool lists them.
    std::vector<std::string> windowsNamed(const std::string& pattern) const;
    // A window's top-left corner as "X,Y"; empty when it is not known.
    std::string windowPosition(const std::string& window) const;
    void moveWindow(const std::string& window, int x, int y) const;

    // The pointer and the keys, each followed by its pause.
    void moveTo(int x, int y) const;
    void buttonDown(int button = 1) const;
    void buttonUp(int button = 1) const;
    void click(int x, int y) const;
    // Press at the start, move through a few points, release at the end.
    void drag(int fromX, int fromY, int toX, int toY) const;
    void key(const std::string& keys) const;
    void type(const std::string& text) const;

    // The whole screen into a picture file (its kind by the name's ending).
    void screenshot(const std::string& file) const;

private:
    void pause(std::chrono::milliseconds length) const;

    std::string display_;
    InputPacing pacing_;
};

// The tools of those named that are not on PATH, separated by blanks; empty
// when all are there.
std::string missingTools(const std::vector<std::string>& tools);

}  // namespace signdesk::testing
