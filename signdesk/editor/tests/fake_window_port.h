#pragma once
// A window system for the editor's tests: it reports a desktop cursor the
// test sets and records what the editor asks of it.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "signdesk/editor/storage.h"
#include "signdesk/editor/window_port.h"

namespace signdesk::editor::testing {

class FakeWindowPort final : public WindowPort {
public:
    DesktopPoint desktopCursor() override { return cursor; }
    std::optional<DesktopPoint> windowPosition() override { return position; }
    void moveWindow(int x, int y) override {
        moves.push_back({x, y});
        if (position) position = DesktopPoint{x, y};
    }
    void reshapeWindow(int width, int height) override { reshapes.push_back({width, height}); }
    void setCursor(PointerShape shape) override { cursors.push_back(shape); }
    std::optional<std::string> readSelection(Selection which) override;
    void endProgram(int exitCode) override { exits.push_back(exitCode); }

    PointerShape lastCursor() const { return cursors.empty() ? PointerShape::Arrow : cursors.back(); }

    DesktopPoint cursor;
    std::optional<DesktopPoint> position;  // nothing: the window system cannot say
    std::map<Selection, std::string> selections;
    std::vector<DesktopPoint> moves;
    std::vector<std::pair<int, int>> reshapes;
    std::vector<PointerShape> cursors;
    std::vector<int> exits;
};

// Records the order of the save commands.
class RecordingStorage final : public Storage {
public:
    void saveLayoutAndProgram() override { calls.push_back("layout+program"); }
    void storeProgramFile() override { calls.push_back("program"); }
    std::vector<std::string> calls;
};

}  // namespace signdesk::editor::testing
