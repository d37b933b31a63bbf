#pragma once
// Buttons of the editor and the property panels of text items and element
// units: how a button face is drawn and hit, which buttons each panel holds
// and shows, and the panel labels that change with the element type.
//
// Every button is a `menu_unit` record of the model. The pressed, hovered and
// flag fields of a panel live in its owner record, so drawing a panel needs
// nothing but the model; the editor changes those fields through
// hoverPanels() / releasePanels() and the press handlers of panel_actions.h.
#include <array>
#include <span>

#include "signdesk/model.h"
#include "signdesk/render/canvas.h"
#include "signdesk/render/ui_text.h"

namespace signdesk::editor {

// Property buttons in use: all 16 of a text panel, 14 of an element panel.
inline constexpr int kTextPanelButtons = kTextPropertyButtons;
inline constexpr int kElementPanelButtons = 14;
// Hovered index once the pointer has moved and no button is under it.
inline constexpr int kNotHovered = -1;

// The focused text / element, or nullptr when there is none.
const string_draw* focusedText(const ScreenModel& model);
string_draw* focusedText(ScreenModel& model);
const Digit_unit* focusedElement(const ScreenModel& model);
Digit_unit* focusedElement(ScreenModel& model);

// ---- One button -------------------------------------------------------------

// The face quad of a button at dot scale q: from (X - q, Y + q*(height/4 + 2))
// to (X + q*(width - 1), Y - q*height), in that corner order.
std::array<render::PointF, 4> buttonFace(const menu_unit& button, int dotScale);

// Draws a button of any group: its pressed form when `pressed`, otherwise the
// plain one, and the hovered form over either when `hovered`. The label is
// left out without a UI text painter.
void drawButton(render::Canvas& canvas, render::UiTextPainter* ui, const menu_unit& button, int dotScale,
                bool pressed, bool hovered);

// The hit rule of panel and move buttons: X < x < X + q*width and
// Y - q*height < y < Y, all strict (the fixed bars use the face instead).
bool hitsPanelButton(const menu_unit& button, int dotScale, int x, int y);
// Index of the first button of `buttons` hit by (x, y), or kNotHovered.
int firstPanelButtonHit(std::span<const menu_unit> buttons, int dotScale, int x, int y);

// ---- Building the panels ------------------------------------------------------

// Places the 16 property and 4 move buttons of a text panel from the
// record's panel position, with their labels, sizes and colours.
void buildTextPanel(string_draw& text);
// Places the 14 property and 4 move buttons of an element panel.
void buildElementPanel(Digit_unit& element);
// Builds the panels of every text item and element unit (once, at set-up).
void buildPanels(ScreenModel& model);

// ---- What a panel shows -------------------------------------------------------

// How many property buttons the panel shows: 6 for static texts (kind 0), 8
// for controllable static texts (kind 2), 16 otherwise.
int shownTextButtons(const string_draw& text);
// 14 for data elements of kind 41 or more; 12 for other data elements,
// rectangles and tables; 4 for the weekday and wind-direction kinds and for
// every other element type.
int shownElementButtons(const Digit_unit& element);

// Relabels a rectangle's buttons 4-7 or a table's buttons 4-11 and records
// how many buttons the panel shows. The labels stay in the record.
void relabelElementPanel(Digit_unit& element);
// Applies relabelElementPanel() to every visible element drawn in its
// selected form this frame. The editor calls it before composing a frame,
// so drawing itself never changes the model.
void prepareSelectedPanels(ScreenModel& model);

// ---- Drawing a whole panel -------------------------------------------------------

// The panel of a text / element drawn in its selected form (the frame's
// EditorOverlay hook). With `focusedOnly` (the focused item, not part of a
// multi-selection) its description comes first and, while its corner lies
// on the sign, its position readout and move buttons; then the property
// buttons it shows, each in its pressed / hovered form from the record.
void drawTextPanel(render::Canvas& canvas, render::UiTextPainter* ui, const ScreenModel& model, int index,
                   bool focusedOnly);
void drawElementPanel(render::Canvas& canvas, render::UiTextPainter* ui, const ScreenModel& model, int index,
                      bool focusedOnly);

// ---- Pointer state of the panels -----------------------------------------------------

// Pointer moved with no button held: the hovered property and move buttons
// of the focused text's and the focused element's panels become the first
// button hit (all 16 / 14 property buttons, shown or not), or kNotHovered.
void hoverPanels(ScreenModel& model, int x, int y);
// Left button released: clears the pressed flags of the focused text's and
// the focused element's panels (property and move buttons).
void releasePanels(ScreenModel& model);

}  // namespace signdesk::editor
