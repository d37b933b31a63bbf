#pragma once
// Rules of the screen model that the renderer, the editor and the layout
// writer all ask, written here once.
#include <algorithm>

#include "signdesk/model.h"

namespace signdesk {

// Whether any text or element has its selected flag set.
inline bool anySelected(const ScreenModel& model) {
    return std::any_of(model.texts.begin(), model.texts.end(), [](const string_draw& t) { return t.selected != 0; }) ||
           std::any_of(model.elements.begin(), model.elements.end(),
                       [](const Digit_unit& e) { return e.selected != 0; });
}

// The columns and rows a table has: its counts, at most the 50 entries its
// width, height and erase-line arrays hold.
inline int tableColumns(const Digit_unit& table) { return std::min<int>(table.table_columns, kTableLines); }
inline int tableRows(const Digit_unit& table) { return std::min<int>(table.table_rows, kTableLines); }

}  // namespace signdesk
