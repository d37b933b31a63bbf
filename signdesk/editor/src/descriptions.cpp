// Property descriptions and position readouts of the focused item.
#include "signdesk/editor/descriptions.h"

#include <cstdarg>
#include <cstdio>

#include "platform/code_page.h"
#include "signdesk/geometry.h"

namespace signdesk::editor {
namespace {

constexpr int kDescriptionBoxWidth = 450;
constexpr int kReadoutBoxWidth = 400;
constexpr int kLineHeight = 25;
constexpr int kTextDescriptionFace = 30;
constexpr int kElementDescriptionFace = 36;
constexpr int kReadoutFace = 36;

constexpr const char* kDirectionWords[] = {"左移", "右移", "上移", "下移", "换页"};
// Must match the number of entries in kDirectionWords, because textDescription checks a direction
// against it before indexing.
constexpr int kDirectionCount = 5;

// Numeric types of a data element, as the register's value is read.
constexpr const char* kNumericTypeWords[] = {
    "无符号16位整数", "单精度小数",       "有符号整数",     "负单精度小数",
    "单精度小数(反序)", "无符号32位整数", "负32位整数", "tan(x)运算数",
};
// Bounds the index into kNumericTypeWords, so a word added to the table needs this raised with it.
constexpr int kNumericTypeCount = 8;

// Formats a UTF-8 pattern and hands the result back in GBK.
[[gnu::format(printf, 1, 2)]] std::optional<std::string> formatGbk(const char* format, ...) {
    // vsnprintf stops at 255 bytes plus the terminator, so a longer description is cut rather than
    // written past the buffer. The limit counts UTF-8 bytes, and the Chinese characters used here
    // take three each.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // An empty optional from the conversion passes through to the callers, and the draw functions
    // then draw nothing.
    return platform::utf8ToGbk(buffer);
}

void drawGbkSized(render::Canvas& canvas, render::UiTextPainter& ui, int face, render::Rgb colour,
                  const std::string& gbk, int x, int y, int boxWidth) {
    canvas.setColor(colour);
    ui.drawSized(canvas, face, render::toUtf16(gbk), x, y, boxWidth, kLineHeight);
}

}  // namespace

// Sizes are stored in pixels and shown in sign dots, hence the conversion by dotScale. The result
// is empty for a text kind outside the four cases.
std::optional<std::string> textDescription(const string_draw& text, int dotScale) {
    const int fontSize = text.font_size;
    const int width = pixelsToDots(text.box_width, dotScale);
    const int height = pixelsToDots(text.box_height, dotScale);
    // The patterns print this after a literal 4x4, padded to four digits: data id 0 gives 0001 and
    // reads 4x40001, data id 11 gives 4x40012.
    const int address = text.data_id + 1;  // holding-register style: 4x40001 is data id 0
    const bool scrolling = text.text_kind == kScrollingConstant || text.text_kind == kScrollingControllable;
    // Only the scrolling patterns index kDirectionWords. A static text is therefore still
    // described when its direction is 5 or more, while a scrolling one gets no description.
    if (scrolling && text.direction >= kDirectionCount) return std::nullopt;
    switch (text.text_kind) {
        case kStaticConstant: return formatGbk("静态常显,字号=%d", fontSize);
        case kStaticControllable: return formatGbk("静态可控字:4x4%04d,字号=%d", address, fontSize);
        case kScrollingConstant:
            return formatGbk("滚动常显字,字号%d,宽%d,高%d,速度%d,方向:%s", fontSize, width, height,
                             text.speed_term, kDirectionWords[text.direction]);
        case kScrollingControllable:
            return formatGbk("滚动可控字:4x4%04d,字号%d,宽%d,高%d,速度%d,方向:%s", address, fontSize, width,
                             height, text.speed_term, kDirectionWords[text.direction]);
        default: return std::nullopt;
    }
}

// Picks one of three forms: box size and colour for anything that is not a data element, digit
// size and colour for a weekday, and the full list for other data elements.
std::optional<std::string> elementDescription(const Digit_unit& element, int dotScale) {
    const int colour = element.colour;
    if (element.type != kDataElement)
        return formatGbk("宽度=%d,高度=%d，颜色=%d", pixelsToDots(element.width, dotScale),
                         pixelsToDots(element.height, dotScale), colour);
    // Tested before the numeric type, so a weekday is described whatever its numeric_type holds.
    if (element.kind == kind::kWeekday) return formatGbk("大小=%d,颜色=%d", element.digit_size, colour);
    if (element.numeric_type < 0 || element.numeric_type >= kNumericTypeCount) return std::nullopt;
    return formatGbk("大小=%d,颜色=%d，粗细=%d,位数=%d,类型=%s", element.digit_size, colour, element.stroke,
                     element.digits, kNumericTypeWords[element.numeric_type]);
}

// The origin is in pixels but width and height are in dots, so they are scaled by q first. All
// four edges are excluded: with origin_x 100, width 64 and q 4, x must lie from 101 to 355.
bool cornerOnSign(const ScreenModel& model, int x, int y) {
    const led_unit& sign = model.modules[0];
    const int q = model.dot_scale;
    return sign.origin_x < x && x < sign.origin_x + q * sign.width && sign.origin_y < y &&
           y < sign.origin_y + q * sign.height;
}

// Measures from the sign's origin and converts to dots, giving sign coordinates instead of window
// ones. A corner off the sign or on its edge has no readout.
std::optional<std::string> positionReadout(const ScreenModel& model, int x, int y) {
    if (!cornerOnSign(model, x, y)) return std::nullopt;
    const led_unit& sign = model.modules[0];
    return formatGbk("x=%d,y=%d", pixelsToDots(x - sign.origin_x, model.dot_scale),
                     pixelsToDots(y - sign.origin_y, model.dot_scale));
}

void drawTextDescription(render::Canvas& canvas, render::UiTextPainter& ui, const ScreenModel& model,
                         const string_draw& text) {
    if (const auto description = textDescription(text, model.dot_scale))
        drawGbkSized(canvas, ui, kTextDescriptionFace, kTextDescriptionColour, *description, text.panel_x + 50,
                     text.panel_y + 20, kDescriptionBoxWidth);
}

void drawElementDescription(render::Canvas& canvas, render::UiTextPainter& ui, const ScreenModel& model,
                            const Digit_unit& element) {
    if (const auto description = elementDescription(element, model.dot_scale))
        drawGbkSized(canvas, ui, kElementDescriptionFace, kElementDescriptionColour, *description,
                     element.panel_x + 50, element.panel_y + 20, kDescriptionBoxWidth);
}

// The return value says whether a readout exists for (x, y), not whether anything was painted.
// With a null ui the drawing is skipped but the answer stays the same.
bool drawPositionReadout(render::Canvas& canvas, render::UiTextPainter* ui, const ScreenModel& model, int x,
                         int y, int panelX, int panelY, render::Rgb colour) {
    const auto readout = positionReadout(model, x, y);
    if (!readout) return false;
    if (ui) drawGbkSized(canvas, *ui, kReadoutFace, colour, *readout, panelX - 80, panelY + 20, kReadoutBoxWidth);
    return true;
}

}  // namespace signdesk::editor
