#pragma once
// Element units: dot blocks, lines, circles, rectangles, tables and data
// elements (clock fields, weekday and wind words, counters, measured values,
// registers), in their plain and selected forms.
#include <string>

#include "signdesk/model.h"
#include "signdesk/render/render_kit.h"
#include "signdesk/render/shapes.h"

namespace signdesk::render {

// Label size (12, 16, 24, 32) of the words and unit characters that go with
// a digit size.
int labelSizeForDigitSize(int digitSize);

// The GBK kind label the editor shows over a selected data element, with
// its X offset (0 or -8); empty for kinds without one.
struct KindLabel {
    std::string gbk;
    int offsetX = 0;
};
KindLabel kindLabelOf(int kind);

// The GBK word of a weekday (0 = Sunday .. 6).
const std::string& weekdayWord(int weekday);

void drawElementPlain(const Surface& s, const RenderKit& kit, Digit_unit& element);
// `index` names the element for the editor's panel; `focusedOnly` as in EditorOverlay.
void drawElementSelected(const Surface& s, const RenderKit& kit, Digit_unit& element, int index, bool focusedOnly);

}  // namespace signdesk::render
