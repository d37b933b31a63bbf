// Number conversions of the command texts at the ends of their ranges.
#include "cardkit/src/command_texts.h"

#include <gtest/gtest.h>

namespace cardkit {
namespace {

// The low byte of 200 is 0xC8, read as 200 - 256 = -56. 0x17F loses its 0x100 and leaves 127; -129
// ends in 0x7F, also 127.
TEST(CardkitCommandTexts, FollowUpNumberIsTheSignedLowByte) {
    const std::pair<int32_t, int> cases[] = {{0, 0},       {127, 127},    {128, -128}, {200, -56}, {255, -1},
                                             {0x1FF, -1},  {0x17F, 127},  {-1, -1},    {-129, 127}, {INT32_MIN, 0}};
    for (const auto& [number, expected] : cases) EXPECT_EQ(signedLowByte(number), expected) << number;
}

TEST(CardkitCommandTexts, FieldsPrintUnsignedAtTheirFullWidth) {
    SDK_AREA area{};
    area.mode = 0xF0;
    area.x = 65535;
    area.y = 1;
    area.zimuA = 2;
    area.zimuB = 3;
    area.zimuC = 255;
    area.fontSize = 255;
    area.area = 200;
    area.dataId = 65535;
    EXPECT_TRUE(isTextForm(area));
    // The text form prints only the high half of the mode: 0xF0 becomes 15.
    EXPECT_EQ(textFormCommand(area, ""), "file 255t 15 65535 1 65535 \n");
    // Low bits that are not 0 select the zimu form, which prints the whole mode byte, 255.
    area.mode = 0xFF;
    EXPECT_FALSE(isTextForm(area));
    EXPECT_EQ(zimuFormCommand(area, "t"), "file Zimu 200 255 65535 1 2 3 255 255 65535 \nt");
    EXPECT_EQ(ledLineCommand(area, 16, "x"), "led t 255 65535 1 x\n");
    // Only exactly 16 gives the short form; -16 falls to "32t" like any other size.
    EXPECT_EQ(ledLineCommand(area, -16, "x"), "led 32t 255 65535 1 x\n");
    EXPECT_EQ(areaDeleteCommand(255), "file DTZM 255 \n");
    EXPECT_EQ(followUpCommand(1, -7, "t"), "file cmd 1 -7 \nt");
}

// The text holds "%s %d" and bytes above 0x7F: it must be appended, never interpreted as a format.
TEST(CardkitCommandTexts, TextBytesAreCopiedUnchanged) {
    SDK_AREA area{};
    area.fontSize = 16;
    const std::string gbk = "\xC4\xE3\xBA\xC3 %s %d\\";
    EXPECT_EQ(textFormCommand(area, gbk), "file 16t 0 0 0 0 \n" + gbk);
}

}  // namespace
}  // namespace cardkit
