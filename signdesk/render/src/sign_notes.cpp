/*
 * Draws what surrounds the sign on the canvas: a one-pixel edge just outside it, and lines of text
 * below it. Both derive the sign's bottom from module 0 and the effective dot scale, and both put
 * the canvas colour back when done. The text starts with the given notes; the newcomer help
 * follows them if no visible item lies on the sign.
 */
#include "signdesk/render/sign_notes.h"

#include <algorithm>
#include <climits>

#include "signdesk/geometry.h"

namespace signdesk::render {
namespace {

constexpr int kNoteBoxWidth = 4000;  // one line each, whatever its length
constexpr int kFirstNoteGap = 30;    // from the sign's bottom edge to the first baseline

// Corners are computed in 64 bits because size times scale can pass the int range; they are
// limited before narrowing to float.
float clampedPixel(int64_t v) { return static_cast<float>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

void fillRect(Canvas& canvas, float left, float top, float right, float bottom) {
    canvas.fillQuad({PointF{left, top}, PointF{right, top}, PointF{right, bottom}, PointF{left, bottom}});
}

}  // namespace

// The top and bottom strips include the corners and the side strips run only between them, so no
// pixel is covered twice. With origin_x 10, width 64 and q = 2, x1 is 138 and the right strip
// spans 138 to 139, leaving the sign's own pixels uncovered.
void drawSignEdge(Canvas& canvas, const ScreenModel& model) {
    const led_unit& sign = model.modules[0];
    if (sign.width <= 0 || sign.height <= 0) return;
    const int64_t q = effectiveScale(model.dot_scale);
    const float x0 = clampedPixel(sign.origin_x), y0 = clampedPixel(sign.origin_y);
    const float x1 = clampedPixel(sign.origin_x + int64_t{sign.width} * q);
    const float y1 = clampedPixel(sign.origin_y + int64_t{sign.height} * q);
    const Rgb previous = canvas.color();
    canvas.setColor(kSignEdgeColour);
    fillRect(canvas, x0 - 1, y0 - 1, x1 + 1, y0);  // top
    fillRect(canvas, x0 - 1, y1, x1 + 1, y1 + 1);  // bottom
    fillRect(canvas, x0 - 1, y0, x0, y1);          // left
    fillRect(canvas, x1, y0, x1 + 1, y1);          // right
    canvas.setColor(previous);
}

int firstNoteBaseline(const ScreenModel& model) {
    const led_unit& sign = model.modules[0];
    const int64_t q = effectiveScale(model.dot_scale);
    const int64_t bottom = sign.origin_y + int64_t{std::max(sign.height, 0)} * q;
    // For origin_y 20, height 32 and q = 2 the bottom is 84 and the baseline 114. The cap leaves
    // the caller room to add line heights without overflowing int.
    return static_cast<int>(std::min<int64_t>(bottom + kFirstNoteGap, INT32_MAX / 2));
}

bool layoutEmpty(const ScreenModel& model) {
    const led_unit& sign = model.modules[0];
    // A hidden item, or one placed off the module, does not count, so a layout holding only such
    // items is still empty.
    for (const string_draw& t : model.texts)
        if (t.visible && liesOnModule(sign, t.x, t.y, model.dot_scale)) return false;
    for (const Digit_unit& e : model.elements)
        if (e.visible && liesOnModule(sign, e.x, e.y, model.dot_scale)) return false;
    return true;
}

const std::vector<std::u16string>& newcomerHelp() {
    static const std::vector<std::u16string> lines = {
        u"布局是空的：从窗口左边的工具箱把一项拖到上面的黑色屏幕区域里（灰框以内）。",
        u"工具箱在窗口左边，“保存数据”和“关闭窗口”在窗口上边；看不到时，",
        u"按住窗口顶部的空白条把窗口拖进屏幕，或在 SysCfg.ini 的 [WINDOW] 中写 X=0 和 Y=0，",
        u"或用 signdesk --window-at 0,0 启动。",
    };
    return lines;
}

void drawSignNotes(Canvas& canvas, UiTextPainter* ui, const ScreenModel& model, const SignNotes& notes) {
    if (!ui) return;
    const led_unit& sign = model.modules[0];
    const int x = sign.origin_x;
    int y = firstNoteBaseline(model);
    const Rgb previous = canvas.color();
    for (const NoteLine& line : notes.lines) {
        canvas.setColor(line.kind == NoteKind::Warning ? Rgb{1.f, 0.55f, 0.2f} : Rgb{0.75f, 0.75f, 0.75f});
        ui->draw(canvas, line.text, x, y, kNoteBoxWidth, 0);
        y += kNoteLineHeight;
    }
    if (layoutEmpty(model)) {
        canvas.setColor({1.f, 1.f, 1.f});
        for (const std::u16string& line : newcomerHelp()) {
            ui->draw(canvas, line, x, y, kNoteBoxWidth, 0);
            y += kNoteLineHeight;
        }
    }
    canvas.setColor(previous);
}

}  // namespace signdesk::render
