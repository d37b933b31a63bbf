/*
 * Answers a selection read from the map a test fills; an absent entry yields nullopt.
 */
#include "signdesk/editor/tests/fake_window_port.h"

namespace signdesk::editor::testing {

std::optional<std::string> FakeWindowPort::readSelection(Selection which) {
    const auto it = selections.find(which);
    if (it == selections.end()) return std::nullopt;
    return it->second;
}

}  // namespace signdesk::editor::testing
