// The program directory made ready on the window's first start, and the
// files found where the program is installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "signdesk/paths.h"
#include "signdesk/settings.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

namespace fs = std::filesystem;

// Runs the program's first start against a throwaway directory tree, so no test touches a real
// home or installation. Before each test the fixture puts two font files under an installed data
// directory and points the choice at a per-user directory that does not exist yet. The tests then
// change single fields of that choice, call prepareProgramDirectory or findFiles, and check the
// result on disk. No settings file is installed by default; a test that needs one writes it first.
class SigndeskFirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeFile((share / "Font/fonts/font_libs/ASC/ASC12_8").string(), std::string(1536, '\x01'));
        test::writeFile((share / "Font/fonts/font_libs/HZK/12/HZK12").string(), "hzk");
        choice.path = tree.dir() + "xdg/signdesk/";
        choice.per_user = true;
        // The trailing slash matters: these directories are plain strings, and file names are
        // appended to them directly.
        choice.installed_data = share.string() + "/";
    }
    test::ScratchDir tree;
    // Must stay declared after tree, because members are initialised in declaration order and this
    // one reads tree.path().
    fs::path share = tree.path() / "prefix/share/signworks";
    ProgramDirectory choice;
};

TEST_F(SigndeskFirstStart, PerUserDirectoryGetsTheInstalledSettingsAndNoCopiedFonts) {
    test::writeFile((share / "SysCfg.ini").string(), "[LEDPARA]\nWIDTH=128\nHEIGHT=32\nPROGRAMID=3\n");
    std::string error;
    FirstStart done;
    ASSERT_TRUE(prepareProgramDirectory(choice, &done, &error)) << error;
    EXPECT_TRUE(done.made_directory);
    EXPECT_EQ(done.settings_written_from, (share / "SysCfg.ini").string());
    EXPECT_EQ(test::readFile(choice.path + "SysCfg.ini"), test::readFile((share / "SysCfg.ini").string()));
    EXPECT_FALSE(fs::exists(choice.path + "Font"));  // found where installed instead
    // The 3 matches PROGRAMID in the installed settings above, so the layout's folder has to be
    // ready for the program those settings select.
    EXPECT_TRUE(fs::is_directory(fs::path(layoutFilePath(choice.path, "3")).parent_path()));
    // Nothing half-made is left beside it.
    for (const auto& entry : fs::directory_iterator(tree.path() / "xdg"))
        EXPECT_EQ(entry.path().filename(), "signdesk");

    // Later starts keep what the user has.
    test::writeFile(choice.path + "SysCfg.ini", "[LEDPARA]\nWIDTH=96\n");
    // done still holds the first call's values, so the two checks on it below pass only if the
    // call resets both fields.
    ASSERT_TRUE(prepareProgramDirectory(choice, &done, &error)) << error;
    EXPECT_FALSE(done.made_directory);
    EXPECT_TRUE(done.settings_written_from.empty());
    // The user's file has no HEIGHT or PROGRAMID, and it must stay byte for byte as it is, not be
    // filled up with defaults.
    EXPECT_EQ(test::readFile(choice.path + "SysCfg.ini"), "[LEDPARA]\nWIDTH=96\n");
}

TEST_F(SigndeskFirstStart, EveryKindOfHomeWithoutSettingsGetsTheBuiltInDefaults) {
    // Without an installed data directory there are no settings to copy, which leaves the built-in
    // defaults as the source.
    choice.installed_data.clear();
    const struct {
        std::string path;
        bool per_user;
        bool exists;
    } homes[] = {
        {tree.dir() + "xdg/signdesk/", true, false},     // the per-user directory, not made yet
        {tree.dir() + "empty-home/", false, true},       // --home DIR, an empty folder
        {tree.dir() + "new/home/", false, false},        // --home DIR that does not exist yet
        {tree.dir() + "made-per-user/", true, true},     // a per-user directory made by an older start
    };
    for (const auto& home : homes) {
        // The rows not created here also lack their parent (xdg, new), so the call has to make
        // more than one level.
        if (home.exists) fs::create_directories(home.path);
        choice.path = home.path;
        choice.per_user = home.per_user;
        FirstStart done;
        std::string error;
        ASSERT_TRUE(prepareProgramDirectory(choice, &done, &error)) << home.path << ": " << error;
        EXPECT_EQ(done.made_directory, !home.exists) << home.path;
        EXPECT_EQ(done.settings_written_from, "the built-in defaults") << home.path;
        const Settings s = readSettings(formPaths(home.path).settings_file);
        EXPECT_EQ(s.width, kDefaultSignWidth) << home.path;
        EXPECT_EQ(s.height, kDefaultSignHeight) << home.path;
        EXPECT_EQ(s.program_id, "1");
        EXPECT_EQ(s.sync_enabled, 0);
        EXPECT_EQ(windowGeometry(s).origin_x, -257);
        EXPECT_EQ(windowGeometry(s).origin_y, -113);
        // The folder is spelled out instead of asked from layoutFilePath, which pins the name on
        // disk.
        EXPECT_TRUE(fs::is_directory(home.path + "ledsys/CMD1")) << home.path;
    }
}

TEST_F(SigndeskFirstStart, AFailureSaysWhyAndLeavesNothing) {
    // A file where a parent directory should be.
    test::writeFile(tree.file("blocked"), "a file");
    for (bool perUser : {true, false}) {
        choice.per_user = perUser;
        // A directory cannot be made below a regular file whatever the user's rights, so this
        // fails even for root.
        choice.path = tree.file("blocked") + "/signdesk/";
        std::string error;
        // The report pointer is null here: a caller may leave it out.
        EXPECT_FALSE(prepareProgramDirectory(choice, nullptr, &error));
        EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
        EXPECT_EQ(test::readFile(tree.file("blocked")), "a file");
    }
}

TEST_F(SigndeskFirstStart, FontsAndPluginComeFromTheHomeFirstThenFromWhereTheProgramIsInstalled) {
    const std::string home = tree.dir() + "home/";
    const std::string bin = tree.dir() + "prefix/bin/";
    const std::string lib = tree.dir() + "prefix/lib/";
    // HZK12 now exists both in the home and in the installed data, ASC12_8 only in the installed
    // data and HZK16S in neither, which gives the three outcomes checked below.
    test::writeFile(home + "Font/fonts/font_libs/HZK/12/HZK12", "the home's own");
    test::writeFile(lib + "libphotomill.so.1", "plug-in");
    // The executable's directory exists but is empty, so the plug-in search has to go on to the
    // library directory.
    fs::create_directories(bin);
    choice.path = home;
    choice.per_user = false;
    choice.executable_directory = bin;
    choice.installed_library = lib;
    Paths p = findFiles(choice);
    EXPECT_EQ(p.font_files[kHzk12], home + "Font/fonts/font_libs/HZK/12/HZK12");
    EXPECT_EQ(p.font_files[kAsc12], share.string() + "/Font/fonts/font_libs/ASC/ASC12_8");
    EXPECT_EQ(p.font_files[kHzk16], home + "Font/fonts/font_libs/HZK/16/HZK16S");  // nowhere: the home's path
    EXPECT_EQ(p.plugin, lib + "libphotomill.so.1");
    // A plug-in beside the executable (a build tree) comes before the installed one,
    // the home's own before both.
    test::writeFile(bin + "libphotomill.so", "beside");
    // Earlier plug-in files stay in place while better-placed ones are added, so each new result
    // shows precedence and not merely the only file present.
    EXPECT_EQ(findFiles(choice).plugin, bin + "libphotomill.so");
    test::writeFile(home + "libphotomill.so", "own");
    EXPECT_EQ(findFiles(choice).plugin, home + "libphotomill.so");
}

}  // namespace
}  // namespace signdesk
