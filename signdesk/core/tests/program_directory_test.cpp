// Where signdesk keeps its files, and the per-user directory an installed
// program makes on its first start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "signdesk/layout_writer.h"
#include "signdesk/startup.h"
#include "test_support.h"

namespace signdesk {
namespace {

namespace fs = std::filesystem;

// The sources are tried in order and the first usable one wins: the --home value, SIGNDESK_HOME,
// the program's own directory, $XDG_DATA_HOME, then ~/.local/share. Rows leave the later sources
// filled in, so they also show that those are passed over.
TEST(SigndeskProgramDirectory, ChoiceAndReason) {
    test::ScratchDir tree;
    const std::string devBin = tree.dir() + "build/bin/";  // writable, nothing installed beside it
    const std::string installedBin = tree.dir() + "prefix/bin/";
    fs::create_directories(devBin);
    fs::create_directories(installedBin);
    // This directory is what makes prefix/bin count as installed: share/signworks is found next to
    // bin. build/ has no such neighbour, so devBin can be chosen itself, although both directories
    // are writable.
    fs::create_directories(tree.path() / "prefix/share/signworks");
    const std::string missingBin = tree.dir() + "nowhere/bin/";  // cannot be written: it does not exist

    const struct {
        ProgramDirectorySources sources;
        std::string path;
        bool perUser;
        std::string reason;
    } cases[] = {
        {{"/srv/given", "/srv/env", devBin, "/x", "/home/u"}, "/srv/given/", false, "given with --home"},
        {{std::nullopt, "/srv/env", installedBin, "/x", "/home/u"}, "/srv/env/", false, "named by SIGNDESK_HOME"},
        {{std::nullopt, "", devBin, "/x", "/home/u"}, devBin, false, "the program's own directory"},
        {{std::nullopt, "", installedBin, "/data", "/home/u"}, "/data/signdesk/", true,
         "the program is installed (its data in " + tree.dir() + "prefix/share/signworks/); "
         "the per-user directory under $XDG_DATA_HOME"},
        {{std::nullopt, "", missingBin, "", "/home/u"}, "/home/u/.local/share/signdesk/", true,
         "the program's directory " + missingBin + " cannot be written; the per-user directory under ~/.local/share"},
        // A relative XDG_DATA_HOME is not valid and is ignored.
        {{std::nullopt, "", missingBin, "data", "/home/u/"}, "/home/u/.local/share/signdesk/", true,
         "the program's directory " + missingBin + " cannot be written; the per-user directory under ~/.local/share"},
    };
    // A given path comes back with a closing slash, "/srv/given" as "/srv/given/", because file
    // names are appended to it directly. The reason is compared in full, so rewording a message
    // means changing the table too.
    for (const auto& c : cases) {
        const ProgramDirectory choice = chooseProgramDirectory(c.sources);
        EXPECT_EQ(choice.path, c.path) << c.reason;
        EXPECT_EQ(choice.perUser, c.perUser) << c.reason;
        EXPECT_EQ(choice.reason, c.reason);
    }
    // installedData is where makeUserDirectory copies from, so it needs the closing slash as well.
    EXPECT_EQ(chooseProgramDirectory(ProgramDirectorySources{std::nullopt, "", installedBin, "", "/h"}).installedData,
              tree.dir() + "prefix/share/signworks/");
}

// Nothing is installed beside this bin, so the missing write right alone must send the choice to
// the per-user directory.
TEST(SigndeskProgramDirectory, ExecutableDirectoryWithoutWriteRightGoesPerUser) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: directory permissions do not stop root";
    test::ScratchDir tree;
    const std::string bin = tree.dir() + "bin/";
    fs::create_directories(bin);
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramDirectory choice = chooseProgramDirectory(ProgramDirectorySources{std::nullopt, "", bin, "/d", "/h"});
    // The rights come back right after the choice, so the directory does not stay read-only
    // whatever the checks say.
    fs::permissions(bin, fs::perms::owner_all);
    EXPECT_TRUE(choice.perUser);
    EXPECT_EQ(choice.path, "/d/signdesk/");
}

// The choice is filled by hand, so makeUserDirectory is tested apart from how a directory is
// chosen. tree must stay declared before share, whose initializer uses it. xdg/ is not made here,
// so both levels of the path have to be created.
class SigndeskUserDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile((share / "Font/fonts/font_libs/ASC/ASC12_8").string(), std::string(1536, '\x01'));
        test::writeFile((share / "Font/fonts/font_libs/HZK/12/HZK12").string(), "hzk");
        choice.path = tree.dir() + "xdg/signdesk/";
        choice.perUser = true;
        choice.installedData = share.string() + "/";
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
    // The "3" is the PROGRAMID of the installed SysCfg.ini, which decides the layout that is made.
    const std::string layout = layoutFilePath(choice.path, "3");
    EXPECT_EQ(test::readFile(layout), std::string(kClearAllLine) + kClearAllLine + "\n\n");
    // Nothing half-made is left beside it.
    for (const auto& entry : fs::directory_iterator(tree.path() / "xdg"))
        EXPECT_EQ(entry.path().filename(), "signdesk");

    // Later starts keep what the user has.
    test::writeFile(layout, "led 16t 1 3 4 mine\n");
    // A directory that already exists counts as success, and the edited layout must not be reset
    // to the empty one.
    ASSERT_TRUE(makeUserDirectory(choice, &error)) << error;
    EXPECT_EQ(test::readFile(layout), "led 16t 1 3 4 mine\n");
}

// The installed tree still exists on disk; with its path cleared it is not looked for, so no fonts
// arrive and the program number falls back to 1.
TEST_F(SigndeskUserDirectory, WithoutInstalledDataItHoldsTheEmptyLayoutOfProgramOne) {
    choice.installedData.clear();
    ASSERT_TRUE(makeUserDirectory(choice));
    EXPECT_TRUE(fs::exists(layoutFilePath(choice.path, "1")));
    EXPECT_FALSE(fs::exists(choice.path + "Font"));
}

TEST_F(SigndeskUserDirectory, OtherChoicesAreLeftAloneAndFailuresLeaveNothing) {
    // Without perUser the call succeeds and does nothing.
    choice.perUser = false;
    ASSERT_TRUE(makeUserDirectory(choice));
    EXPECT_FALSE(fs::exists(choice.path));
    // A file where a parent directory should be.
    test::writeFile(tree.file("blocked"), "a file");
    choice.perUser = true;
    // A path below a regular file cannot be created by any user, so this failure also occurs when
    // running as root.
    choice.path = tree.file("blocked") + "/signdesk/";
    std::string error;
    EXPECT_FALSE(makeUserDirectory(choice, &error));
    EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
    EXPECT_EQ(test::readFile(tree.file("blocked")), "a file");
}

}  // namespace
}  // namespace signdesk
