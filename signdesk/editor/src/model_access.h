#pragma once
// Small, bounds-checked views of the screen model shared by the editor's
// handlers: items by index, focus, selection and the boxes used for picking.
#include <cstddef>

#include "signdesk/editor/handles.h"
#include "signdesk/editor/panels.h"
#include "signdesk/model.h"
#include "signdesk/model_rules.h"

namespace signdesk::editor {

inline Digit_unit& elementAt(ScreenModel& m, int i) { return m.elements[static_cast<size_t>(i)]; }
inline const Digit_unit& elementAt(const ScreenModel& m, int i) { return m.elements[static_cast<size_t>(i)]; }
inline string_draw& textAt(ScreenModel& m, int i) { return m.texts[static_cast<size_t>(i)]; }
inline const string_draw& textAt(const ScreenModel& m, int i) { return m.texts[static_cast<size_t>(i)]; }

inline bool hasFocusedElement(const ScreenModel& m) { return m.focused_element >= 0 && m.focused_element < kNoFocus; }
inline bool hasFocusedText(const ScreenModel& m) { return m.focused_text >= 0 && m.focused_text < kNoFocus; }

void clearFocus(ScreenModel& m);
void clearSelection(ScreenModel& m);

// A text's box in pixels. The static kinds size their box from their text
// (as the text painter does when it draws them); the scrolling kinds keep
// the stored one.
Rect textBox(const ScreenModel& m, const string_draw& t);
// An element's box: X, Y, width, height (a table's from its columns and rows).
Rect elementBox(const ScreenModel& m, const Digit_unit& e);

// Top-left pixel of cell (column, row).
int cellX(const Digit_unit& table, int column);
int cellY(const Digit_unit& table, int row);
// The box of marked cell A; nothing when no cell inside the table is marked.
bool markedCellBox(const Digit_unit& table, Rect& box);

}  // namespace signdesk::editor
