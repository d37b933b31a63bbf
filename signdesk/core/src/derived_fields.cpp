/*
 * Recomputes what the model derives from its own fields: box sizes, label sizes, line metrics and
 * shown text. refreshDerivedFields walks the elements and texts, asks whether each is in its
 * selected form, and hands the visible ones to refreshElement or refreshText. These take their
 * sizes from the extent functions, which multiply in 64 bits and hold the result in the 32-bit
 * range. The selected and plain forms update different fields, so the result depends on focus and
 * selection as well as on the item.
 */
#include "signdesk/derived_fields.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "signdesk/text_metrics.h"
#include "signdesk/model_rules.h"

namespace signdesk {
namespace {

int32_t clamp32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The product of 32-bit layout values, held in the 32-bit range.
int32_t clampedProduct(std::initializer_list<int64_t> factors) {
    // The zero test and the sign need a full pass of their own. The loop below returns at the
    // first overflow, so a zero factor further on would otherwise be missed and an extreme
    // returned in place of 0.
    bool negative = false;
    for (const int64_t f : factors) {
        if (f == 0) return 0;
        negative ^= f < 0;
    }
    // With zeros gone, a further factor never makes the product smaller in magnitude, so a partial
    // overflow already settles on which side the result is out of range.
    int64_t product = 1;
    for (const int64_t f : factors)
        if (__builtin_mul_overflow(product, f, &product))
            return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return clamp32(product);
}

void copyShownText(string_draw& item) {
    const std::string_view text = displayedText(item);
    // One byte beyond the limit is kept for the NUL written below.
    const size_t n = std::min(text.size(), kShownTextLimit);
    std::memcpy(item.shown_text, text.data(), n);
    item.shown_text[n] = '\0';
}

void refreshElement(Digit_unit& e, uint8_t dotScale, bool selected) {
    if (e.type == kTable) {
        const Extent size = tableExtent(e);
        e.width = size.width;
        e.height = size.height;
        return;
    }
    // Shapes are left as they are: their width and height come from the layout line or the editor,
    // not from other fields.
    if (e.type != kDataElement) return;
    if (isWordElement(e)) {
        // The plain form sizes the word from its label size; the selected
        // form leaves the box alone and lets the label follow the digit size.
        if (selected) {
            e.label_size = labelSizeForDigitSize(e.digit_size);
        } else {
            const Extent size = wordExtent(e);
            e.width = size.width;
            e.height = size.height;
        }
        return;
    }
    e.label_size = labelSizeForDigitSize(e.digit_size);
    const Extent size = digitsExtent(e, dotScale);
    e.width = size.width;
    e.height = size.height;
}

void refreshText(string_draw& t, uint8_t dotScale, bool selected) {
    if (!t.enabled) return;
    if (selected) {
        // The selected form sizes the box from the line metrics already stored and does not
        // measure again.
        copyShownText(t);
        if (!isBoxedText(t)) {
            const Extent box = textBoxFromLines(t, dotScale);
            t.box_width = box.width;
            t.box_height = box.height;
        }
        return;
    }
    // A font size of 0 shows nothing and measures nothing.
    if (t.font_size == 0 || isBoxedText(t)) return;
    measureTextItem(t);
    // Measuring raises the widest line only where a new line starts, so the last line has to be
    // compared here. A text of one line would otherwise not count at all.
    t.widest_line = std::max(t.widest_line, t.last_line_length);
    const Extent box = textBoxFromLines(t, dotScale);
    t.box_width = box.width;
    t.box_height = box.height;
    copyShownText(t);
}

}  // namespace

// Both conditions matter: a live value left in an item of a constant kind is not shown, and the
// user's text appears instead.
bool showsLiveText(const string_draw& item) {
    return item.has_live_text != 0 &&
           (item.text_kind == kStaticControllable || item.text_kind == kScrollingControllable);
}

std::string_view displayedText(const string_draw& item) {
    return showsLiveText(item) ? textOf(item.live_text) : textOf(item.text);
}

int32_t labelSizeForDigitSize(int32_t digitSize) {
    // Steps up with the digit size: 5 gives 12, 6 to 11 give 16, 12 to 15 give 24, and 16 or more
    // gives 32.
    if (digitSize < 6) return 12;
    if (digitSize <= 11) return 16;
    if (digitSize <= 15) return 24;
    return 32;
}

bool isWordElement(const Digit_unit& e) {
    return e.type == kDataElement && (e.kind == kind::kWeekday || e.kind == kind::kWindDirection);
}

Extent digitsExtent(const Digit_unit& e, uint8_t dotScale) {
    const int64_t size = e.digit_size;
    // Each digit takes one and a half times the digit size plus 2 dots. Size 10 with 3 digits at
    // dot scale 4 gives (10 + 5 + 2) * 4 * 3 = 204 by 10 * 4 * 2 = 80 pixels.
    return {clampedProduct({size + size / 2 + 2, dotScale, e.digits}), clampedProduct({size, dotScale, 2})};
}

Extent wordExtent(const Digit_unit& e) {
    // The dot scale plays no part here: a label size of 16 gives 96 by 32 at every scale.
    return {clamp32(int64_t{e.label_size} * 6), clamp32(int64_t{e.label_size} * 2)};
}

Extent tableExtent(const Digit_unit& t) {
    int64_t width = 0, height = 0;
    for (int i = 0; i < tableColumns(t); ++i) width += t.column_widths[i];
    for (int j = 0; j < tableRows(t); ++j) height += t.row_heights[j];
    return {clamp32(width), clamp32(height)};
}

Extent textBoxFromLines(const string_draw& t, uint8_t dotScale) {
    // Half the font size is the width of one byte, so a double-byte character takes the full size.
    // Font 16, scale 4, 10 bytes and 2 lines give 8 * 4 * 10 = 320 by 18 * 4 * 2 = 144.
    return {clampedProduct({t.font_size / 2, dotScale, t.widest_line}),
            clampedProduct({t.font_size + 2, dotScale, t.line_count})};
}

bool isBoxedText(const string_draw& t) {
    return t.text_kind == kScrollingConstant || t.text_kind == kScrollingControllable;
}

bool elementSelectedForm(const ScreenModel& model, int index) {
    // Focus values from kNoFocus upwards mean that nothing has the focus. An element counts as
    // selected only at exactly 1, whereas a text does at any non-zero value.
    return (model.focused_element < kNoFocus && model.focused_element == index) ||
           model.elements[static_cast<size_t>(index)].selected == 1;
}

bool textSelectedForm(const ScreenModel& model, int index) {
    return (model.focused_text < kNoFocus && model.focused_text == index) ||
           model.texts[static_cast<size_t>(index)].selected != 0;
}

void refreshDerivedFields(ScreenModel& model) {
    for (int i = 0; i < kElementCount; ++i) {
        Digit_unit& e = model.elements[static_cast<size_t>(i)];
        if (e.visible) refreshElement(e, model.dot_scale, elementSelectedForm(model, i));
    }
    for (int i = 0; i < kTextCount; ++i) {
        string_draw& t = model.texts[static_cast<size_t>(i)];
        if (t.visible) refreshText(t, model.dot_scale, textSelectedForm(model, i));
    }
}

}  // namespace signdesk
