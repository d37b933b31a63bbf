#pragma once
// The one-line property descriptions shown above the sign for the focused
// text item or element unit, and its position readout in dots. They are
// the user's only view of properties the sign preview does not show (scroll
// mode, speed, register address, numeric type).
#include <optional>
#include <string>

#include "signdesk/model.h"
#include "signdesk/render/canvas.h"
#include "signdesk/render/ui_text.h"

namespace signdesk::editor {

// The description of a text item (GBK), or nothing for a text kind above 3
// or a scroll direction above 4 of a scrolling kind.
std::optional<std::string> textDescription(const string_draw& text, int dotScale);
// The description of an element unit (GBK), or nothing for a data element
// with a numeric type outside 0-7.
std::optional<std::string> elementDescription(const Digit_unit& element, int dotScale);

// Whether a corner lies strictly inside sign module 0 (the test for the
// position readout and the move buttons).
bool cornerOnSign(const ScreenModel& model, int x, int y);
// "x=%d,y=%d" with the corner's position in dots from the canvas origin,
// or nothing when the corner is not on the sign.
std::optional<std::string> positionReadout(const ScreenModel& model, int x, int y);

// Colours of the descriptions and readouts.
inline constexpr render::Rgb kTextDescriptionColour{1.f, 1.f, 0.f};
inline constexpr render::Rgb kElementDescriptionColour{1.f, 1.f, 1.f};

// Draws the description at (panel X + 50, panel Y + 20): texts with face
// 30 in yellow, elements with face 36 in white; box width 450.
void drawTextDescription(render::Canvas& canvas, render::UiTextPainter& ui, const ScreenModel& model,
                         const string_draw& text);
void drawElementDescription(render::Canvas& canvas, render::UiTextPainter& ui, const ScreenModel& model,
                            const Digit_unit& element);
// Draws the position readout of corner (x, y) at (panel X - 80, panel Y + 20)
// in `colour`, face 36, box width 400; returns whether it was drawn (the
// move buttons go with it).
bool drawPositionReadout(render::Canvas& canvas, render::UiTextPainter* ui, const ScreenModel& model, int x,
                         int y, int panelX, int panelY, render::Rgb colour);

}  // namespace signdesk::editor
