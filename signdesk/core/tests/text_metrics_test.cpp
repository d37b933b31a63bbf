/*
 * Checks how texts with \C escapes are measured line by line and where text with double-byte
 * characters may be cut.
 */
#include <gtest/gtest.h>

#include <memory>

#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

TEST(SigndeskTextMetrics, EscapesCountByTheirRules) {
    // The widest line counts finished lines alone: in AB\C4CDE the escape ends a line of 2, and
    // the 3 characters after it are reported as the last line, not as the widest.
    const struct {
        const char* text;
        int last;
        int widest;
        int lines;
    } cases[] = {
        {"Txt", 3, 0, 1},
        {"", 0, 0, 1},
        {"AB\\C4CDE", 3, 2, 2},
        {"\\C1AB\\C2C", 3, 0, 1},
        {"A\\C5B", 3, 0, 1},
        {"A\\XB", 3, 0, 1},  // a lone backslash takes no room, X stays
        {"A\\CZB", 3, 0, 1},  // \C and another byte: the byte stays
        {"\xd6\xd0\xce\xc4", 4, 0, 1},
        {"ABCD\\C4E\\C4FG", 2, 4, 3},
        {"AB\\C", 2, 0, 1},
    };
    for (const auto& c : cases) {
        const LineMetrics m = measureText(c.text);
        EXPECT_EQ(m.last_line_length, c.last) << c.text;
        EXPECT_EQ(m.widest_line, c.widest) << c.text;
        EXPECT_EQ(m.line_count, c.lines) << c.text;
    }
    EXPECT_EQ(measureText("AB", 7).widest_line, 7);  // never lowered
}

TEST(SigndeskTextMetrics, CutsNeverSplitADoubleByteCharacter) {
    EXPECT_EQ(gbkCutLength("ABCDEF", 4), 4u);
    // The literal is split because the hex escape would otherwise take the B as another digit.
    EXPECT_EQ(gbkCutLength("A\xd6\xd0" "B", 2), 1u);
    EXPECT_EQ(gbkCutLength("A\xd6\xd0" "B", 3), 3u);
    EXPECT_EQ(gbkCutLength("AB", 10), 2u);
    // Three bytes fit before the terminator, but the third is half a character, so 2 are copied.
    char small[4];
    EXPECT_EQ(copyText(small, "\xd6\xd0\xce\xc4"), 2u);
    EXPECT_STREQ(small, "\xd6\xd0");
}

}  // namespace
}  // namespace signdesk
