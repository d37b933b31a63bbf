// Property: for generated models, writing the layout and replaying it into a
// fresh model gives back the same model, as far as the format carries it,
// and writing that model again gives the same file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"
#include "signdesk/model.h"
#include "signdesk/replay.h"
#include "signdesk/text_metrics.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

// The sign size in dots. The generated positions are in pixels, two to a dot, with an offset
// added.
constexpr int kSignWidth = 256;
constexpr int kSignHeight = 96;

// Draws all random values from one seeded engine, so a failing seed can be run again. The
// distribution's results are not fixed by the C++ standard, so a seed may give another model with
// another standard library.
class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    // A sign text: Latin letters and signs, escapes and GBK characters, no blanks.
    std::string text(int maxBytes) {
        // The backslash is left out, and the second GBK bytes start at 0xA1, so a backslash
        // appears in a text only as the start of a whole \C escape.
        static const std::string latin = "ABCxyz0189.:-+%#()[]_";
        std::string out;
        const int target = between(1, maxBytes);
        while (static_cast<int>(out.size()) < target) {
            const int pick = between(0, 9);
            // A two-byte character or three-byte escape is added only when it fits in what is
            // left, else a single q fills the place. No character is split, and the text ends at
            // exactly target bytes.
            if (pick < 5) {
                out += latin[static_cast<size_t>(between(0, static_cast<int>(latin.size()) - 1))];
            } else if (pick < 8 && static_cast<int>(out.size()) + 2 <= target) {
                out += static_cast<char>(between(0xB0, 0xF7));
                out += static_cast<char>(between(0xA1, 0xFE));
            } else if (static_cast<int>(out.size()) + 3 <= target) {
                out += "\\C";
                out += static_cast<char>('1' + between(0, 4));
            } else {
                out += 'q';
            }
        }
        return out;
    }

    // Gives the pixel of a whole dot: dot 0 is 266 and dot 255 is 776. A position between two dots
    // could not come back from a file that counts in dots.
    int32_t pixelX(int maxDot = kSignWidth - 1) { return between(0, maxDot) * 2 + 266; }
    int32_t pixelY(int maxDot = kSignHeight - 1) { return between(0, maxDot) * 2 + 146; }

private:
    std::mt19937 rng_;
};

// Holds the model with what was put into it. Texts and shapes fill their slots from the first on,
// so a count describes them; data elements are scattered, so their indices are listed.
struct Generated {
    std::unique_ptr<ScreenModel> model = test::startedModel(kSignWidth, kSignHeight);
    int texts = 0;
    int dotBlocks = 0, lines = 0, verticalLines = 0, circles = 0, rectangles = 0, tables = 0;
    std::vector<int> dataElements;
};

void fillTexts(Generator& g, Generated& out) {
    static constexpr uint8_t kSizes[] = {12, 16, 24, 32, 48, 64};
    // Slots are filled without gaps because replay puts each text into the next free slot. A gap
    // would shift all later texts and break the comparison by index.
    out.texts = g.between(0, 80);
    for (int i = 0; i < out.texts; ++i) {
        string_draw& t = out.model->texts[static_cast<size_t>(i)];
        t.visible = 1;
        t.x = g.pixelX();
        t.y = g.pixelY();
        t.font_size = kSizes[g.between(0, 5)];
        t.colour = g.between(0, 6);
        t.text_kind = static_cast<uint8_t>(g.between(0, 3));
        // Lines stay within the 299 characters a replayed line keeps.
        const std::string text = g.text(t.text_kind == kStaticConstant || t.text_kind == kStaticControllable ? 240 : 230);
        copyText(t.text, text);
        // The length is in bytes, so a GBK character counts as two.
        t.text_length = static_cast<int32_t>(text.size());
        switch (t.text_kind) {
        case kStaticControllable:
            t.data_id = static_cast<uint8_t>(g.between(0, 255));
            break;
        case kScrollingConstant:
        case kScrollingControllable:
            // Constant ones up to 205 (written as id + 50); controllable ones answer to 0-49.
            t.data_id = static_cast<uint8_t>(g.between(0, t.text_kind == kScrollingConstant ? 205 : 49));
            // Box sizes are even for the same reason as positions: two pixels make one dot, and an
            // odd size would have no whole number of dots.
            t.box_width = g.between(1, 128) * 2;
            t.box_height = g.between(1, 64) * 2;
            t.speed_term = 30 - g.between(0, 30);
            t.direction = static_cast<uint8_t>(g.between(0, 4));
            break;
        default:
            break;
        }
    }
}

// Fills the first n slots of a group with the fields all shapes share, then lets the callback add
// the sizes. The returned count is later compared with the replayed model's next-slot counter for
// that group.
template <typename Fn>
int fillGroup(Generator& g, Generated& out, ElementGroup group, Fn&& fill) {
    // Most groups get at most six elements to keep the layouts small. About one in ten may draw up
    // to the full group, so that its last slots are reached too.
    const int n = g.between(0, g.chance(10) ? group.size() : std::min(group.size(), 6));
    for (int k = 0; k < n; ++k) {
        Digit_unit& e = out.model->elements[static_cast<size_t>(group.first + k)];
        e.visible = 1;
        e.colour = static_cast<uint8_t>(g.between(0, 6));
        e.x = g.pixelX();
        e.y = g.pixelY();
        fill(e);
    }
    return n;
}

// Each callback sets just the sizes its shape uses, and digit_size with them, since
// expectSameElement compares digit_size for every type.
void fillShapes(Generator& g, Generated& out) {
    out.dotBlocks = fillGroup(g, out, group::kDotBlocks, [&](Digit_unit& e) {
        e.width = e.height = g.between(1, 10) * 2;
        e.digit_size = 1;
    });
    out.lines = fillGroup(g, out, group::kHorizontalLines, [&](Digit_unit& e) {
        // A line keeps its length twice: width in pixels and height in dots. A length of 30 gives
        // width 60, height 30 and digit_size 60.
        const int length = g.between(0, 60);
        e.width = length * 2;
        e.height = length;
        e.digit_size = e.width;
    });
    // The width is left alone here, and expectSameElement does not compare it for vertical lines.
    out.verticalLines = fillGroup(g, out, group::kVerticalLines, [&](Digit_unit& e) {
        e.height = g.between(1, 40) * 2;
        e.digit_size = e.height;
    });
    out.circles = fillGroup(g, out, group::kCircles, [&](Digit_unit& e) {
        e.width = e.height = g.between(0, 20) * 2;
        e.digit_size = e.height;
    });
    out.rectangles = fillGroup(g, out, group::kRectangles, [&](Digit_unit& e) {
        e.width = g.between(0, 60) * 2;
        e.height = g.between(0, 30) * 2;
        e.digit_size = e.width;
    });
    out.tables = fillGroup(g, out, group::kTables, [&](Digit_unit& e) {
        e.table_columns = static_cast<uint8_t>(g.between(1, g.chance(10) ? kTableLines : 6));
        e.table_rows = static_cast<uint8_t>(g.between(1, g.chance(10) ? kTableLines : 5));
        for (int c = 0; c < e.table_columns; ++c) e.column_widths[c] = g.between(1, 20) * 2;
        for (int r = 0; r < e.table_rows; ++r) e.row_heights[r] = g.between(2, 15) * 2;
        e.digit_size = e.column_widths[0];
        // Erase lines as the merge command makes them: on the right border of
        // a cell, from 2 pixels below its top to 2 pixels above its bottom.
        e.erase_line_count = 0;
        // An erase line lies on a border between two columns, so a single column has none. The
        // column is drawn up to the last but one, which keeps the table's outer right edge out.
        if (e.table_columns >= 2) {
            const int lines = g.between(0, std::min(kTableLines, 8));
            for (int k = 0; k < lines; ++k) {
                const int c = g.between(0, e.table_columns - 2);
                const int r = g.between(0, e.table_rows - 1);
                int32_t borderX = e.x, rowTop = e.y;
                // The column sum includes column c and so ends at its right border. The row sum
                // stops before row r and so ends at its top.
                for (int i = 0; i <= c; ++i) borderX += e.column_widths[i];
                for (int i = 0; i < r; ++i) rowTop += e.row_heights[i];
                erase_line& l = e.erase_lines[k];
                // Ends are kept as the table's origin minus the point, so they are zero or
                // negative. With a first column 20 wide and a first row 10 high, the line on that
                // cell has x -20 and runs from y -2 to y -8. The smallest row height, 4, puts both
                // ends at -2.
                l = erase_line{1, e.x - borderX, e.y - (rowTop + 2), e.x - borderX,
                               e.y - (rowTop + e.row_heights[r] - 2), c, r};
                ++e.erase_line_count;
            }
        }
    });
}

// Every field of a data element the panel and keys set.
void style(Generator& g, Digit_unit& e) {
    e.x = g.pixelX();
    e.y = g.pixelY();
    e.colour = static_cast<uint8_t>(g.between(0, 6));
    e.digits = g.between(1, 6);
    e.digit_size = g.between(1, 20);
    e.stroke = g.between(1, 3);
    e.numeric_type = g.between(0, 7);
    // Drawn apart from digits, so one digit may come with point position 5. The file must carry
    // such a pair unchanged.
    e.point_position = static_cast<uint8_t>(g.between(0, 5));
}

void fillDataElements(Generator& g, Generated& out) {
    // Fixed fields that keep their slot's kind, the counters among them
    // (written as kind + 41).
    for (const int index : {0, 3, 6, 2, 5, 8, 9, 12, 15, 18, 20, 1, 4, 7, 21, 24, 27, 30}) {
        if (!g.chance(50)) continue;
        Digit_unit& e = out.model->elements[static_cast<size_t>(index)];
        // Only the style is drawn. The kind and the visible flag stay as the started model has
        // them, because these slots have a fixed meaning.
        style(g, e);
        if (e.kind == kind::kWeekday || e.kind == kind::kWindDirection) {
            static constexpr int kLabels[] = {12, 16, 24, 32};
            const int pick = g.between(0, 3);
            e.label_size = kLabels[pick];
            // The index counts the label sizes from 1, so 24 has index 3. This block must come
            // after style, which would otherwise overwrite digit_size.
            e.label_size_index = pick + 1;
            e.digit_size = e.label_size;  // the module line carries one size for both
        }
        out.dataElements.push_back(index);
    }
    const auto styled = [&](Digit_unit& e) {
        e.visible = 1;
        style(g, e);
    };
    for (int index = group::kSafetyCounters.first; index <= group::kSafetyCounters.last; ++index) {
        if (!g.chance(20)) continue;
        Digit_unit& e = out.model->elements[static_cast<size_t>(index)];
        styled(e);
        // The kind is drawn for each slot and not tied to it, so the replay can restore it only
        // from the written line.
        e.kind = g.between(kind::kSafetyCounterFirst, 40);
        out.dataElements.push_back(index);
    }
    for (int index = group::kRegisters.first; index <= group::kRegisters.last; ++index) {
        if (!g.chance(10)) continue;
        styled(out.model->elements[static_cast<size_t>(index)]);
        out.dataElements.push_back(index);
    }
}

// The three steps share one generator, so a draw added or removed in one changes everything after
// it for the same seed.
Generated generate(uint32_t seed) {
    Generator g(seed);
    Generated out;
    fillTexts(g, out);
    fillShapes(g, out);
    fillDataElements(g, out);
    return out;
}

std::string written(const ScreenModel& model) {
    cmd_unit writer(model, nullptr);
    return writer.layoutText();
}

// Here a is the generated text and b the replayed one. Fields the generator leaves unset are
// checked against the value the replay should give them, not against a.
void expectSameText(const string_draw& a, const string_draw& b, int i) {
    SCOPED_TRACE("text " + std::to_string(i));
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(b.font_size, a.font_size);
    EXPECT_EQ(b.colour, a.colour);
    EXPECT_EQ(b.text_kind, a.text_kind);
    EXPECT_STREQ(b.text, a.text);
    EXPECT_STREQ(b.shown_text, a.text);
    EXPECT_EQ(b.text_length, a.text_length);
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.enabled, 1);
    // The generator does not fill in the line measures, so they are worked out from the text and
    // compared with those the replay stored.
    const LineMetrics m = measureText(a.text);
    EXPECT_EQ(b.last_line_length, m.last_line_length);
    EXPECT_EQ(b.widest_line, m.widest_line);
    EXPECT_EQ(b.line_count, m.line_count);
    switch (a.text_kind) {
    case kStaticConstant:
        // A constant static text has no id of its own in the generated model; the replay gives it
        // 50. Its box height is twice the font size, so size 16 gives 32.
        EXPECT_EQ(b.data_id, 50);
        EXPECT_EQ(b.box_height, a.font_size * 2);
        break;
    case kStaticControllable:
        EXPECT_EQ(b.data_id, a.data_id);
        EXPECT_EQ(b.box_height, a.font_size * 2);
        break;
    default:
        EXPECT_EQ(b.data_id, a.data_id);
        EXPECT_EQ(b.box_width, a.box_width);
        EXPECT_EQ(b.box_height, a.box_height);
        EXPECT_EQ(b.speed_term, a.speed_term);
        EXPECT_EQ(b.direction, a.direction);
        break;
    }
}

// Compares what the layout format carries for each type. Dot blocks, circles and rectangles share
// the default branch.
void expectSameElement(const Digit_unit& a, const Digit_unit& b, int i) {
    SCOPED_TRACE("element " + std::to_string(i));
    EXPECT_EQ(b.type, a.type);
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(b.colour, a.colour);
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.digit_size, a.digit_size);
    switch (a.type) {
    case kDataElement:
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.digits, a.digits);
        EXPECT_EQ(b.label_size, a.label_size);
        EXPECT_EQ(b.label_size_index, a.label_size_index);
        EXPECT_EQ(b.stroke, a.stroke);
        EXPECT_EQ(b.numeric_type, a.numeric_type);
        EXPECT_EQ(b.point_position, a.point_position);
        break;
    case kHorizontalLine:
        EXPECT_EQ(b.width, a.width);
        EXPECT_EQ(b.height, a.height);
        break;
    case kVerticalLine:
        EXPECT_EQ(b.height, a.height);
        break;
    case kTable:
        EXPECT_EQ(b.table_columns, a.table_columns);
        EXPECT_EQ(b.table_rows, a.table_rows);
        for (int c = 0; c < a.table_columns; ++c) EXPECT_EQ(b.column_widths[c], a.column_widths[c]) << c;
        for (int r = 0; r < a.table_rows; ++r) EXPECT_EQ(b.row_heights[r], a.row_heights[r]) << r;
        // The assertion leaves this function when the counts differ, so the loop does not compare
        // lines that have no partner. The calling test goes on.
        ASSERT_EQ(b.erase_line_count, a.erase_line_count);
        for (int k = 0; k < a.erase_line_count; ++k) {
            const erase_line &x = a.erase_lines[k], &y = b.erase_lines[k];
            EXPECT_EQ(y.in_use, 1);
            EXPECT_EQ(y.x1, x.x1) << k;
            EXPECT_EQ(y.y1, x.y1) << k;
            EXPECT_EQ(y.x2, x.x2) << k;
            EXPECT_EQ(y.y2, x.y2) << k;
            EXPECT_EQ(y.column, x.column) << k;
            EXPECT_EQ(y.row, x.row) << k;
        }
        break;
    default:
        EXPECT_EQ(b.width, a.width);
        EXPECT_EQ(b.height, a.height);
        break;
    }
}

TEST(SigndeskRoundTripProperty, WriteThenReplayGivesBackTheModel) {
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Generated a = generate(seed);
        const std::string file = written(*a.model);

        auto b = test::startedModel(kSignWidth, kSignHeight);
        CommandInterpreter interpreter(*b, nullptr);
        const ReplaySummary summary = replayLayout(interpreter, splitLayoutText(file));
        // These assertions end the test at once, since a line not taken would make every later
        // comparison fail as well. No cut lines also means the text lengths chosen in fillTexts
        // leave room for the rest of the command.
        ASSERT_EQ(summary.unknown, 0);
        ASSERT_EQ(summary.refused, 0);
        ASSERT_EQ(summary.cut, 0);

        // Each counter names the next free slot, so after filling from the first slot it equals
        // the number of elements written.
        EXPECT_EQ(b->next_text, a.texts);
        EXPECT_EQ(b->next_dot_block, a.dotBlocks);
        EXPECT_EQ(b->next_line, a.lines);
        EXPECT_EQ(b->next_vertical_line, a.verticalLines);
        EXPECT_EQ(b->next_circle, a.circles);
        EXPECT_EQ(b->next_rectangle, a.rectangles);
        EXPECT_EQ(b->next_table, a.tables);
        // A table left open at the end of the file would still be set here.
        EXPECT_EQ(b->table_build.in_table, 0);

        for (int i = 0; i < a.texts; ++i)
            expectSameText(a.model->texts[static_cast<size_t>(i)], b->texts[static_cast<size_t>(i)], i);
        // With every text slot in use there is no next one, and the index would lie outside the
        // array.
        if (a.texts < kTextCount) {
            const string_draw& next = b->texts[static_cast<size_t>(a.texts)];
            EXPECT_STREQ(next.text, "Txt");
            EXPECT_EQ(next.visible, 1);  // the toolbox prototype after the last text
        }

        const auto compareGroup = [&](ElementGroup group, int filled) {
            for (int k = 0; k < filled; ++k) {
                const int i = group.first + k;
                expectSameElement(a.model->elements[static_cast<size_t>(i)], b->elements[static_cast<size_t>(i)], i);
            }
        };
        compareGroup(group::kDotBlocks, a.dotBlocks);
        compareGroup(group::kHorizontalLines, a.lines);
        compareGroup(group::kVerticalLines, a.verticalLines);
        compareGroup(group::kCircles, a.circles);
        compareGroup(group::kRectangles, a.rectangles);
        compareGroup(group::kTables, a.tables);
        for (const int i : a.dataElements)
            expectSameElement(a.model->elements[static_cast<size_t>(i)], b->elements[static_cast<size_t>(i)], i);

        // Writing the replayed model again also catches differences in fields that the comparisons
        // above leave out but the writer uses.
        EXPECT_EQ(written(*b), file);
        // Stops at the first seed that fails and prints its layout, so the output is not flooded
        // by the seeds after it.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "layout:\n" << file;
            break;
        }
    }
}

}  // namespace
}  // namespace signdesk
