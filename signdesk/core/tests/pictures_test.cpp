/*
 * Registers pictures from a set of region records and checks the two results: the calls made to
 * the converter callback, in order, and the fields of the picture slots in the model. Region index
 * and slot index are the same, so gaps in the regions stay gaps in the slots. A second run with an
 * empty callback shows that registering does not depend on the converter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signdesk/paths.h"
#include "signdesk/pictures.h"
#include "signdesk/text_metrics.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

TEST(SigndeskPictures, RegisteredFromTheRegionsWithTheirBitmapPaths) {
    auto model = test::startedModel();
    std::array<RegionRecord, kRegionCount> regions{};
    // The paths cover a backslash separator, a name without an extension and a name with two dots,
    // where only the last part is replaced. Index 9 is the last one registered; index 10 must give
    // no call.
    const struct {
        int index;
        const char* path;
    } pictures[] = {{0, "C:\\pics\\sun.jpg"}, {1, "moon.jpeg"}, {3, "folder\\noext"}, {4, "/home/u/x.y.jpg"},
                    {9, "last.jpg"}, {10, "beyond.jpg"}};
    for (const auto& p : pictures) {
        RegionRecord& r = regions[static_cast<size_t>(p.index)];
        r.type = kRegionPicture;
        r.x = 5;
        r.y = 6;
        r.width = 40;
        r.height = 20;
        copyText(r.image_path, p.path);
    }
    regions[2].type = kRegionText;
    std::vector<std::pair<std::string, std::string>> calls;
    registerPictures(*model, regions, "/opt/sign/",
                     [&](const std::string& s, const std::string& b) { calls.emplace_back(s, b); });
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/opt/sign/sun.jpg", "/opt/sign/sun.bmp"},
        {"/opt/sign/moon.jpeg", "/opt/sign/moon.bmp"},
        {"/opt/sign/noext", "/opt/sign/noext.bmp"},
        {"/opt/sign/x.y.jpg", "/opt/sign/x.y.bmp"},
        {"/opt/sign/last.jpg", "/opt/sign/last.bmp"},
    };
    EXPECT_EQ(calls, expected);
    const graph_draw& g = model->pictures[0];
    EXPECT_EQ(g.has_image, 1);
    EXPECT_EQ(g.active, 1);
    // Positions are doubled, from 5 and 6 to 10 and 12, while width and height are taken over
    // unchanged.
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, 12);
    EXPECT_EQ(g.width, 40);
    EXPECT_EQ(g.height, 20);
    EXPECT_STREQ(g.bitmap_path, "/opt/sign/sun.bmp");
    // Region 2 is a text, so its slot stays empty.
    EXPECT_EQ(model->pictures[2].has_image, 0);

    // Without the converter the slots are registered all the same.
    auto other = test::startedModel();
    registerPictures(*other, regions, "/opt/sign/", {});
    EXPECT_STREQ(other->pictures[9].bitmap_path, "/opt/sign/last.bmp");
}

}  // namespace
}  // namespace signdesk
