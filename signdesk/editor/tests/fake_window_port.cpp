/*
 * Serves selection reads from a map and keeps saved files in memory. Each save, store or recovery
 * write logs its name before it looks at `failure`, so refused attempts appear in `calls` too.
 */
#include "signdesk/editor/tests/fake_window_port.h"

#include "signdesk/layout_writer.h"

namespace signdesk::editor::testing {

std::optional<std::string> FakeWindowPort::readSelection(Selection which) {
    const auto it = selections.find(which);
    if (it == selections.end()) return std::nullopt;
    return it->second;
}

StoreOutcome RecordingStorage::saveLayoutAndProgram() {
    calls.push_back("layout+program");
    if (failure) return {false, {}, "memory/cmd.txt", *failure};
    // Without a model the earlier layoutFile stays and is returned, still as a success.
    if (model) layoutFile = cmd_unit(*model, nullptr).layoutText();
    return {true, layoutFile, "memory/cmd.txt", {}};
}

StoreOutcome RecordingStorage::storeProgramFile() {
    calls.push_back("program");
    if (failure) return {false, {}, "memory/one_pic_effect.vsn", *failure};
    return {true, {}, "memory/one_pic_effect.vsn", {}};
}

StoreOutcome RecordingStorage::writeRecovery(std::string_view layoutText) {
    calls.push_back("recovery");
    if (failure) return {false, {}, recoveryPath(), *failure};
    // Reached only without a failure: a refused write keeps the previous copy.
    recovery = std::string(layoutText);
    return {true, {}, recoveryPath(), {}};
}

}  // namespace signdesk::editor::testing
