// The per-user directory an installed program makes on its first start.
#include <gtest/gtest.h>

#include <filesystem>

#include "signdesk/layout_writer.h"
#include "signdesk/paths.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

namespace fs = std::filesystem;

class SigndeskUserDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile((share / "Font/fonts/font_libs/ASC/ASC12_8").string(), std::string(1536, '\x01'));
        test::writeFile((share / "Font/fonts/font_libs/HZK/12/HZK12").string(), "hzk");
        choice.path = tree.dir() + "xdg/signdesk/";
        choice.per_user = true;
        choice.installed_data = share.string() + "/";
    }
    test::ScratchDir tree;
    fs::path share = tree.path() / "prefix/share/signworks";
    ProgramDirectory choice;
};

TEST_F(SigndeskUserDirectory, FirstStartMakesItWithTheInstalledFontsAndAnEmptyLayout) {
    test::writeFile((share / "SysCfg.ini").string(), "[LEDPARA]\nWIDTH=128\nHEIGHT=32\nPROGRAMID=3\n");
    std::string error;
    ASSERT_TRUE(makeUserDirectory(choice, &error)) << error;
    EXPECT_EQ(test::readFile(choice.path + "Font/fonts/font_libs/ASC/ASC12_8"), std::string(1536, '\x01'));
    EXPECT_EQ(test::readFile(choice.path + "Font/fonts/font_libs/HZK/12/HZK12"), "hzk");
    EXPECT_EQ(test::readFile(choice.path + "SysCfg.ini"), test::readFile((share / "SysCfg.ini").string()));
    const std::string layout = layoutFilePath(choice.path, "3");
    EXPECT_EQ(test::readFile(layout), std::string(kClearAllLine) + kClearAllLine + "\n\n");
    // Nothing half-made is left beside it.
    for (const auto& entry : fs::directory_iterator(tree.path() / "xdg"))
        EXPECT_EQ(entry.path().filename(), "signdesk");

    // Later starts keep what the user has.
    test::writeFile(layout, "led 16t 1 3 4 mine\n");
    ASSERT_TRUE(makeUserDirectory(choice, &error)) << error;
    EXPECT_EQ(test::readFile(layout), "led 16t 1 3 4 mine\n");
}

TEST_F(SigndeskUserDirectory, WithoutInstalledDataItHoldsTheEmptyLayoutOfProgramOne) {
    choice.installed_data.clear();
    ASSERT_TRUE(makeUserDirectory(choice));
    EXPECT_TRUE(fs::exists(layoutFilePath(choice.path, "1")));
    EXPECT_FALSE(fs::exists(choice.path + "Font"));
}

TEST_F(SigndeskUserDirectory, OtherChoicesAreLeftAloneAndFailuresLeaveNothing) {
    choice.per_user = false;
    ASSERT_TRUE(makeUserDirectory(choice));
    EXPECT_FALSE(fs::exists(choice.path));
    // A file where a parent directory should be.
    test::writeFile(tree.file("blocked"), "a file");
    choice.per_user = true;
    choice.path = tree.file("blocked") + "/signdesk/";
    std::string error;
    EXPECT_FALSE(makeUserDirectory(choice, &error));
    EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
    EXPECT_EQ(test::readFile(tree.file("blocked")), "a file");
}

}  // namespace
}  // namespace signdesk
