/*
 * Draws a text item either as it appears on the sign or as it looks while selected. The plain path
 * takes the displayed text and cuts it to the box or to the length limit; the selected path takes
 * the item's own text and adds a dashed frame, a caret and, if there is an overlay, its panel.
 */
#include "signdesk/render/text_items.h"

#include <algorithm>

#include "signdesk/derived_fields.h"
#include "signdesk/text_metrics.h"

namespace signdesk::render {
namespace {

std::string_view shownText(const string_draw& item) {
    const std::string_view text = displayedText(item);
    return text.substr(0, std::min(text.size(), kShownTextLimit));
}

}  // namespace

std::string boxedShownText(const string_draw& item, uint8_t dotScale) {
    const int cell = item.font_size * dotScale;
    if (cell == 0) return {};
    // Each byte takes half a cell, hence the doubling: font size 16 at scale 2 gives a cell of 32,
    // and a box 100 wide fits 200 / 32 = 6 bytes. A negative width fits none.
    const int64_t fit = std::max<int64_t>(0, int64_t{item.box_width} * 2 / cell);
    const std::string_view text = displayedText(item);
    std::string taken(text.substr(0, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(text.size()), fit))));
    // The cut may split a two-byte character. An odd run of high bytes at the end means its last
    // byte has lost its partner: in A D6 D0 D6 D0 D6 the run is 5, so the final D6 is dropped.
    size_t high = 0;
    for (auto it = taken.rbegin(); it != taken.rend() && static_cast<uint8_t>(*it) >= 0x80; ++it) ++high;
    if (!taken.empty() && static_cast<uint8_t>(taken.back()) > 0x80 && high % 2 == 1) taken.pop_back();
    return taken;
}

void drawTextPlain(const Surface& s, const RenderKit& kit, const string_draw& item) {
    if (!item.enabled) return;
    // Nothing fits a font size of 0 (the box rule would divide by it).
    if (item.font_size == 0) return;
    const auto code = static_cast<uint8_t>(item.colour);
    if (isBoxedText(item)) {
        kit.text.draw(s, item.font_size, code, item.x, item.y, boxedShownText(item, s.dotScale));
        return;
    }
    kit.text.draw(s, item.font_size, code, item.x, item.y, shownText(item));
}

void drawTextSelected(const Surface& s, const RenderKit& kit, const string_draw& item, int index, bool focusedOnly) {
    if (!item.enabled) return;
    Canvas& canvas = s.canvas;
    const int64_t q = s.dotScale;
    // The form being edited shows the user's own text, not the card's live value.
    const std::string_view text = textOf(item.text);
    kit.text.draw(s, item.font_size, static_cast<uint8_t>(item.colour), item.x, item.y,
                  text.substr(0, std::min(text.size(), kShownTextLimit)));
    const Extent box = isBoxedText(item) ? Extent{item.box_width, item.box_height} : textBoxFromLines(item, s.dotScale);
    const auto x0 = static_cast<float>(item.x), y0 = static_cast<float>(item.y);
    const auto x1 = static_cast<float>(int64_t{item.x} + box.width);
    const auto y1 = static_cast<float>(int64_t{item.y} + box.height);
    canvas.setColor({item.frame_colour[0], item.frame_colour[1], item.frame_colour[2]});
    canvas.setLineStipple(2, 0xAAAA);
    const PointF frame[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    canvas.lineLoop(frame);
    // Stippling has to end here, or the caret would be dashed too.
    canvas.disableLineStipple();
    // The caret after the last character of the last line.
    const int64_t fs = item.font_size;
    const int64_t lines = item.line_count;
    // With font size 16, q = 2, two lines and 3 bytes on the last, the caret stands 8 * 2 * 3 = 48
    // right of x and runs from y + 36 to y + 68, one cell high.
    const int64_t caretX = item.x + (fs / 2) * q * item.last_line_length;
    const int64_t caretTop = item.y + (fs + 2) * (lines - 1) * q;
    const int64_t caretBottom = item.y + q * (fs + (lines - 1) * (fs + 2));
    canvas.setColor({1, 1, 1});
    canvas.setLineWidth(2);
    canvas.line({static_cast<float>(caretX), static_cast<float>(caretTop)},
                {static_cast<float>(caretX), static_cast<float>(caretBottom)});
    canvas.setLineWidth(1);
    if (kit.overlay) kit.overlay->drawTextPanel(canvas, index, focusedOnly);
}

}  // namespace signdesk::render
