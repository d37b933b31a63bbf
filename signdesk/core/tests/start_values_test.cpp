/*
 * Checks the model that the editor starts from: the sign modules, the text slots and the groups of
 * element slots that share one array. A single call fills the model, and the tests then look at
 * chosen slots, first across the whole layout and then group by group. The groups are slot ranges
 * with inclusive ends, so the last slot is checked along with the first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "signdesk/model.h"
#include "signdesk/start_values.h"

namespace signdesk {
namespace {

std::unique_ptr<ScreenModel> startModel(int width = 128, int height = 32) {
    auto model = std::make_unique<ScreenModel>();
    applyEditorStartValues(*model, width, height);
    return model;
}

TEST(SigndeskStartValues, EditorStartLayout) {
    const auto model = startModel(160, 48);
    EXPECT_EQ(model->modules[0].width, 160);
    EXPECT_EQ(model->modules[0].height, 48);
    // The size passed in applies to module 0; module 1 keeps its own width of 64 although 160 was
    // given.
    EXPECT_EQ(model->modules[1].width, 64);
    // Text prototype at X 135, Y 365 at dot scale 2.
    EXPECT_EQ(model->texts[0].x, 135);
    EXPECT_EQ(model->texts[0].y, 365);
    EXPECT_EQ(model->texts[0].visible, 1);
    EXPECT_EQ(model->texts[1].visible, 0);
    EXPECT_EQ(model->texts[kFirstScrollingText].visible, 0);
    EXPECT_EQ(model->texts[kFirstScrollingText].text_kind, kScrollingConstant);
    EXPECT_EQ(model->texts[kFirstScrollingText].box_width, 36);
    // Every group's first slot is its prototype.
    for (int first : {group::kFixedData.first, group::kSafetyCounters.first, group::kDotBlocks.first,
                      group::kHorizontalLines.first, group::kCircles.first, group::kVerticalLines.first,
                      group::kRegisters.first, group::kRectangles.first, group::kTables.first}) {
        EXPECT_EQ(model->elements[static_cast<size_t>(first)].visible, 1) << first;
        // Slot 1 is the exception: it starts visible beside slot 0, while the second slot of the
        // other groups stays hidden.
        EXPECT_EQ(model->elements[static_cast<size_t>(first + 1)].visible, first == 0 ? 1 : 0) << first;
    }
    EXPECT_EQ(model->elements[0].kind, kind::kSolarYear);
    EXPECT_EQ(model->elements[0].width, 48);
    EXPECT_EQ(model->elements[0].height, 16);
    EXPECT_EQ(model->elements[20].width, 72);
    EXPECT_EQ(model->elements[1].kind, 2);
    EXPECT_EQ(model->elements[1].digits, 6);
    EXPECT_EQ(model->elements[11].x, 120);  // an unnamed slot of kind 0 lies with the counters
    EXPECT_EQ(model->elements[group::kRegisters.first].kind, 41);
    // The kinds of the registers run with their slots, from 41 in the first to 190 in the last, so
    // moving the group without changing the offset would shift them all.
    EXPECT_EQ(model->elements[group::kRegisters.last].kind, 190);
    EXPECT_EQ(model->elements[group::kCircles.first + 7].kind, kind::kCircleKind);
    EXPECT_EQ(model->elements[group::kVerticalLines.first + 7].type, kVerticalLine);
    const Digit_unit& table = model->elements[group::kTables.first + 5];
    EXPECT_EQ(table.type, kTable);
    EXPECT_EQ(table.table_columns, 4);
    EXPECT_EQ(table.table_rows, 3);
    // Column 48 has the start width and column 49 has 0, so this pins the end of the filled range,
    // far past the 4 columns in use.
    EXPECT_EQ(table.column_widths[48], 20);
    EXPECT_EQ(table.column_widths[49], 0);
    EXPECT_EQ(table.row_heights[0], 10);
}

TEST(SigndeskStartValues, EveryGroupSlotGetsItsGroupsStartValues) {
    const auto model = startModel();
    const struct {
        const char* name;
        ElementGroup slots;
        int type, kind, x, y, width, height, digitSize, digits;
    } groups[] = {
        {"safety counters", group::kSafetyCounters, kDataElement, kind::kSafetyCounterFirst, 138, 515, 24, 16, 4, 4},
        {"dot blocks", group::kDotBlocks, kDotBlock, 0, 110, 715, 8, 8, 4, 2},
        {"horizontal lines", group::kHorizontalLines, kHorizontalLine, 0, 130, 715, 50, 8, 20, 2},
        {"circles", group::kCircles, kCircle, kind::kCircleKind, 110, 669, 40, 20, 40, 2},
        {"vertical lines", group::kVerticalLines, kVerticalLine, 0, 190, 715, 5, 20, 20, 2},
        {"rectangles", group::kRectangles, kRectangle, 0, 155, 657, 60, 30, 20, 2},
        {"tables", group::kTables, kTable, 0, 110, 455, 0, 0, 20, 2},
    };
    for (const auto& g : groups) {
        // The first slot can be set up apart as a prototype, so the second and the last are read
        // too; a fill that stops one slot short shows up at the last.
        for (const int slot : {g.slots.first, g.slots.first + 1, g.slots.last}) {
            SCOPED_TRACE(testing::Message() << g.name << " slot " << slot);
            const Digit_unit& e = model->elements[static_cast<size_t>(slot)];
            EXPECT_EQ(e.type, g.type);
            EXPECT_EQ(e.kind, g.kind);
            EXPECT_EQ(e.x, g.x);
            EXPECT_EQ(e.y, g.y);
            EXPECT_EQ(e.width, g.width);
            EXPECT_EQ(e.height, g.height);
            EXPECT_EQ(e.digit_size, g.digitSize);
            EXPECT_EQ(e.digits, g.digits);
        }
    }
    // Registers: kind is the slot minus the offset, 41 to 190.
    for (int slot = group::kRegisters.first; slot <= group::kRegisters.last; ++slot) {
        const Digit_unit& e = model->elements[static_cast<size_t>(slot)];
        // ASSERT stops at the first wrong slot, so a shifted offset gives one failure instead of
        // one for all 150 slots.
        ASSERT_EQ(e.kind, slot - group::kRegisterKindOffset) << slot;
        ASSERT_EQ(e.type, kDataElement) << slot;
        ASSERT_EQ(e.width, 88) << slot;
        ASSERT_EQ(e.digits, 4) << slot;
    }
}

}  // namespace
}  // namespace signdesk
