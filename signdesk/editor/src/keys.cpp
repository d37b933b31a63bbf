// The keyboard: typing into the focused text, control keys, and the
// special keys (modes, nudging, stroke and colour cycling), plus pasting a
// selection's text.
#include <cstdio>
#include <string>

#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/editor.h"
#include "signdesk/editor/panel_actions.h"
#include "signdesk/editor/src/text_editing.h"

namespace signdesk::editor {
namespace {

namespace ctrl {
// Control keys arrive as ASCII codes, the letter's place in the alphabet: Ctrl-A is 1, Ctrl-V is
// 22. Backspace and Enter therefore share their codes with Ctrl-H and Ctrl-M.
constexpr unsigned char kA = 1, kB = 2, kC = 3, kF = 6, kG = 7, kBackspace = 8, kK = 11, kL = 12, kEnter = 13,
                        kN = 14, kQ = 17, kS = 19, kV = 22, kDelete = 127;
}

// One insertion can print both messages: some characters refused, and the rest cut for lack of
// room.
void printRefused(const InsertReport& report) {
    if (report.refusedCount > 0)
        std::fprintf(stderr, "signdesk: left out %d character(s) the sign's code page cannot hold: %s\n",
                     report.refusedCount, report.refused.c_str());
    if (report.cut) std::fprintf(stderr, "signdesk: the text is full (511 bytes); the rest was not pasted\n");
}

}  // namespace

void Editor::keyAction(unsigned char key) {
    state_.lastKey = key;
    string_draw* text = hasFocusedText(model_) ? &textAt(model_, model_.focused_text) : nullptr;
    switch (key) {
        case ctrl::kA:
        case ctrl::kL:
        case ctrl::kQ: stepDotScale(key); return;
        case ctrl::kB:
            if (text) text->text_kind = kScrollingConstant;
            return;
        case ctrl::kC: copyFocused(); return;
        case ctrl::kF:
            port_.setCursor(PointerShape::Crosshair);
            state_.rubberBand.active = true;
            model_.rubber_band.active = 1;
            return;
        case ctrl::kG:
            if (text) ++text->box_width;
            return;
        case ctrl::kN:
            if (text) --text->box_width;
            return;
        case ctrl::kK:
            if (text) text->colour = (text->colour + 1) % 7;
            return;
        case ctrl::kBackspace:
            if (text) removeLastCharacter(*text);
            return;
        case ctrl::kS: saveAndEnd(); return;
        case ctrl::kV: pasteFocused(); return;
        case ctrl::kDelete: deleteSelection(); return;
        default: break;
    }
    if (!text || !text->visible) return;
    if (key == ctrl::kEnter) appendEscape(*text, kNewLineDigit);
    else if (key == ' ') appendEscape(*text, kBlankDigit);
    else if (key < 0x20) return;  // other control keys have no text meaning (a line feed would split a saved line)
    else if (key < 0x80) appendByte(*text, static_cast<char>(key));
    else typeCharacter(key);
}

// A Latin-1 key: stored as its GBK form when the sign's code page has one.
void Editor::typeCharacter(unsigned char key) {
    // Codes 0x80 to 0xFF take two bytes in UTF-8: the top two bits go in the first, the low six in
    // the second. 0xE9 becomes 0xC3 0xA9. The focused text is used unchecked below, as key() has
    // already tested it.
    const char utf8[] = {static_cast<char>(0xC0 | (key >> 6)), static_cast<char>(0x80 | (key & 0x3F))};
    printRefused(insertUtf8(textAt(model_, model_.focused_text), std::string_view(utf8, 2)));
}

void Editor::stepDotScale(int key) {
    uint8_t& scale = model_.dot_scale;
    if (key == ctrl::kA) {
        if (scale >= 3) --scale;
    } else if (key == ctrl::kL) {
        // The largest scale stays (a scale of 0 would divide by zero everywhere).
        if (scale < 255) ++scale;
        if (scale == 3) scale = 1;
        layOutDateTimeRows(model_);
    } else if (scale < 255) {  // a scale of 0 would divide by zero everywhere
        ++scale;
    }
}

// Shared by the middle button (Primary) and Shift-Insert (Clipboard). The focus and visibility
// tests come first, so the selection is read only when there is a text to take it; an absent or
// empty selection changes nothing.
void Editor::pasteSelection(Selection which) {
    if (!hasFocusedText(model_)) return;
    string_draw& text = textAt(model_, model_.focused_text);
    if (!text.visible) return;
    const auto utf8 = port_.readSelection(which);
    if (!utf8 || utf8->empty()) return;
    printRefused(insertUtf8(text, *utf8));
}

void Editor::specialKeyAction(int key, bool shift) {
    Digit_unit* element = hasFocusedElement(model_) ? &elementAt(model_, model_.focused_element) : nullptr;
    string_draw* text = hasFocusedText(model_) ? &textAt(model_, model_.focused_text) : nullptr;
    const int q = model_.dot_scale;
    auto nudge = [&](int dx, int dy) {
        if (text) {
            text->x += dx;
            text->y += dy;
        }
        if (element) {
            element->x += dx;
            element->y += dy;
        }
        layOutDateTimeRows(model_);
    };
    switch (key) {
        case special::kF3: state_.coordinateDisplay = false; break;
        case special::kF4: state_.coordinateDisplay = true; break;
        case special::kF5:
            state_.multiSelect = true;
            if (element) element->selected = 1;
            if (text) text->selected = 1;
            break;
        case special::kF6:
            state_.multiSelect = false;
            for (auto& e : model_.elements)
                if (e.visible) e.selected = 0;
            for (auto& t : model_.texts)
                if (t.visible) t.selected = 0;
            break;
        case special::kF8: state_.cellMode = true; break;
        case special::kF9: state_.cellMode = false; break;
        case special::kLeft: nudge(-q, 0); break;
        case special::kUp: nudge(0, -q); break;
        case special::kRight: nudge(q, 0); break;
        case special::kDown: nudge(0, q); break;
        case special::kPageUp:
            state_.strokeCounter = (state_.strokeCounter + 1) % 3;
            if (element) element->stroke = state_.strokeCounter + 1;
            layOutDateTimeRows(model_);
            break;
        case special::kPageDown:
            if (element) element->colour = static_cast<uint8_t>((element->colour + 1) % 7);
            layOutDateTimeRows(model_);
            break;
        case special::kInsert:
            if (shift) pasteSelection(Selection::Clipboard);
            break;
        default: break;
    }
}

}  // namespace signdesk::editor
