#pragma once
// The screen model: the whole state of the sign layout that signdesk edits,
// draws, saves and updates from the controller card. It is made of fixed
// tables of plain records; nothing in it is allocated or freed while the
// program runs. Every position and size is in window pixels (X to the right,
// Y downward); one LED dot is `dot_scale` pixels.
//
// The model is large (a few megabytes): create it once on the heap, e.g.
// `auto model = std::make_unique<signdesk::ScreenModel>();`, and pass it by
// reference. Construction gives every record its start values; the editor's
// start layout (toolbox positions and group defaults) is applied on top by
// applyEditorStartValues() (start_values.h).
//
// Record names, kept as the layout and program files know them:
//   string_draw  a text item: its text, font size, box, colour, data id, text
//                kind and scroll settings, with its property and move buttons
//   Digit_unit   an element unit: a data element (date, time, counter,
//                register ...), a shape (dot block, line, circle, rectangle)
//                or a table, by its slot in the element table (group::)
//   erase_line   one removed cell border of a table
//   graph_draw   a picture of the program file, or the rubber band
//   led_unit     one sign module of the 8 x 32 grid
//   menu_unit    a button of the editor: place, size, label and face colour
//   cmd_unit     the layout writer that turns the model back into command
//                lines (layout_writer.h)
#include <array>
#include <cstddef>
#include <cstdint>

namespace signdesk {

// ---- Table sizes ----------------------------------------------------------
inline constexpr int kTextCount = 430;         // string_draw records
inline constexpr int kElementCount = 430;      // Digit_unit records
inline constexpr int kPictureCount = 10;       // graph_draw records (plus the rubber band)
inline constexpr int kModuleRows = 8;          // led_unit grid
inline constexpr int kModuleColumns = 32;
inline constexpr int kModuleCount = kModuleRows * kModuleColumns;
inline constexpr int kTextBytes = 512;         // text and shown text buffers
inline constexpr int kLabelBytes = 100;        // menu_unit label
inline constexpr int kBitmapPathBytes = 300;   // graph_draw bitmap path
inline constexpr int kTableLines = 50;         // column widths, row heights, erase lines
inline constexpr int kTextPropertyButtons = 16;
inline constexpr int kElementPropertyButtons = 16;  // 14 in use
inline constexpr int kMoveButtons = 4;

// Canvas origin: top-left pixel of sign module 0.
inline constexpr int kCanvasOriginX = 265;
inline constexpr int kCanvasOriginY = 145;

// Index / focus value meaning "none".
inline constexpr int kNoButton = 100;   // pressed / hovered index at start
inline constexpr uint8_t kNoCell = 100; // marked cell column / row
// A focused element or text index of this or more is no focus (so the last
// slot of either table can never hold the focus).
inline constexpr int32_t kNoFocus = 429;

// ---- Colour codes (one byte wherever a colour is stored) --------------------
enum ColourCode : uint8_t {
    kRed = 0,
    kGreen = 1,
    kYellow = 2,
    kBlue = 3,
    kMagenta = 4,
    kCyan = 5,
    kWhite = 6,
    kEraser = 255,  // a table line in this colour removes a cell border
};

// ---- Element types (Digit_unit::type) --------------------------------------
enum ElementType : uint8_t {
    kDotBlock = 0,
    kHorizontalLine = 1,
    kCircle = 2,
    kVerticalLine = 4,
    kRectangle = 5,
    kTable = 6,
    kDataElement = 8,
};

// Data-element kinds (Digit_unit::kind) with a meaning of their own.
namespace kind {
inline constexpr int kCounterFirst = 0;       // 0..4: counters 1..5
inline constexpr int kCounterLast = 4;
inline constexpr int kSolarYear = 5;
inline constexpr int kSolarMonth = 6;
inline constexpr int kSolarDay = 7;
inline constexpr int kHour = 8;
inline constexpr int kMinute = 9;
inline constexpr int kSecond = 10;
inline constexpr int kTemperature = 11;
inline constexpr int kTemperatureDecimals = 12;
inline constexpr int kHumidity = 13;
inline constexpr int kHumidityDecimals = 14;
inline constexpr int kWeekday = 16;
inline constexpr int kLunarYear = 17;
inline constexpr int kLunarMonth = 18;
inline constexpr int kLunarDay = 19;
inline constexpr int kWindDirection = 20;
inline constexpr int kSafetyCounterFirst = 22;  // 22..39: safety-production day counters
inline constexpr int kSafetyCounterLast = 39;
inline constexpr int kRegisterFirst = 41;       // 41..267: holding register kind - 40
inline constexpr int kRegisterLast = 267;
inline constexpr int kCircleKind = 512;
}  // namespace kind

// Text kinds (string_draw::text_kind).
enum TextKind : uint8_t {
    kStaticConstant = 0,
    kScrollingConstant = 1,
    kStaticControllable = 2,
    kScrollingControllable = 3,
};

// ---- Element groups: fixed index ranges of the element table ----------------
struct ElementGroup {
    int first;
    int last;  // inclusive
    constexpr int size() const { return last - first + 1; }
    constexpr bool contains(int index) const { return index >= first && index <= last; }
};
namespace group {
inline constexpr ElementGroup kFixedData{0, 32};
inline constexpr ElementGroup kSafetyCounters{33, 52};
inline constexpr ElementGroup kDotBlocks{53, 82};
inline constexpr ElementGroup kHorizontalLines{83, 122};
inline constexpr ElementGroup kCircles{123, 152};
inline constexpr ElementGroup kVerticalLines{153, 202};
inline constexpr ElementGroup kRegisters{203, 352};
inline constexpr ElementGroup kRectangles{353, 419};
inline constexpr ElementGroup kTables{420, 429};
// A register element's kind is its slot minus this (slot 203 is kind 41).
inline constexpr int kRegisterKindOffset = 162;
}  // namespace group

// ---- Start rules of the text table -------------------------------------------
// Texts below kFirstScrollingText start as static texts answering to their
// own index; the rest start as scrolling texts answering to 50, 51, ...
// kept to the field's 8 bits (so 421..429 answer to 0..8).
inline constexpr int kFirstScrollingText = 215;
inline constexpr int kFirstScrollingDataId = 50;
constexpr uint8_t startDataId(int textIndex) {
    return static_cast<uint8_t>(textIndex < kFirstScrollingText
                                    ? textIndex
                                    : kFirstScrollingDataId + (textIndex - kFirstScrollingText));
}

// ---- Records ----------------------------------------------------------------

// A button of the editor (fixed bars and property panels).
struct menu_unit {
    int32_t x = 0;             // window pixel of the label's pen start
    int32_t y = 64;            // window pixel of the label's baseline; hit area ends here
    int32_t width = 6;         // in dots
    int32_t height = 6;        // in dots
    int32_t label_size = 36;   // face size for the sized UI text painter
    char label[kLabelBytes] = {};  // GBK, NUL-terminated
    float fill_colour[3] = {0.2f, 0.2f, 0.2f};
};

// A sign module of the 8 x 32 grid.
struct led_unit {
    int32_t origin_x = kCanvasOriginX;
    int32_t origin_y = kCanvasOriginY;
    int32_t width = 64;   // in dots
    int32_t height = 32;  // in dots
    int32_t column = 0;   // 0..31
    int32_t row = 0;      // 0..7
};

// A text item: one line or block of text in one bitmap font size.
struct string_draw {
    uint8_t visible = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t panel_x = 500;
    int32_t panel_y = 100;
    uint8_t font_size = 12;       // text height in dots: 12, 16, 24, 32, 48 or 64
    uint8_t font_size_index = 1;  // 1..4 for 12, 16, 24, 32
    uint8_t data_id = 0;          // address used by the controller card
    uint8_t enabled = 1;
    uint8_t selected = 0;
    int32_t box_width = 0;        // pixels
    int32_t box_height = 0;       // pixels
    int32_t speed_term = 8;       // 30 minus the speed given in a command
    int32_t colour = 0;           // colour code in the low byte
    float frame_colour[3] = {1.0f, 1.0f, 1.0f};
    int32_t text_length = 3;
    int32_t last_line_length = 3;
    int32_t widest_line = 3;
    int32_t line_count = 1;
    char text[kTextBytes] = "Txt";
    char shown_text[kTextBytes] = "Txt";
    // The card's live value (`dtm`, `hj212`) for the controllable kinds: it
    // is shown in place of the text, which stays the user's design and is
    // what a save writes.
    char live_text[kTextBytes] = {};
    uint8_t has_live_text = 0;
    uint8_t text_kind = kStaticConstant;
    uint8_t direction = 0;        // scroll direction 0..4
    menu_unit property_buttons[kTextPropertyButtons] = {};
    int32_t property_pressed = kNoButton;
    int32_t property_hovered = kNoButton;
    int32_t property_pressed_flag = 0;
    menu_unit move_buttons[kMoveButtons] = {};
    int32_t move_pressed = kNoButton;
    int32_t move_hovered = kNoButton;
    int32_t move_pressed_flag = 0;
};

// One erase line of a table: removes a cell border. End points are stored
// as the table's corner minus the point.
struct erase_line {
    uint8_t in_use = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t column = 0;  // cell the line belongs to
    int32_t row = 0;
};

// An element unit: data elements, shapes and tables.
struct Digit_unit {
    uint8_t visible = 0;
    int32_t x = 0;  // top-left corner (centre for circles)
    int32_t y = 0;
    int32_t panel_x = 500;
    int32_t panel_y = 100;
    int32_t width = 0;   // pixels; side / radius for dot blocks and circles
    int32_t height = 0;
    int32_t label_size = 12;       // weekday and wind-direction words: 12, 16, 24, 32
    int32_t numeric_type = 0;      // register interpretation 0..7
    int32_t label_size_index = 1;  // 1..4 for label size 12, 16, 24, 32
    int32_t digit_size = 4;        // segment digit size; width in pixels for lines, rectangles, tables
    int32_t stroke = 1;            // segment stroke style 1..3
    int32_t digits = 2;            // number of digits shown 1..6
    uint8_t point_position = 0;    // decimal point; 0 = none
    uint8_t colour = 0;
    uint8_t selected = 0;
    int32_t kind = 0;
    uint8_t type = kDataElement;
    int32_t column_widths[kTableLines] = {};  // pixels
    int32_t row_heights[kTableLines] = {};    // pixels
    uint8_t erase_line_count = 0;
    erase_line erase_lines[kTableLines] = {};
    // Where the marked cells were last drawn is kept by the renderer
    // (render::RenderCache::cellCorners).
    uint8_t table_columns = 0;
    uint8_t table_rows = 0;
    uint8_t marked_cell_a[2] = {kNoCell, kNoCell};  // column, row
    uint8_t marked_cell_b[2] = {kNoCell, kNoCell};
    menu_unit move_buttons[kMoveButtons] = {};
    int32_t move_pressed = kNoButton;
    int32_t move_hovered = kNoButton;
    int32_t move_pressed_flag = 0;
    menu_unit property_buttons[kElementPropertyButtons] = {};
    int32_t buttons_shown = 0;
    int32_t property_pressed = kNoButton;
    int32_t property_hovered = kNoButton;
    int32_t property_pressed_flag = 0;
};

// A picture (from the program file) or the editor's rubber-band rectangle.
struct graph_draw {
    int32_t x = 0;       // pixels
    int32_t y = 0;
    int32_t width = 0;   // dots
    int32_t height = 0;  // dots
    uint8_t has_image = 0;  // 1: bitmap texture, 0: dashed white outline
    int32_t active = 0;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    int32_t effect = 0;
    char bitmap_path[kBitmapPathBytes] = {};
    // The loaded texture is kept by the renderer (render::RenderCache).
};

// Table-building state of the command interpreter (between `begin r` and `end r`).
struct TableBuild {
    int32_t in_table = 0;
    int32_t cell_counter = 0;
    int32_t column_cursor = 0;
    int32_t row_cursor = 0;
    int32_t declared_columns = 0;
    int32_t declared_rows = 0;
};

// ---- The model ----------------------------------------------------------------
struct ScreenModel {
    ScreenModel();

    uint8_t dot_scale = 2;  // pixels per LED dot

    std::array<led_unit, kModuleCount> modules;       // index row * 32 + column
    std::array<string_draw, kTextCount> texts;
    std::array<Digit_unit, kElementCount> elements;
    std::array<graph_draw, kPictureCount> pictures;
    graph_draw rubber_band;

    // Counters: next slot to fill, as an index within the group (the text
    // table counts from 0 over the whole table).
    int32_t next_text = 0;
    int32_t next_dot_block = 0;
    int32_t next_line = 0;
    int32_t next_circle = 0;
    int32_t next_rectangle = 0;
    int32_t next_table = 0;
    // Vertical lines come back from a saved layout as `l` lines with x1 = x2;
    // they fill their own group from this counter.
    int32_t next_vertical_line = 0;

    TableBuild table_build;

    // Focus: an index of kNoFocus or more means none.
    int32_t focused_element = kNoFocus;
    int32_t focused_text = kNoFocus + 1;

    // Extent of the module grid the layout writer visits.
    int32_t grid_rows = 1;
    int32_t grid_columns = 1;
};

}  // namespace signdesk
