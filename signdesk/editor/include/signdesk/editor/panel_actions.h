#pragma once
// What the buttons of the property panels and the move buttons do: each
// press changes one property of the panel's owner by one step, within the
// limits of that property.
#include "signdesk/model.h"

namespace signdesk::editor {

// Button indices of the text item panel.
namespace text_button {
inline constexpr int kFontUp = 0, kFontDown = 1;
inline constexpr int kColourUp = 2, kColourDown = 3;
inline constexpr int kKindUp = 4, kKindDown = 5;
inline constexpr int kDataIdUp = 6, kDataIdDown = 7;
inline constexpr int kWidthUp = 8, kWidthDown = 9;
inline constexpr int kHeightUp = 10, kHeightDown = 11;
inline constexpr int kSpeedUp = 12, kSpeedDown = 13;
inline constexpr int kDirectionUp = 14, kDirectionDown = 15;
}  // namespace text_button

// Button indices of the element unit panel. Buttons 4-11 mean other things
// for rectangles and tables (see applyElementButton).
namespace element_button {
inline constexpr int kSizeUp = 0, kSizeDown = 1;
inline constexpr int kColourUp = 2, kColourDown = 3;
inline constexpr int kStrokeUp = 4, kStrokeDown = 5;
inline constexpr int kDigitsUp = 6, kDigitsDown = 7;
inline constexpr int kNumericTypeUp = 8, kNumericTypeDown = 9;
inline constexpr int kKindUp = 10, kKindDown = 11;
inline constexpr int kPointUp = 12, kPointDown = 13;
}  // namespace element_button

// Move buttons of both panels.
namespace move_button {
inline constexpr int kXUp = 0, kXDown = 1, kYUp = 2, kYDown = 3;
}  // namespace move_button

// One step of text panel button `button` (0-15) on `text`. Returns false
// for an index outside the panel.
bool applyTextButton(string_draw& text, int button);
// One step of element panel button `button` (0-13) on `element`; a table's
// row, column and cell buttons refuse a step that would leave their arrays
// or that needs a marked cell when none is marked. Returns false for an
// index outside the panel or a refused step.
bool applyElementButton(Digit_unit& element, int button);
// One step of move button `button` (0-3): X or Y by one dot (dot scale
// pixels). Returns false for an index outside the move buttons.
bool applyMoveButton(int32_t& x, int32_t& y, int button, int dotScale);

// A left press at (x, y) on the panel of the focused text: the 4 move
// buttons, then all 16 property buttons (shown or not), by the panel hit
// rule. Each button hit becomes the pressed one (pressed flag set) and its
// step is applied. Returns whether any button was hit; without a focused
// text nothing happens.
bool pressTextPanel(ScreenModel& model, int x, int y);
// The same for the focused element's panel (4 move and 14 property
// buttons); after each applied step the date and time rows are laid out
// again.
bool pressElementPanel(ScreenModel& model, int x, int y);

// The date row (elements 0, 3, 6) and the time row (12, 15, 18) laid out
// from their leaders so that their parts stay together: with any element
// or text selected both rows follow their leaders; otherwise the row of a
// focused leader (0, 12) or the part after a focused middle part (3, 15).
// This is the layout half of "move selection and lay out rows"; the editor's
// drags call it after moving the selection.
void layOutDateTimeRows(ScreenModel& model);

}  // namespace signdesk::editor
