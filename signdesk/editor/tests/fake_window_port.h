#pragma once
// A window system for the editor's tests: it reports a desktop cursor the
// test sets and records what the editor asks of it.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "signdesk/editor/storage.h"
#include "signdesk/model.h"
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

// Keeps the files in memory and records the order of the save commands.
// A save writes what the layout writer makes of `model` (when set).
class RecordingStorage final : public Storage {
public:
    StoreOutcome saveLayoutAndProgram() override;
    StoreOutcome storeProgramFile() override;
    StoreOutcome writeRecovery(std::string_view layoutText) override;
    std::optional<std::string> readRecovery() override { return recovery; }
    void removeRecovery() override { recovery.reset(); }
    std::string recoveryPath() const override { return "memory/cmd.txt.unsaved"; }

    const ScreenModel* model = nullptr;
    std::vector<std::string> calls;
    std::string layoutFile;                 // what the last save wrote
    std::optional<std::string> recovery;    // the recovery copy
    std::optional<std::string> failure;     // set: every save and store fails with it
};

}  // namespace signdesk::editor::testing
