#include "signdesk/render/text_items.h"

#include <algorithm>

#include "signdesk/text_metrics.h"

namespace signdesk::render {
namespace {

constexpr size_t kShownTextLimit = 500;

bool isBoxed(const string_draw& item) {
    return item.text_kind == kScrollingConstant || item.text_kind == kScrollingControllable;
}

void sizeBoxFromLines(string_draw& item, uint8_t q) {
    item.box_width = (item.font_size / 2) * q * item.widest_line;
    item.box_height = (item.font_size + 2) * q * item.line_count;
}

// shown text = the text, at most 500 bytes.
void copyShownText(string_draw& item) {
    const std::string_view text = textOf(item.text);
    const size_t n = std::min(text.size(), kShownTextLimit);
    std::copy_n(text.data(), n, item.shown_text);
    item.shown_text[n] = '\0';
}

}  // namespace

std::string boxedShownText(const string_draw& item, uint8_t dotScale) {
    const int cell = item.font_size * dotScale;
    if (cell == 0) return {};
    const int fit = std::max(0, item.box_width * 2 / cell);
    const std::string_view text = textOf(item.text);
    std::string taken(text.substr(0, std::min(text.size(), static_cast<size_t>(fit))));
    size_t high = 0;
    for (auto it = taken.rbegin(); it != taken.rend() && static_cast<uint8_t>(*it) >= 0x80; ++it) ++high;
    if (!taken.empty() && static_cast<uint8_t>(taken.back()) > 0x80 && high % 2 == 1) taken.pop_back();
    return taken;
}

void drawTextPlain(const Surface& s, const RenderKit& kit, string_draw& item) {
    if (!item.enabled) return;
    // Nothing fits a font size of 0 (the box rule would divide by it).
    if (item.font_size == 0) return;
    const auto code = static_cast<uint8_t>(item.colour);
    if (isBoxed(item)) {
        kit.text.draw(s, item.font_size, code, item.x, item.y, boxedShownText(item, s.dotScale));
        return;
    }
    measureTextItem(item);
    item.widest_line = std::max(item.widest_line, item.last_line_length);
    sizeBoxFromLines(item, s.dotScale);
    copyShownText(item);
    kit.text.draw(s, item.font_size, code, item.x, item.y, textOf(item.shown_text));
}

void drawTextSelected(const Surface& s, const RenderKit& kit, string_draw& item, int index, bool focusedOnly) {
    if (!item.enabled) return;
    Canvas& canvas = s.canvas;
    const int q = s.dotScale;
    copyShownText(item);
    kit.text.draw(s, item.font_size, static_cast<uint8_t>(item.colour), item.x, item.y, textOf(item.shown_text));
    if (!isBoxed(item)) sizeBoxFromLines(item, s.dotScale);
    const auto x0 = static_cast<float>(item.x), y0 = static_cast<float>(item.y);
    const auto x1 = static_cast<float>(item.x + item.box_width), y1 = static_cast<float>(item.y + item.box_height);
    canvas.setColor({item.frame_colour[0], item.frame_colour[1], item.frame_colour[2]});
    canvas.setLineStipple(2, 0xAAAA);
    const PointF frame[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    canvas.lineLoop(frame);
    canvas.disableLineStipple();
    // The caret after the last character of the last line.
    const int fs = item.font_size;
    const int caretX = item.x + (fs / 2) * q * item.last_line_length;
    const int caretTop = item.y + (fs + 2) * (item.line_count - 1) * q;
    const int caretBottom = item.y + q * (fs + (item.line_count - 1) * (fs + 2));
    canvas.setColor({1, 1, 1});
    canvas.setLineWidth(2);
    canvas.line({static_cast<float>(caretX), static_cast<float>(caretTop)},
                {static_cast<float>(caretX), static_cast<float>(caretBottom)});
    canvas.setLineWidth(1);
    if (kit.overlay) kit.overlay->drawTextPanel(canvas, index, focusedOnly);
}

}  // namespace signdesk::render
