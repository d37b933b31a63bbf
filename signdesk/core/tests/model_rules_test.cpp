// The model's rules that the renderer, the editor and the layout writer
// share.
#include "signdesk/model_rules.h"

#include <gtest/gtest.h>

#include <memory>

#include "signdesk/derived_fields.h"
#include "signdesk/geometry.h"

namespace signdesk {
namespace {

// The last entry of each array is used, so a search that stops short would fail. The text is
// deselected before the element is selected, so the second hit can only come from the elements.
TEST(SigndeskModelRules, AnySelectedLooksAtTextsAndElements) {
    auto model = std::make_unique<ScreenModel>();
    EXPECT_FALSE(anySelected(*model));
    model->texts[kTextCount - 1].selected = 1;
    EXPECT_TRUE(anySelected(*model));
    model->texts[kTextCount - 1].selected = 0;
    model->elements[kElementCount - 1].selected = 1;
    EXPECT_TRUE(anySelected(*model));
}

// The declared count is a byte and can reach 255, but the arrays hold 50 entries. 50 and 51 test
// both sides of the limit, and both must give 50.
TEST(SigndeskModelRules, TableCountsStopAtTheFiftyEntriesOfTheArrays) {
    const struct {
        uint8_t declared;
        int used;
    } cases[] = {{0, 0}, {1, 1}, {50, 50}, {51, 50}, {255, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.declared});
        Digit_unit table;
        table.type = kTable;
        table.table_columns = c.declared;
        table.table_rows = c.declared;
        EXPECT_EQ(tableColumns(table), c.used);
        EXPECT_EQ(tableRows(table), c.used);
    }
}

// Both type and kind have to match; kind alone decides nothing.
TEST(SigndeskModelRules, OnlyDataElementsOfTheWeekdayAndWindKindsShowAWord) {
    Digit_unit e;
    e.type = kDataElement;
    e.kind = kind::kWeekday;
    EXPECT_TRUE(isWordElement(e));
    e.kind = kind::kWindDirection;
    EXPECT_TRUE(isWordElement(e));
    e.kind = kind::kSecond;
    EXPECT_FALSE(isWordElement(e));
    e.kind = kind::kWeekday;
    e.type = kTable;  // a stale kind on another type is no word
    EXPECT_FALSE(isWordElement(e));
}

// The scale divides pixel distances, so zero must not reach the division. With 1 in its place, 7
// pixels from the origin are 7 dots.
TEST(SigndeskModelRules, AScaleOfZeroCountsAsOne) {
    EXPECT_EQ(effectiveScale(0), 1);
    EXPECT_EQ(effectiveScale(3), 3);
    EXPECT_EQ(pixelToDotX(kCanvasOriginX + 7, 0), 7);
    EXPECT_EQ(pixelToDotY(kCanvasOriginY + 8, 0), 8);
}

}  // namespace
}  // namespace signdesk
