/*
 * Turns the model back into the command lines that rebuild it on replay. layoutText starts with
 * the clear lines, then writeBody visits the modules of the grid row by row, and writeModule emits
 * the texts and elements whose top-left corner lies on that module. ModuleFrame converts their
 * pixels to dots counted across the whole grid. The lines mirror what the command readers expect,
 * so a change of word order or offsets here needs the same change there. Writing a module also
 * copies the picture positions into the program file's regions.
 */
#include "signdesk/layout_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/atomic_file.h"
#include "signdesk/derived_fields.h"
#include "signdesk/geometry.h"
#include "signdesk/model_rules.h"
#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

// Formats one line and appends it with its exact length.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full line would have had, which can exceed the buffer. The
    // cap keeps the append within the 255 bytes really written.
    if (n > 0) out.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}

// Coordinates of one module: pixels to dots for the module at (row, column).
class ModuleFrame {
public:
    // Keeps a reference to the module, so the frame must not outlive it. The scale passes through
    // effectiveScale first because the conversions divide by it.
    ModuleFrame(const led_unit& module, int row, int column, uint8_t dotScale)
        : module_(module), row_(row), column_(column), scale_(static_cast<uint8_t>(effectiveScale(dotScale))) {}

    // Pixel offsets within the module's rectangle (before the division).
    int64_t offsetX(int64_t pixelX) const {
        // Adds the dots of the modules to the left. In column 1 with modules 64 dots wide at scale
        // 4, a pixel 41 right of the module's origin gives 41 + 256 = 297, which is dot 74: 64 for
        // the first module and 10 on this one.
        return pixelX - module_.origin_x + int64_t{column_} * module_.width * scale_;
    }
    int64_t offsetY(int64_t pixelY) const { return pixelY - module_.origin_y + int64_t{row_} * module_.height * scale_; }
    int dotX(int64_t pixelX) const { return static_cast<int>(offsetX(pixelX) / scale_); }
    int dotY(int64_t pixelY) const { return static_cast<int>(offsetY(pixelY) / scale_); }
    int dots(int64_t pixels) const { return static_cast<int>(pixels / scale_); }
    bool holds(int32_t x, int32_t y) const { return liesOnModule(module_, x, y, scale_); }
    uint8_t scale() const { return scale_; }

private:
    const led_unit& module_;
    int row_;
    int column_;
    uint8_t scale_;
};

// A scrolling text in pieces of 64 bytes separated by one blank: the
// interpreter joins its words 9, 10 and 11 again without blanks.
std::string scrollingPieces(std::string_view text) {
    std::string out;
    // The cuts fall at byte 64 and byte 128, even inside a double-byte character, which the
    // joining makes whole again. 150 bytes become pieces of 64, 64 and 22; exactly 64 bytes become
    // one piece and a trailing blank.
    if (text.size() < 64) return std::string(text);
    out.append(text.substr(0, 64));
    out += ' ';
    if (text.size() < 128) {
        out.append(text.substr(64));
        return out;
    }
    out.append(text.substr(64, 64));
    out += ' ';
    out.append(text.substr(128));
    return out;
}

void writeText(std::string& out, const string_draw& t, const ModuleFrame& frame) {
    const int x = frame.dotX(t.x);
    const int y = frame.dotY(t.y);
    // The user's own text is saved, not live_text or shown_text, so a value received from the card
    // never enters the layout.
    const std::string_view text = textOf(t.text);
    // Only the numbers go through appendf. The text is appended directly and so is not cut at that
    // function's buffer size.
    std::string head;
    switch (t.text_kind) {
    case kStaticConstant:
        appendf(head, "led %dt %d %d %d ", t.font_size, t.colour, x, y);
        out += head;
        out.append(text);
        out += '\n';
        break;
    case kStaticControllable:
        appendf(head, "led %dt %d %d %d %d ", t.font_size, t.colour, x, y, t.data_id);
        out += head;
        out.append(text);
        out += '\n';
        break;
    case kScrollingConstant:
    case kScrollingControllable: {
        // A constant scrolling text is written with its id + 50 (which the
        // reader takes off again) while that stays a byte; only ids from
        // 206 on are written as they are, as the reader cannot give them back.
        const int id = (t.text_kind == kScrollingConstant && t.data_id <= 255 - 50) ? t.data_id + 50 : t.data_id;
        // The speed is written as 30 minus the stored term, and the reader subtracts from 30
        // again: a term of 5 is written as 25 and comes back as 5.
        appendf(head, "led %dst %d %d %d %d %d %d %d %d ", t.font_size, t.colour, x, y, frame.dots(t.box_width),
                frame.dots(t.box_height), static_cast<int>(30u - static_cast<uint32_t>(t.speed_term)), id,
                t.direction);
        out += head;
        out += scrollingPieces(text);
        out += '\n';
        break;
    }
    default:
        break;
    }
}

}  // namespace

cmd_unit::cmd_unit(const ScreenModel& model, std::array<RegionRecord, kRegionCount>* regions)
    : model_(model), regions_(regions) {}

void cmd_unit::writeDataElementLine(std::string& out, int n, int slot, int kind, int colour, int64_t x, int64_t y,
                                    int digits, int size, int stroke, int numericType, int point) {
    // x and y arrive as pixel offsets that are not yet divided, so a caller can shift them in
    // pixels first. The words are written in a different order from the parameters: the slot comes
    // before n, and the kind after the position.
    const int scale = effectiveScale(model_.dot_scale);
    appendf(out, "insmod %d %d led key %d %d %d %d %d %d %d %d %d\n", slot, n, colour, static_cast<int>(x / scale),
            static_cast<int>(y / scale), kind, digits, size, stroke, numericType, point);
}

void cmd_unit::updatePictures() {
    // Runs once for each module written. Repeating it is harmless, as the same model values give
    // the same texts.
    if (regions_ == nullptr) return;
    // Only the first four regions carry pictures the editor can move.
    for (int k = 0; k < 4; ++k) {
        RegionRecord& r = (*regions_)[static_cast<size_t>(k)];
        if (r.type != kRegionPicture) continue;
        const graph_draw& picture = model_.pictures[static_cast<size_t>(k)];
        r.changed = 1;
        std::snprintf(r.x_text, sizeof r.x_text, "%d", pixelsToDots(picture.x, model_.dot_scale));
        std::snprintf(r.y_text, sizeof r.y_text, "%d", pixelsToDots(picture.y, model_.dot_scale));
        // Only the position is converted to dots; width and height are written as the model holds
        // them.
        std::snprintf(r.width_text, sizeof r.width_text, "%d", picture.width);
        std::snprintf(r.height_text, sizeof r.height_text, "%d", picture.height);
    }
}

void cmd_unit::writeModule(std::string& out, int row, int column) {
    // Modules are stored with the full kModuleColumns in each row, however many columns the grid
    // uses.
    const led_unit& module = model_.modules[static_cast<size_t>(row * kModuleColumns + column)];
    const ModuleFrame f(module, row, column, model_.dot_scale);

    updatePictures();

    // The top-left corner alone decides ownership. An item reaching over onto a neighbour is
    // written once, and one whose corner lies on no module of the grid is left out of the layout.
    for (const string_draw& t : model_.texts)
        if (f.holds(t.x, t.y)) writeText(out, t, f);

    for (int index = 0; index < kElementCount; ++index) {
        const Digit_unit& e = model_.elements[static_cast<size_t>(index)];
        if (!f.holds(e.x, e.y)) continue;
        const int x = f.dotX(e.x), y = f.dotY(e.y);
        switch (e.type) {
        case kDataElement: {
            const int size = isWordElement(e) ? e.label_size : e.digit_size;
            // Counter kinds are shifted by 41 in the file; other kinds are written unchanged.
            const int kindWritten = (e.kind >= kind::kCounterFirst && e.kind <= kind::kCounterLast) ? e.kind + 41 : e.kind;
            writeDataElementLine(out, 800, index + 20, kindWritten, e.colour, f.offsetX(e.x), f.offsetY(e.y), e.digits,
                                 size, e.stroke, e.numeric_type, e.point_position);
            // Temperature and humidity take two companion lines far right of the sign.
            int companions[2] = {0, 0};
            if (e.kind == kind::kTemperature) companions[0] = 61, companions[1] = 71;
            if (e.kind == kind::kHumidity) companions[0] = 63, companions[1] = 73;
            for (const int companion : companions) {
                if (companion == 0) continue;
                // The shift of 8000 is in pixels and is added before the division, so at scale 4
                // the companion stands 2000 dots further right.
                writeDataElementLine(out, 20, index + 1020, companion, e.colour, f.offsetX(int64_t{e.x} + 8000),
                                     f.offsetY(e.y), e.digits, size, e.stroke, e.numeric_type, e.point_position);
            }
            break;
        }
        case kDotBlock:
            appendf(out, "led p_mutle %d %d %d %d\n", e.colour, x, y, f.dots(e.height));
            break;
        case kHorizontalLine:
            // The end point is converted from its own pixel position. With x 21, width 40 and
            // scale 4 the line runs from dot 5 to dot 15, and the reader turns the 10 dots back
            // into 40 pixels.
            appendf(out, "led l %d %d %d %d %d \n", e.colour, x, y, f.dotX(int64_t{e.x} + e.width), y);
            break;
        case kVerticalLine:
            appendf(out, "led l %d %d %d %d %d \n", e.colour, x, y, x, f.dotY(int64_t{e.y} + e.height));
            break;
        case kCircle:
            appendf(out, "led c %d %d %d %d\n", e.colour, x, y, f.dots(e.height));
            break;
        case kRectangle:
            appendf(out, "led r %d %d %d %d %d \n", e.colour, x, y, f.dotX(int64_t{e.x} + e.width),
                    f.dotY(int64_t{e.y} + e.height));
            break;
        case kTable: {
            const int columns = tableColumns(e);
            const int rows = tableRows(e);
            appendf(out, "led begin r %d %d \n", columns, rows);
            int64_t cx = e.x;
            // Cells go out column by column, from top to bottom. The reader counts the declared
            // rows to know when the next column starts, so the loops cannot be swapped.
            for (int c = 0; c < columns; ++c) {
                int64_t cy = e.y;
                for (int r = 0; r < rows; ++r) {
                    appendf(out, "led r %d %d %d %d %d \n", e.colour, f.dotX(cx), f.dotY(cy),
                            f.dotX(cx + e.column_widths[c]), f.dotY(cy + e.row_heights[r]));
                    cy += e.row_heights[r];
                }
                cx += e.column_widths[c];
            }
            // Erase lines must follow the cells, because the reader ignores them until the first
            // cell has set the table's corner. Their ends are stored as corner minus point, so
            // subtracting them from the corner gives the point back.
            for (const erase_line& l : e.erase_lines) {
                if (!l.in_use) continue;
                appendf(out, "led l 255 %d %d %d %d \n", f.dotX(int64_t{e.x} - l.x1), f.dotY(int64_t{e.y} - l.y1),
                        f.dotX(int64_t{e.x} - l.x2), f.dotY(int64_t{e.y} - l.y2));
            }
            out += "led end r \n";
            break;
        }
        default:
            break;
        }
    }
}

void cmd_unit::writeBody(std::string& out) {
    // The grid counts are held to the size of the module array before they are used as indexes.
    const int rows = std::clamp(model_.grid_rows, 0, kModuleRows);
    const int columns = std::clamp(model_.grid_columns, 0, kModuleColumns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) writeModule(out, r, c);
}

// Not a pure query: when regions were given to the constructor and the grid has a module, the
// picture regions are updated as well.
std::string cmd_unit::layoutText() {
    std::string out;
    out += kClearAllLine;
    out += kClearAllLine;
    writeBody(out);
    // The blank lines have no effect on replay, since splitLayoutText drops empty lines.
    out += "\n\n";
    return out;
}

bool cmd_unit::saveLayout(const std::string& path, std::string* error) {
    return platform::replaceFileWhole(path.substr(0, kLayoutPathLimit), layoutText(), error);
}

}  // namespace signdesk
