/*
 * Draws the layout's elements (blocks, lines, circles, rectangles, tables and data readings) in a
 * plain and a selected form. The plain form paints through the dot primitives of a Surface; the
 * selected form dashes lines and rectangles, dots circles, outlines marked table cells, labels
 * data elements, and uses the plain form for the other types before the overlay adds its panel.
 * Clock elements take their value from the kit's clock, and clockReadingShown() gives that same
 * value as a number, so that a change in what is shown can be detected without drawing.
 */
#include "signdesk/render/elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/code_page.h"
#include "signdesk/derived_fields.h"
#include "signdesk/model_rules.h"
#include "signdesk/render/digits.h"

namespace signdesk::render {
namespace {

// A failed conversion gives an empty string, which drawElementSelected() treats as no label.
std::string gbk(const char* utf8) { return platform::utf8ToGbk(utf8).value_or(""); }

// Takes only kinds for which isClockKind() holds: the array is indexed by the distance from
// kSolarYear without a range check, so its order must follow the kind numbers.
const std::string& unitCharacter(int kind) {
    static const std::array<std::string, 6> units{gbk("年"), gbk("月"), gbk("日"), gbk("时"), gbk("分"), gbk("秒")};
    return units[static_cast<size_t>(kind - kind::kSolarYear)];
}

const std::string& windWord() {
    static const std::string word = gbk("正北风");
    return word;
}

uint32_t shownValue(int elementKind, const platform::LocalTime& now) {
    switch (elementKind) {
        case kind::kSolarYear: return static_cast<uint32_t>(now.year);
        case kind::kSolarMonth: return static_cast<uint32_t>(now.month);
        case kind::kSolarDay: return static_cast<uint32_t>(now.day);
        case kind::kHour: return static_cast<uint32_t>(now.hour);
        case kind::kMinute: return static_cast<uint32_t>(now.minute);
        case kind::kSecond: return static_cast<uint32_t>(now.second);
        default: return 888888;  // filled in on the card
    }
}

bool isClockKind(int k) { return k >= kind::kSolarYear && k <= kind::kSecond; }


bool isMarked(const uint8_t cell[2], int column, int row) { return cell[0] == column && cell[1] == row; }

// `index` is the table's element slot; the selected form records where its
// marked cells lie in the render cache.
void drawTable(const Surface& s, const Digit_unit& e, RenderCache* cache, int index) {
    // Only the selected form passes a cache; without one no cell counts as marked, and all are
    // drawn in the table's own colour.
    const bool selected = cache != nullptr;
    const auto code = e.colour;
    // Starts from the corners recorded earlier, so a marked cell not met in this pass keeps its
    // old corner in the cache.
    MarkedCellCorners corners = selected ? cache->cellCorners(index) : MarkedCellCorners{};
    bool foundA = false, foundB = false;
    // Positions are summed in 64 bits and narrowed only for drawing, so large widths or heights
    // cannot overflow on the way.
    int64_t cx = e.x;
    for (int i = 0; i < tableColumns(e); ++i) {
        int64_t cy = e.y;
        for (int j = 0; j < tableRows(e); ++j) {
            const bool a = selected && isMarked(e.marked_cell_a, i, j);
            const bool b = selected && isMarked(e.marked_cell_b, i, j);
            const int32_t left = saturatedPixel(cx), top = saturatedPixel(cy);
            if (a) {
                corners.a = {left, top};
                foundA = true;
            }
            if (b) {
                corners.b = {left, top};
                foundB = true;
            }
            // Marked cells are left out here and outlined in white after the loops; drawn in turn,
            // their shared edges would be painted over by later neighbours.
            if (!a && !b)
                drawRectangle(s, code, left, top, saturatedPixel(cx + e.column_widths[i]),
                              saturatedPixel(cy + e.row_heights[j]));
            cy += e.row_heights[j];
        }
        cx += e.column_widths[i];
    }
    if (selected) {
        cache->recordCellCorners(index, corners);
        // A marked cell outside the table has no corner this frame: nothing to outline.
        auto outline = [&](const uint8_t cell[2], CellCorner corner, bool found) {
            // The kNoCell test and `found` both guard the array lookups below: a found cell has
            // indices inside the table's columns and rows.
            if (cell[0] == kNoCell || cell[1] == kNoCell || !found) return;
            drawRectangle(s, kWhite, corner.x, corner.y, saturatedPixel(int64_t{corner.x} + e.column_widths[cell[0]]),
                          saturatedPixel(int64_t{corner.y} + e.row_heights[cell[1]]));
        };
        outline(e.marked_cell_a, corners.a, foundA);
        outline(e.marked_cell_b, corners.b, foundB);
    }
    // Drawn last, so that they cover cell borders already painted. The stored ends are subtracted
    // from the table's origin: with x = 300, a stored x1 of -40 gives 340.
    for (const auto& line : e.erase_lines)
        if (line.in_use)
            drawLine(s, kEraser, saturatedPixel(int64_t{e.x} - line.x1), saturatedPixel(int64_t{e.y} - line.y1),
                     saturatedPixel(int64_t{e.x} - line.x2), saturatedPixel(int64_t{e.y} - line.y2));
}

// The part of a data element both forms share. Word elements show their
// word in the label size the model holds; the others derive it from their
// digit size.
void drawDataElement(const Surface& s, const RenderKit& kit, const Digit_unit& e) {
    if (isFarOff(e.x, e.y)) return;
    const platform::LocalTime now = kit.clock();
    const auto code = e.colour;
    if (isWordElement(e)) {
        const std::string& word = e.kind == kind::kWeekday ? weekdayWord(now.weekday) : windWord();
        kit.text.draw(s, static_cast<uint8_t>(e.label_size), code, e.x, e.y, word);
        return;
    }
    const int size = e.digit_size;
    const Extent digits = digitsExtent(e, s.dotScale);
    // The unit character follows the digits directly: at x = 100 with digits 60 wide it starts at
    // x = 160, two pixels higher. That position gets its own far-off test, because it can be out
    // of range while the digits are not.
    if (isClockKind(e.kind) && !isFarOff(int64_t{e.x} + digits.width, e.y))
        kit.text.draw(s, static_cast<uint8_t>(labelSizeForDigitSize(size)), code, e.x + digits.width, e.y - 2,
                      unitCharacter(e.kind));
    drawNumber(s, code, e.x, e.y, shownValue(e.kind, now), static_cast<uint8_t>(e.digits),
               static_cast<uint8_t>(size), static_cast<uint8_t>(e.stroke), e.point_position);
}

// Each pattern bit covers two pixels, so 0xAAAA gives dashes of two pixels with gaps of two.
// Callers must switch the stipple off again after drawing.
void stippled(Canvas& canvas) {
    canvas.setLineWidth(2);
    canvas.setLineStipple(2, 0xAAAA);
}

}  // namespace

const std::string& weekdayWord(int weekday) {
    static const std::array<std::string, 7> words{gbk("星期日"), gbk("星期一"), gbk("星期二"), gbk("星期三"),
                                                  gbk("星期四"), gbk("星期五"), gbk("星期六")};
    // Weekdays count from 0 for Sunday; a value out of range takes the nearest end, so 9 gives
    // Saturday.
    return words[static_cast<size_t>(std::clamp(weekday, 0, 6))];
}

// The text is built in UTF-8 and returned in GBK, the encoding drawGbk() expects. A kind that
// matches no case returns an empty label. The second value shifts the label horizontally; the long
// register and safety counter labels start 8 pixels further left.
KindLabel kindLabelOf(int k) {
    char buffer[128];
    if (k >= kind::kCounterFirst && k <= kind::kCounterLast) {
        std::snprintf(buffer, sizeof buffer, "计数 %d", k + 1);
        return {gbk(buffer), 0};
    }
    switch (k) {
        case kind::kSolarYear: return {gbk("阳历 年"), 0};
        case kind::kSolarMonth: return {gbk("阳历 月"), 0};
        case kind::kSolarDay: return {gbk("阳历 日"), 0};
        case kind::kHour: return {gbk("时"), 0};
        case kind::kMinute: return {gbk("分"), 0};
        case kind::kSecond: return {gbk("秒"), 0};
        case kind::kTemperature: return {gbk("温度"), 0};
        case kind::kHumidity: return {gbk("湿度"), 0};
        case kind::kWeekday: return {gbk("星期"), 0};
        case kind::kLunarYear: return {gbk("农历 年"), 0};
        case kind::kLunarMonth: return {gbk("农历 月"), 0};
        case kind::kLunarDay: return {gbk("农历 日"), 0};
        case kind::kWindDirection:
            std::snprintf(buffer, sizeof buffer, "风向寄存器:4x4%04d", 21);
            return {gbk(buffer), -8};
        default: break;
    }
    if (k >= kind::kSafetyCounterFirst && k <= kind::kSafetyCounterLast) {
        std::snprintf(buffer, sizeof buffer, "安全生产计数器:%d", k - kind::kSafetyCounterFirst);
        return {gbk(buffer), -8};
    }
    // This test has no upper limit, so it must stay behind the narrower ranges and the switch. The
    // number is the kind less 40, padded to four digits: a difference of 7 prints 4x40007.
    if (k >= kind::kRegisterFirst) {
        std::snprintf(buffer, sizeof buffer, "寄存器:4x4%04d", k - 40);
        return {gbk(buffer), -8};
    }
    return {};
}

// Must follow whatever drawDataElement() takes from the clock, since drawFrameForeground() passes
// the result along with the element's kept output. Elements that do not depend on the time give a
// constant 0; the wind word is one of them, as its text is fixed.
uint32_t clockReadingShown(const Digit_unit& e, const platform::LocalTime& now) {
    if (e.type != kDataElement) return 0;
    if (isWordElement(e)) return e.kind == kind::kWeekday ? static_cast<uint32_t>(now.weekday) : 0;
    return isClockKind(e.kind) ? shownValue(e.kind, now) : 0;
}

// Compares the shown values, not the times: from 10:15:20 to 10:15:21 a visible seconds element
// gives true, while a layout with only hours and minutes gives false.
bool clockShownChanged(const ScreenModel& model, const platform::LocalTime& before, const platform::LocalTime& now) {
    for (const Digit_unit& e : model.elements)
        if (e.visible && clockReadingShown(e, before) != clockReadingShown(e, now)) return true;
    return false;
}

void drawElementPlain(const Surface& s, const RenderKit& kit, const Digit_unit& e) {
    const auto side = static_cast<uint8_t>(e.height);  // the low byte, as stored on the card
    switch (e.type) {
        case kDotBlock: drawBlock(s, e.colour, e.x, e.y, side); break;
        case kHorizontalLine: drawLine(s, e.colour, e.x, e.y, saturatedPixel(int64_t{e.x} + e.width), e.y); break;
        case kCircle: drawCircle(s, e.colour, e.x, e.y, e.height); break;
        case 3:  // a colon
            drawBlock(s, e.colour, e.x, e.y, side);
            // The lower dot starts two heights below the upper one, leaving a gap of one height:
            // at y = 100 and height 6 it starts at 112.
            drawBlock(s, e.colour, e.x, saturatedPixel(e.y + 2 * int64_t{e.height}), side);
            break;
        case kVerticalLine: drawLine(s, e.colour, e.x, e.y, e.x, saturatedPixel(int64_t{e.y} + e.height)); break;
        case kRectangle:
            drawRectangle(s, e.colour, e.x, e.y, saturatedPixel(int64_t{e.x} + e.width),
                          saturatedPixel(int64_t{e.y} + e.height));
            break;
        case kTable: drawTable(s, e, nullptr, 0); break;
        case kDataElement: drawDataElement(s, kit, e); break;
        default: break;
    }
}

void drawElementSelected(const Surface& s, const RenderKit& kit, RenderCache& cache, const Digit_unit& e, int index,
                         bool focusedOnly) {
    Canvas& canvas = s.canvas;
    switch (e.type) {
        case kHorizontalLine:
            applyCodeColour(canvas, e.colour);
            stippled(canvas);
            canvas.line({static_cast<float>(e.x), static_cast<float>(e.y)},
                        {static_cast<float>(int64_t{e.x} + e.width), static_cast<float>(e.y)});
            // The width 2 stays in force; the stipple is switched off so that
            // later lines (the toolbox grid of the next frame) stay solid.
            canvas.disableLineStipple();
            break;
        case kCircle: {
            applyCodeColour(canvas, e.colour);
            // As many points as the radius has pixels: a radius beyond any
            // window draws none, and none show from a circle wholly beside the bounds.
            const int n = e.height;
            const PixelBounds& b = s.bounds;
            // This leaves the switch, not the function, so the overlay panel is still drawn for a
            // circle that is skipped.
            if (n > kMaxCircleRadius || int64_t{e.x} + n < b.left || int64_t{e.x} - n > b.right ||
                int64_t{e.y} + n < b.top || int64_t{e.y} - n > b.bottom)
                break;
            // Radius 100 gives 100 points, 3.6 degrees or about 6 pixels apart, which makes the
            // circle look dotted. A radius of zero or less draws nothing.
            for (int k = 0; k < n; ++k) {
                const double angle = 2 * std::numbers::pi * k / n;
                canvas.point(static_cast<float>(e.x + n * std::cos(angle)), static_cast<float>(e.y + n * std::sin(angle)));
            }
            break;
        }
        case kRectangle: {
            applyCodeColour(canvas, e.colour);
            stippled(canvas);
            const auto x0 = static_cast<float>(e.x), y0 = static_cast<float>(e.y);
            const auto x1 = static_cast<float>(int64_t{e.x} + e.width), y1 = static_cast<float>(int64_t{e.y} + e.height);
            const PointF corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            canvas.lineLoop(corners);
            canvas.disableLineStipple();
            break;
        }
        case kTable: drawTable(s, e, &cache, index); break;
        case kDataElement: {
            drawDataElement(s, kit, e);
            const KindLabel label = kindLabelOf(e.kind);
            if (kit.ui && !label.gbk.empty() && !isFarOff(e.x, e.y)) {
                canvas.setColor({1, 1, 1});
                kit.ui->drawGbk(canvas, label.gbk, e.x + label.offsetX, e.y, 200, 25);
            }
            break;
        }
        default: drawElementPlain(s, kit, e); break;
    }
    // Comes after the switch, so the panel lies over the element whatever its type.
    if (kit.overlay) kit.overlay->drawElementPanel(canvas, index, focusedOnly);
}

}  // namespace signdesk::render
