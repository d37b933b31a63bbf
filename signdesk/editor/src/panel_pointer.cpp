// Focus look-up and the hover / release state of the focused items' panels.
#include "signdesk/editor/panels.h"

namespace signdesk::editor {
namespace {

// Finds the focused text and element and keeps the hover and pressed state of their panels, which
// the drawing code reads. The look-ups turn a focus index into a pointer, or null when nothing is
// focused, and the hover and release functions skip a null item. Text and element are handled
// independently.
template <typename Item>
void hoverPanel(Item& item, int propertyButtons, int dotScale, int x, int y) {
    // A miss stores kNotHovered, so moving off a button clears its highlight on the next call.
    item.property_hovered =
        firstPanelButtonHit(std::span<const menu_unit>(item.property_buttons, static_cast<size_t>(propertyButtons)),
                            dotScale, x, y);
    item.move_hovered = firstPanelButtonHit(item.move_buttons, dotScale, x, y);
}

template <typename Item>
void releasePanel(Item& item) {
    // Only the flags are cleared; the pressed indices stay but have no effect on drawing without
    // them.
    item.property_pressed_flag = 0;
    item.move_pressed_flag = 0;
}

}  // namespace

// A negative index or one of kNoFocus or more means no focus and gives null, so callers must check
// the result.
const string_draw* focusedText(const ScreenModel& model) {
    const int i = model.focused_text;
    return i >= 0 && i < kNoFocus ? &model.texts[static_cast<size_t>(i)] : nullptr;
}

string_draw* focusedText(ScreenModel& model) {
    // Casting const away is valid because the model came in as non-const; it keeps the range check
    // in one place.
    return const_cast<string_draw*>(focusedText(static_cast<const ScreenModel&>(model)));
}

const Digit_unit* focusedElement(const ScreenModel& model) {
    const int i = model.focused_element;
    return i >= 0 && i < kNoFocus ? &model.elements[static_cast<size_t>(i)] : nullptr;
}

Digit_unit* focusedElement(ScreenModel& model) {
    return const_cast<Digit_unit*>(focusedElement(static_cast<const ScreenModel&>(model)));
}

void hoverPanels(ScreenModel& model, int x, int y) {
    if (string_draw* text = focusedText(model)) hoverPanel(*text, kTextPanelButtons, model.dot_scale, x, y);
    if (Digit_unit* element = focusedElement(model))
        hoverPanel(*element, kElementPanelButtons, model.dot_scale, x, y);
}

void releasePanels(ScreenModel& model) {
    if (string_draw* text = focusedText(model)) releasePanel(*text);
    if (Digit_unit* element = focusedElement(model)) releasePanel(*element);
}

}  // namespace signdesk::editor
