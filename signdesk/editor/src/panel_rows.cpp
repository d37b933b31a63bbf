// The date and time rows: three data elements each that the editor keeps
// side by side, sized from their digit sizes.
#include <algorithm>
#include <array>

#include "signdesk/editor/panel_actions.h"

namespace signdesk::editor {
namespace {

using Row = std::array<int, 3>;
constexpr Row kDateRow{0, 3, 6};    // year, month, day
constexpr Row kTimeRow{12, 15, 18};  // hour, minute, second
constexpr Row kRows[] = {kDateRow, kTimeRow};

Digit_unit& at(ScreenModel& model, int index) { return model.elements[static_cast<size_t>(index)]; }

int digitWidth(const Digit_unit& e, int q) { return (e.digit_size + 2 + e.digit_size / 2) * q; }

void sizeFromDigits(Digit_unit& e, int q) {
    e.width = digitWidth(e, q) * e.digits;
    e.height = e.digit_size * q * 2;
}

int labelSizeFor(int digitSize) {
    if (digitSize < 6) return 12;
    if (digitSize < 12) return 16;
    if (digitSize < 16) return 24;
    return 32;
}

void takeLook(Digit_unit& part, const Digit_unit& from) {
    part.digit_size = from.digit_size;
    part.stroke = from.stroke;
    part.colour = from.colour;
}

// `next` right of `previous`, on the same line, `gap` pixels apart.
void placeAfter(Digit_unit& next, const Digit_unit& previous, int gap) {
    next.x = previous.x + previous.width + gap;
    next.y = previous.y;
}

int gapOf(const Digit_unit& e, int q) { return (e.label_size + 2) * q; }

bool anySelected(const ScreenModel& model) {
    return std::any_of(model.elements.begin(), model.elements.end(), [](const auto& e) { return e.selected != 0; }) ||
           std::any_of(model.texts.begin(), model.texts.end(), [](const auto& t) { return t.selected != 0; });
}

// With a selection every row follows its leader's look and place.
void followLeader(ScreenModel& model, const Row& row, int q) {
    Digit_unit& leader = at(model, row[0]);
    sizeFromDigits(leader, q);
    const int gap = gapOf(leader, q);
    for (size_t k = 1; k < row.size(); ++k) {
        Digit_unit& part = at(model, row[k]);
        takeLook(part, leader);
        part.height = leader.height;
        part.width = digitWidth(part, q) * part.digits;
        placeAfter(part, at(model, row[k - 1]), gap);
    }
}

// From the focused part `first` on: the parts after it take its look, all
// of them are sized from their digit size and placed after each other.
void followFocusedPart(ScreenModel& model, const Row& row, size_t first, int q) {
    Digit_unit& focused = at(model, row[first]);
    for (size_t k = first; k < row.size(); ++k) {
        Digit_unit& part = at(model, row[k]);
        if (k > first) takeLook(part, focused);
        sizeFromDigits(part, q);
        part.label_size = labelSizeFor(part.digit_size);
    }
    const int gap = gapOf(focused, q);
    for (size_t k = first + 1; k < row.size(); ++k) placeAfter(at(model, row[k]), at(model, row[k - 1]), gap);
}

}  // namespace

void layOutDateTimeRows(ScreenModel& model) {
    const int q = model.dot_scale;
    if (anySelected(model)) {
        for (const Row& row : kRows) followLeader(model, row, q);
        return;
    }
    for (const Row& row : kRows) {
        for (size_t k = 0; k + 1 < row.size(); ++k) {
            if (model.focused_element == row[k]) {
                followFocusedPart(model, row, k, q);
                return;
            }
        }
    }
}

}  // namespace signdesk::editor
