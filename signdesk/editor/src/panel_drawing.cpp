// A whole property panel: description, position readout and move buttons of
// the focused item, then the property buttons its owner shows.
#include "signdesk/editor/descriptions.h"
#include "signdesk/editor/panels.h"

namespace signdesk::editor {
namespace {

// Draws the property panel of one text or one element, picked by its index in the model. Both
// entry points check the index, optionally add the description, position readout and move buttons,
// and finish with the property buttons. drawFocusedParts is a template because texts and elements
// share the same panel field names. Nothing here changes the model: pressed and hovered states are
// read from the item as the pointer code left them.
void drawButtons(render::Canvas& canvas, render::UiTextPainter* ui, const menu_unit* buttons, int count,
                 int dotScale, int pressed, int pressedFlag, int hovered) {
    // The pressed index counts only while its flag is set, because releasePanels clears the flag
    // and leaves the old index in place.
    for (int i = 0; i < count; ++i)
        drawButton(canvas, ui, buttons[i], dotScale, pressedFlag != 0 && pressed == i, hovered == i);
}

template <typename Item>
void drawFocusedParts(render::Canvas& canvas, render::UiTextPainter* ui, const ScreenModel& model,
                      const Item& item, render::Rgb readoutColour) {
    // The move buttons depend on the readout: when drawPositionReadout returns false they are not
    // drawn either.
    if (drawPositionReadout(canvas, ui, model, item.x, item.y, item.panel_x, item.panel_y, readoutColour))
        drawButtons(canvas, ui, item.move_buttons, kMoveButtons, model.dot_scale, item.move_pressed,
                    item.move_pressed_flag, item.move_hovered);
}

}  // namespace

// With focusedOnly set, the description, readout and move buttons are added; the property buttons
// are drawn either way.
void drawTextPanel(render::Canvas& canvas, render::UiTextPainter* ui, const ScreenModel& model, int index,
                   bool focusedOnly) {
    // The range check has to come before the cast, since a negative index would turn into a huge
    // size_t.
    if (index < 0 || index >= kTextCount) return;
    const string_draw& text = model.texts[static_cast<size_t>(index)];
    if (focusedOnly) {
        if (ui) drawTextDescription(canvas, *ui, model, text);
        drawFocusedParts(canvas, ui, model, text, kTextDescriptionColour);
    }
    drawButtons(canvas, ui, text.property_buttons, shownTextButtons(text), model.dot_scale, text.property_pressed,
                text.property_pressed_flag, text.property_hovered);
}

void drawElementPanel(render::Canvas& canvas, render::UiTextPainter* ui, const ScreenModel& model, int index,
                      bool focusedOnly) {
    if (index < 0 || index >= kElementCount) return;
    const Digit_unit& element = model.elements[static_cast<size_t>(index)];
    if (focusedOnly) {
        if (ui) drawElementDescription(canvas, *ui, model, element);
        drawFocusedParts(canvas, ui, model, element, kElementDescriptionColour);
    }
    // The count depends on the element's type and kind, so buttons past it keep their place in the
    // array but are not drawn.
    drawButtons(canvas, ui, element.property_buttons, shownElementButtons(element), model.dot_scale,
                element.property_pressed, element.property_pressed_flag, element.property_hovered);
}

}  // namespace signdesk::editor
