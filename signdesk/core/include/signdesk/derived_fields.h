#pragma once
// Fields of the screen model that follow from others: the drawn size of data
// elements and tables, the label size of weekday and wind words, the line
// measurements, box and shown text of text items. The painters compute what
// they draw from the same functions but never store anything; the frame
// routine calls refreshDerivedFields() before drawing, so the editor's
// picking, the layout writer and the panels see the sizes of the frame on
// the screen.
#include <cstdint>
#include <string_view>

#include "signdesk/model.h"

namespace signdesk {

struct Extent {
    int32_t width = 0;
    int32_t height = 0;
};

// Label size (12, 16, 24, 32) of the words and unit characters that go with
// a seven-segment digit size.
int32_t labelSizeForDigitSize(int32_t digitSize);

// Weekday and wind-direction data elements show a word instead of digits.
bool isWordElement(const Digit_unit& element);

// Size of the digits of a data element: (S + S/2 + 2) x dot scale x digits
// wide, 2 x S x dot scale high (clamped to the 32-bit range).
Extent digitsExtent(const Digit_unit& element, uint8_t dotScale);
// Size of a weekday or wind word: label size x 6 by label size x 2.
Extent wordExtent(const Digit_unit& element);
// Sum of the column widths by sum of the row heights (clamped).
Extent tableExtent(const Digit_unit& table);

// Box of a plain (not scrolling) text item from its stored line values:
// (font size / 2) x dot scale x widest line by (font size + 2) x dot scale x line count.
Extent textBoxFromLines(const string_draw& item, uint8_t dotScale);
// Scrolling kinds keep the box their command gave them.
bool isBoxedText(const string_draw& item);
// Whether the card's live value replaces what the item shows: only the
// controllable kinds (2 and 3) take one.
bool showsLiveText(const string_draw& item);
// What the item shows: its live value when it takes one, else its text.
std::string_view displayedText(const string_draw& item);
// Bytes of the text a frame shows (at most 500).
inline constexpr size_t kShownTextLimit = 500;

// Whether an element / text is drawn in its selected form: it has the focus
// or its selected flag is set.
bool elementSelectedForm(const ScreenModel& model, int index);
bool textSelectedForm(const ScreenModel& model, int index);

// Brings the fields above up to date for every visible item, by the form it
// is drawn in this frame. A selected word element takes the label size of
// its digit size (so a size change shows in its word) but keeps its box; a
// selected plain text keeps its line values and only re-derives its box.
void refreshDerivedFields(ScreenModel& model);

}  // namespace signdesk
