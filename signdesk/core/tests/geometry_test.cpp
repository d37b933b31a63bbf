#include <gtest/gtest.h>

#include <memory>

#include "signdesk/geometry.h"
#include "signdesk/model.h"

namespace signdesk {
namespace {

TEST(SigndeskGeometry, DotsAndPixels) {
    EXPECT_EQ(dotToPixelX(0, 2), 266);
    EXPECT_EQ(dotToPixelY(0, 2), 146);
    EXPECT_EQ(pixelToDotX(267, 2), 1);
    EXPECT_EQ(pixelToDotX(266, 2), 0);
    EXPECT_EQ(pixelToDotX(264, 2), 0);  // truncation toward zero
    EXPECT_EQ(pixelToDotX(262, 2), -1);
    EXPECT_EQ(pixelsToDots(7, 0), 7);   // scale 0 is not a division by zero
    led_unit sign;
    sign.width = 64;
    sign.height = 32;
    EXPECT_TRUE(liesOnModule(sign, 266, 146, 2));
    EXPECT_FALSE(liesOnModule(sign, 265, 146, 2));   // the origin pixel itself
    EXPECT_FALSE(liesOnModule(sign, 266, 145, 2));
    EXPECT_TRUE(liesOnModule(sign, 265 + 127, 146, 2));
    EXPECT_FALSE(liesOnModule(sign, 265 + 128, 146, 2));
    sign.width = 0x7fffffff;  // no overflow with an absurd width
    EXPECT_TRUE(liesOnModule(sign, 0x7ffffff0, 146, 2));
}

}  // namespace
}  // namespace signdesk
