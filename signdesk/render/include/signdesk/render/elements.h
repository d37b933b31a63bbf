#pragma once
// Element units: dot blocks, lines, circles, rectangles, tables and data
// elements (clock fields, weekday and wind words, counters, measured values,
// registers), in their plain and selected forms.
#include <string>

#include "signdesk/derived_fields.h"
#include "signdesk/model.h"
#include "signdesk/render/render_cache.h"
#include "signdesk/render/render_kit.h"
#include "signdesk/render/shapes.h"

namespace signdesk::render {

// The GBK kind label the editor shows over a selected data element, with
// its X offset (0 or -8); empty for kinds without one.
struct KindLabel {
    std::string gbk;
    int offsetX = 0;
};
KindLabel kindLabelOf(int kind);

// The GBK word of a weekday (0 = Sunday .. 6).
const std::string& weekdayWord(int weekday);

// What the element shows of the clock at `now` (0 for elements that show
// none): its drawing changes with this value and with its record only.
uint32_t clockReadingShown(const Digit_unit& element, const platform::LocalTime& now);
// Whether any visible element shows a different clock reading at `now`
// than at `before` (the frame showing `before` must then be drawn again).
bool clockShownChanged(const ScreenModel& model, const platform::LocalTime& before, const platform::LocalTime& now);

// The painters only read the element; the sizes it is drawn at come from
// derived_fields.h (refreshDerivedFields() stores them in the model).
void drawElementPlain(const Surface& s, const RenderKit& kit, const Digit_unit& element);
// `index` is the element's slot: it names the element for the editor's
// panel and keys the table's marked-cell corners in `cache`; `focusedOnly`
// as in EditorOverlay.
void drawElementSelected(const Surface& s, const RenderKit& kit, RenderCache& cache, const Digit_unit& element,
                         int index, bool focusedOnly);

}  // namespace signdesk::render
