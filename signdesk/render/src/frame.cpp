/*
 * Composes one frame of the editor window in a fixed stacking order. The background clears the
 * canvas, draws the toolbox labels and fixed buttons, fills the sign's area black and notes that
 * area in the render cache. The foreground takes the area back as the region for kept output, then
 * draws the grid, the elements, the readouts, the texts, the rubber band and the notes around the
 * sign. Plain items go through FrameDots, while selected ones are painted straight onto the
 * canvas.
 */
#include "signdesk/render/frame.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "signdesk/geometry.h"
#include "signdesk/model_rules.h"
#include "signdesk/render/elements.h"
#include "signdesk/render/frame_dots.h"
#include "signdesk/render/pixel_blocks.h"
#include "signdesk/render/text_items.h"

namespace signdesk::render {
namespace {

// Label and grid coordinates are relative to this shift: a label baseline at 35 lands on window
// row 180.
constexpr int kToolboxShift = 145;

// Columns the toolbox grid's lines may touch (X 25 to 225, a pixel either
// side for the line rule); the sign layer never reaches left of them.
constexpr int32_t kRightOfToolboxGrid = 228;

struct ToolboxLabel {
    const char16_t* text;
    int x, y;
};

// Grid lines lie 50 apart, so two entries can share one cell: baselines 272 and 295 both fall
// between the lines at 250 and 300.
constexpr ToolboxLabel kToolboxLabels[] = {
    {u"日期", 35, 35},   {u"农历", 35, 85},   {u"星期", 35, 135},  {u"时间", 32, 185},  {u"文本", 32, 235},
    {u"Modbus", 30, 272}, {u"变量", 30, 295}, {u"表格", 30, 322},  {u"绘制", 30, 345},  {u"安全日", 30, 372},
    {u"计数", 30, 395},  {u"风向", 28, 435},  {u"开关量", 30, 472}, {u"计数", 30, 495},  {u"图形一", 28, 535},
    {u"图形二", 28, 585},
};

}  // namespace

void drawToolboxLabels(Canvas& canvas, const RenderKit& kit) {
    if (!kit.ui) return;
    canvas.pushTranslation(0, kToolboxShift);
    canvas.setColor({1, 1, 1});
    for (const auto& label : kToolboxLabels) kit.ui->draw(canvas, label.text, label.x, label.y, 89, 25);
    canvas.popTranslation();
}

void drawToolboxGrid(Canvas& canvas) {
    canvas.pushTranslation(0, kToolboxShift);
    canvas.setColor({1, 1, 1});
    for (float x : {25.f, 85.f, 225.f}) canvas.line({x, 0.f}, {x, 1200.f});
    for (int y = 0; y <= 1950; y += 50) canvas.line({225.f, static_cast<float>(y)}, {25.f, static_cast<float>(y)});
    canvas.popTranslation();
}

void drawFrameBackground(Canvas& canvas, const RenderKit& kit, RenderCache& cache, const ScreenModel& model) {
    drawFrameBackground(canvas, kit, model);
    const led_unit& sign = model.modules[0];
    // Widened to 64 bits before multiplying. With origin 300, width 128 and scale 4 the right edge
    // is 812, the first column no longer covered.
    const int64_t q = model.dot_scale;
    // The quad's corners are whole pixels, so it covers exactly these.
    const int64_t right = sign.origin_x + int64_t{sign.width} * q, bottom = sign.origin_y + int64_t{sign.height} * q;
    cache.noteBlackCanvas({saturatedPixel(sign.origin_x), saturatedPixel(sign.origin_y), saturatedPixel(right),
                           saturatedPixel(bottom)});
}

void drawFrameBackground(Canvas& canvas, const RenderKit& kit, const ScreenModel& model) {
    canvas.clear();
    drawToolboxLabels(canvas, kit);
    if (kit.overlay) kit.overlay->drawFixedButtons(canvas);
    const led_unit& sign = model.modules[0];
    const int q = model.dot_scale;
    const auto x0 = static_cast<float>(sign.origin_x), y0 = static_cast<float>(sign.origin_y);
    const auto x1 = static_cast<float>(sign.origin_x + int64_t{sign.width} * q);
    const auto y1 = static_cast<float>(sign.origin_y + int64_t{sign.height} * q);
    // Filled after the labels and buttons, so the sign covers whatever of them reaches into its
    // area.
    canvas.setColor({0, 0, 0});
    canvas.fillQuad({PointF{x0, y0}, PointF{x1, y0}, PointF{x1, y1}, PointF{x0, y1}});
    // Selected lines and rectangles leave width 2 in force; without this reset the grid of the
    // next frame would be drawn thick.
    canvas.setLineWidth(1);
}

void drawFrameForeground(Canvas& canvas, const RenderKit& kit, RenderCache& cache, const ScreenModel& model,
                         const FrameInputs& inputs, BlockOutput* blocks) {
    // One clock reading for the whole frame: every element shows the same
    // time, and the kept output of clock elements is keyed by it.
    const platform::LocalTime now = kit.clock();
    RenderKit frameKit = kit;
    frameKit.clock = [now] { return now; };
    const Surface s{canvas, model.dot_scale};
    PixelArea layerRegion = cache.takeBlackCanvas();
    // The grid is drawn before the kept picture, so the region must not reach over it: a left edge
    // of 150 moves to 228, one of 300 stays.
    layerRegion.left = std::max(layerRegion.left, kRightOfToolboxGrid);
    drawToolboxGrid(canvas);
    FrameDots dots(canvas, blocks, cache, model.dot_scale, kit.text.files(), layerRegion);

    // Tables first, so that every other element lies over them.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kElementCount; ++i) {
            const Digit_unit& e = model.elements[static_cast<size_t>(i)];
            // The first pass takes only tables and the second only the rest; within a pass, a
            // higher index lies on top.
            if (!e.visible || (e.type == kTable) != (pass == 0)) continue;
            if (elementSelectedForm(model, i)) {
                // Until finish(), direct painting on the canvas is preceded by this call, so that
                // plain items queued earlier stay below it. A new direct draw in this stretch
                // needs it too.
                dots.beforeLive();
                drawElementSelected(s, frameKit, cache, e, i, model.focused_element == i && e.selected == 0);
                continue;
            }
            // The kept output depends on the slot, the record's bytes and the clock reading, so
            // anything else that changes how an element looks would have to be passed in here as
            // well.
            dots.drawPlain(RenderCache::elementSlot(i), recordBytes(e), clockReadingShown(e, now),
                           [&](const Surface& on) { drawElementPlain(on, frameKit, e); });
        }
    }

    char readout[96];
    if (inputs.coordinateDisplay && inputs.pointerX > kCanvasOriginX && inputs.pointerY > kCanvasOriginY && kit.ui) {
        dots.beforeLive();
        std::snprintf(readout, sizeof readout, "[%d , %d]", pixelToDotX(inputs.pointerX, model.dot_scale),
                      pixelToDotY(inputs.pointerY, model.dot_scale));
        canvas.setColor({1, 1, 1});
        kit.ui->drawGbk(canvas, readout, inputs.pointerX, inputs.pointerY, 289, 25);
    }
    // Only the text needs the UI painter; the alignment buttons appear without it. The readout has
    // a fixed place, unlike the pointer's, which follows the pointer.
    if (anySelected(model) && inputs.selectionX > kCanvasOriginX) {
        dots.beforeLive();
        if (kit.ui) {
            std::snprintf(readout, sizeof readout, "[x=%d,y=%d,w=%d,h=%d]",
                          pixelToDotX(inputs.selectionX, model.dot_scale),
                          pixelToDotY(inputs.selectionY, model.dot_scale),
                          pixelsToDots(inputs.selectionWidth, model.dot_scale),
                          pixelsToDots(inputs.selectionHeight, model.dot_scale));
            canvas.setColor({1, 1, 1});
            kit.ui->drawGbk(canvas, readout, 195, 120, 289, 25);
        }
        if (kit.overlay) kit.overlay->drawAlignmentButtons(canvas);
    }

    // Texts come after both element passes and therefore lie over every element. They do not
    // depend on the time, so their clock reading is always 0.
    for (int i = 0; i < kTextCount; ++i) {
        const string_draw& t = model.texts[static_cast<size_t>(i)];
        if (!t.visible) continue;
        if (textSelectedForm(model, i)) {
            dots.beforeLive();
            drawTextSelected(s, frameKit, t, i, model.focused_text == i && t.selected == 0);
            continue;
        }
        dots.drawPlain(RenderCache::textSlot(i), recordBytes(t), 0,
                       [&](const Surface& on) { drawTextPlain(on, frameKit, t); });
    }

    // Must come before the rubber band, which is painted directly and has to lie over the plain
    // items.
    dots.finish();
    if (inputs.rubberBandMode) drawPicture(s, cache, RenderCache::kRubberBandSlot, model.rubber_band);
    // Last, so that kept and freshly painted output lie under it alike.
    drawSignEdge(canvas, model);
    // Without notes an empty set is passed instead of skipping the call, because the newcomer's
    // help is drawn here too.
    drawSignNotes(canvas, kit.ui, model, kit.notes ? *kit.notes : SignNotes{});
    canvas.flush();
}

void composeFrame(Canvas& canvas, const RenderKit& kit, RenderCache& cache, const ScreenModel& model,
                  const FrameInputs& inputs, BlockOutput* blocks) {
    // Must run first: it notes the black area that the foreground takes from the cache.
    drawFrameBackground(canvas, kit, cache, model);
    drawFrameForeground(canvas, kit, cache, model, inputs, blocks);
}

}  // namespace signdesk::render
