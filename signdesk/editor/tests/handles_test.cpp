// Resize-handle classification around a rectangle.
#include <gtest/gtest.h>

#include "signdesk/editor/handles.h"

namespace signdesk::editor {
namespace {

// A pointer position with the handle and cursor shape expected there.
struct HandleCase {
    int x, y;
    Handle handle;
    PointerShape cursor;
};

class Handles : public ::testing::TestWithParam<HandleCase> {};

TEST_P(Handles, BandOfFivePixels) {
    const Rect r{100, 100, 50, 40};  // right edge 150, bottom 140
    const HandleClass c = classifyHandle(GetParam().x, GetParam().y, r, false);
    EXPECT_EQ(c.handle, GetParam().handle);
    // The cursor is optional; the assertion stops the test before an empty one is dereferenced.
    ASSERT_TRUE(c.cursor.has_value());
    EXPECT_EQ(*c.cursor, GetParam().cursor);
}

// Outside the rectangle the band reaches 5 pixels: (155, 145) is still the bottom-right corner, 5
// past both edges, while X 156 and X 94 are 6 away and give no handle. Near a corner both axes
// match and the corner wins over the side, as at (148, 137). Diagonally opposite corners share a
// cursor shape.
INSTANTIATE_TEST_SUITE_P(
    Points, Handles,
    ::testing::Values(HandleCase{94, 120, kNoHandle, PointerShape::Arrow},  // outside the band
                      HandleCase{98, 98, kTopLeft, PointerShape::TopLeftCorner},
                      HandleCase{101, 120, kLeft, PointerShape::RightSide},
                      HandleCase{104, 120, kNoHandle, PointerShape::Arrow},  // the left band is 2 wide
                      HandleCase{103, 138, kBottomLeft, PointerShape::TopRightCorner},
                      HandleCase{120, 137, kBottom, PointerShape::UpDown},
                      HandleCase{148, 137, kBottomRight, PointerShape::TopLeftCorner},
                      HandleCase{147, 120, kRight, PointerShape::LeftRight},
                      HandleCase{152, 103, kTopRight, PointerShape::TopRightCorner},
                      HandleCase{120, 104, kTop, PointerShape::UpDown},
                      HandleCase{120, 120, kNoHandle, PointerShape::Arrow},
                      HandleCase{155, 145, kBottomRight, PointerShape::TopLeftCorner},
                      HandleCase{156, 120, kNoHandle, PointerShape::Arrow}));

// With the last argument true, a point on no handle yields no cursor at all instead of Arrow,
// which tells the caller to leave the current shape alone.
TEST(HandlesRubberBand, InsideKeepsTheCrosshair) {
    const HandleClass c = classifyHandle(120, 120, {100, 100, 50, 40}, true);
    EXPECT_EQ(c.handle, kNoHandle);
    EXPECT_FALSE(c.cursor.has_value());
}

}  // namespace
}  // namespace signdesk::editor
