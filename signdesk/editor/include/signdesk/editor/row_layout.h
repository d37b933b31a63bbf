#pragma once
// Keeping the date row (year, month, day: elements 0, 3, 6) and the time
// row (hour, minute, second: 12, 15, 18) together after a move or a size
// change, and moving the rest of a selection with the item being dragged.
#include "signdesk/editor/panel_actions.h"
#include "signdesk/model.h"

namespace signdesk::editor {

inline constexpr int kDateRow[3] = {0, 3, 6};
inline constexpr int kTimeRow[3] = {12, 15, 18};

// When (oldX, oldY) differs from (newX, newY), every selected element and
// text other than the focused ones moves by the difference; then the date
// and time rows are laid out (layOutDateTimeRows of panel_actions.h, defined
// beside this). All four 0: layout only.
void moveSelectionAndLayOutRows(ScreenModel& model, int oldX, int oldY, int newX, int newY);

}  // namespace signdesk::editor
