#include "signdesk/render/elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/code_page.h"
#include "signdesk/render/digits.h"

namespace signdesk::render {
namespace {

std::string gbk(const char* utf8) { return platform::utf8ToGbk(utf8).value_or(""); }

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

int columnsOf(const Digit_unit& e) { return std::min<int>(e.table_columns, kTableLines); }
int rowsOf(const Digit_unit& e) { return std::min<int>(e.table_rows, kTableLines); }

bool isMarked(const uint8_t cell[2], int column, int row) { return cell[0] == column && cell[1] == row; }

void drawTable(const Surface& s, Digit_unit& e, bool selected) {
    const auto code = e.colour;
    bool foundA = false, foundB = false;
    int cx = e.x;
    for (int i = 0; i < columnsOf(e); ++i) {
        int cy = e.y;
        for (int j = 0; j < rowsOf(e); ++j) {
            const bool a = selected && isMarked(e.marked_cell_a, i, j);
            const bool b = selected && isMarked(e.marked_cell_b, i, j);
            if (a) {
                e.marked_cell_corners[0] = cx;
                e.marked_cell_corners[1] = cy;
                foundA = true;
            }
            if (b) {
                e.marked_cell_corners[2] = cx;
                e.marked_cell_corners[3] = cy;
                foundB = true;
            }
            if (!a && !b) drawRectangle(s, code, cx, cy, cx + e.column_widths[i], cy + e.row_heights[j]);
            cy += e.row_heights[j];
        }
        cx += e.column_widths[i];
    }
    if (selected) {
        // A marked cell outside the table has no corner this frame: nothing to outline.
        auto outline = [&](const uint8_t cell[2], int cornerIndex, bool found) {
            if (cell[0] == kNoCell || cell[1] == kNoCell || !found) return;
            const int x = e.marked_cell_corners[cornerIndex], y = e.marked_cell_corners[cornerIndex + 1];
            drawRectangle(s, kWhite, x, y, x + e.column_widths[cell[0]], y + e.row_heights[cell[1]]);
        };
        outline(e.marked_cell_a, 0, foundA);
        outline(e.marked_cell_b, 2, foundB);
    }
    for (const auto& line : e.erase_lines)
        if (line.in_use) drawLine(s, kEraser, e.x - line.x1, e.y - line.y1, e.x - line.x2, e.y - line.y2);
    int width = 0, height = 0;
    for (int i = 0; i < columnsOf(e); ++i) width += e.column_widths[i];
    for (int j = 0; j < rowsOf(e); ++j) height += e.row_heights[j];
    e.width = width;
    e.height = height;
}

// The part of a data element both forms share; the selected form keeps the
// word elements' size as it is and re-derives their label size afterwards.
void drawDataElement(const Surface& s, const RenderKit& kit, Digit_unit& e, bool selected) {
    const platform::LocalTime now = kit.clock();
    const auto code = e.colour;
    const auto labelSize = static_cast<uint8_t>(e.label_size);
    if (e.kind == kind::kWeekday || e.kind == kind::kWindDirection) {
        if (!selected) {
            e.width = e.label_size * 6;
            e.height = e.label_size * 2;
        }
        const std::string& word = e.kind == kind::kWeekday ? weekdayWord(now.weekday) : windWord();
        kit.text.draw(s, labelSize, code, e.x, e.y, word);
        if (selected) e.label_size = labelSizeForDigitSize(e.digit_size);
        return;
    }
    const int size = e.digit_size;
    e.label_size = labelSizeForDigitSize(size);
    e.width = (size + size / 2 + 2) * s.dotScale * e.digits;
    e.height = size * s.dotScale * 2;
    if (isClockKind(e.kind))
        kit.text.draw(s, static_cast<uint8_t>(e.label_size), code, e.x + e.width, e.y - 2, unitCharacter(e.kind));
    drawNumber(s, code, e.x, e.y, shownValue(e.kind, now), static_cast<uint8_t>(e.digits),
               static_cast<uint8_t>(size), static_cast<uint8_t>(e.stroke), e.point_position);
}

void stippled(Canvas& canvas) {
    canvas.setLineWidth(2);
    canvas.setLineStipple(2, 0xAAAA);
}

}  // namespace

int labelSizeForDigitSize(int digitSize) {
    if (digitSize < 6) return 12;
    if (digitSize <= 11) return 16;
    if (digitSize <= 15) return 24;
    return 32;
}

const std::string& weekdayWord(int weekday) {
    static const std::array<std::string, 7> words{gbk("星期日"), gbk("星期一"), gbk("星期二"), gbk("星期三"),
                                                  gbk("星期四"), gbk("星期五"), gbk("星期六")};
    return words[static_cast<size_t>(std::clamp(weekday, 0, 6))];
}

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
    if (k >= kind::kRegisterFirst) {
        std::snprintf(buffer, sizeof buffer, "寄存器:4x4%04d", k - 40);
        return {gbk(buffer), -8};
    }
    return {};
}

void drawElementPlain(const Surface& s, const RenderKit& kit, Digit_unit& e) {
    const auto side = static_cast<uint8_t>(e.height);  // the low byte, as stored on the card
    switch (e.type) {
        case kDotBlock: drawBlock(s, e.colour, e.x, e.y, side); break;
        case kHorizontalLine: drawLine(s, e.colour, e.x, e.y, e.x + e.width, e.y); break;
        case kCircle: drawCircle(s, e.colour, e.x, e.y, e.height); break;
        case 3:  // a colon
            drawBlock(s, e.colour, e.x, e.y, side);
            drawBlock(s, e.colour, e.x, e.y + 2 * e.height, side);
            break;
        case kVerticalLine: drawLine(s, e.colour, e.x, e.y, e.x, e.y + e.height); break;
        case kRectangle: drawRectangle(s, e.colour, e.x, e.y, e.x + e.width, e.y + e.height); break;
        case kTable: drawTable(s, e, false); break;
        case kDataElement: drawDataElement(s, kit, e, false); break;
        default: break;
    }
}

void drawElementSelected(const Surface& s, const RenderKit& kit, Digit_unit& e, int index, bool focusedOnly) {
    Canvas& canvas = s.canvas;
    switch (e.type) {
        case kHorizontalLine:
            applyCodeColour(canvas, e.colour);
            stippled(canvas);
            canvas.line({static_cast<float>(e.x), static_cast<float>(e.y)},
                        {static_cast<float>(e.x + e.width), static_cast<float>(e.y)});
            // The width 2 stays in force; the stipple is switched off so that
            // later lines (the toolbox grid of the next frame) stay solid.
            canvas.disableLineStipple();
            break;
        case kCircle: {
            applyCodeColour(canvas, e.colour);
            const int n = e.height;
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
            const auto x1 = static_cast<float>(e.x + e.width), y1 = static_cast<float>(e.y + e.height);
            const PointF corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            canvas.lineLoop(corners);
            canvas.disableLineStipple();
            break;
        }
        case kTable: drawTable(s, e, true); break;
        case kDataElement: {
            drawDataElement(s, kit, e, true);
            const KindLabel label = kindLabelOf(e.kind);
            if (kit.ui && !label.gbk.empty()) {
                canvas.setColor({1, 1, 1});
                kit.ui->drawGbk(canvas, label.gbk, e.x + label.offsetX, e.y, 200, 25);
            }
            break;
        }
        default: drawElementPlain(s, kit, e); break;
    }
    if (kit.overlay) kit.overlay->drawElementPanel(canvas, index, focusedOnly);
}

}  // namespace signdesk::render
