/*
 * Checks the colour and size of the dots that plotDot() and plotTextDot() record for groups of
 * colour codes. Both functions share the canvas's current colour, so several tests plot a known
 * colour first and then look at what a later dot inherits.
 */
#include <gtest/gtest.h>

#include "signdesk/render/dots.h"
#include "signdesk/render/recording_canvas.h"

namespace signdesk::render {
namespace {

struct ColourCase {
    uint8_t code;
    Rgb colour;
};

TEST(Dots, ColourCodesSetColourAndDotScaleSize) {
    // In this table the bits of code + 1 switch on red, green and blue: code 4 gives 5, binary
    // 101, which is red and blue.
    const ColourCase cases[] = {{0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {1, 1, 0}}, {3, {0, 0, 1}},
                                {4, {1, 0, 1}}, {5, {0, 1, 1}}, {6, {1, 1, 1}}};
    for (const auto& c : cases) {
        for (uint8_t scale : {1, 2, 3}) {
            RecordingCanvas canvas;
            // Grey matches none of the expected colours, so a dot that kept the old colour would
            // fail.
            canvas.setColor({0.5f, 0.5f, 0.5f});
            plotDot({canvas, scale}, c.code, 10, 20);
            plotTextDot({canvas, scale}, c.code, 11, 21);
            const auto points = canvas.points();
            ASSERT_EQ(points.size(), 2u);
            for (const auto& p : points) {
                EXPECT_EQ(p.colour, c.colour) << int(c.code);
                EXPECT_EQ(p.size, scale);
            }
            EXPECT_EQ(points[0].x, 10);
            EXPECT_EQ(points[0].y, 20);
        }
    }
}

TEST(Dots, CodeSevenKeepsColourWithSizeThreeOrDotScale) {
    RecordingCanvas canvas;
    // Scale 2 differs from the fixed size 3, which tells the two size rules apart below.
    const Surface s{canvas, 2};
    plotDot(s, 0, 0, 0);    // red
    plotDot(s, 7, 5, 5);    // red, size 3
    plotTextDot(s, 7, 6, 6);  // red, dot scale
    const auto points = canvas.points();
    EXPECT_EQ(points[1].colour, (Rgb{1, 0, 0}));
    EXPECT_EQ(points[1].size, 3);
    EXPECT_EQ(points[2].colour, (Rgb{1, 0, 0}));
    EXPECT_EQ(points[2].size, 2);
}

TEST(Dots, CodesEightTo254KeepTheCurrentColour) {
    for (int code : {8, 100, 254}) {
        RecordingCanvas canvas;
        const Surface s{canvas, 3};
        // The colour set by this text dot must carry over to the plain dot as well.
        plotTextDot(s, 4, 0, 0);  // magenta
        plotDot(s, static_cast<uint8_t>(code), 1, 1);
        plotTextDot(s, static_cast<uint8_t>(code), 2, 2);
        for (const auto& p : canvas.points()) {
            EXPECT_EQ(p.colour, (Rgb{1, 0, 1}));
            EXPECT_EQ(p.size, 3);
        }
    }
}

TEST(Dots, Code255IsBlackForDotsAndOrangeForTextDots) {
    RecordingCanvas canvas;
    const Surface s{canvas, 3};
    // Under scale 3 both dots are still size 2; the two functions differ just in the colour.
    plotDot(s, 255, 1, 1);
    plotTextDot(s, 255, 2, 2);
    const auto points = canvas.points();
    EXPECT_EQ(points[0].colour, (Rgb{0, 0, 0}));
    EXPECT_EQ(points[0].size, 2);
    EXPECT_EQ(points[1].colour, (Rgb{1, 0.2f, 0}));
    EXPECT_EQ(points[1].size, 2);
}

}  // namespace
}  // namespace signdesk::render
