// Where signdesk keeps its files: the paths formed from the program
// directory, and which directory that is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/program_dir.h"
#include "signdesk/paths.h"
#include "signdesk/session.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

// The strings are compared exactly, so a doubled slash counts as part of the result. The settings
// path has one after the program directory, and the layout path has one on each side of its CMD
// folder.
TEST(SigndeskPaths, FormedFromTheProgramDirectory) {
    const Paths p = formPaths("/opt/sign/");
    EXPECT_EQ(p.settings_file, "/opt/sign//SysCfg.ini");
    EXPECT_EQ(p.program_file, "/opt/sign/one_pic_effect.vsn");
    EXPECT_EQ(p.font_files[kHzk16], "/opt/sign/Font/fonts/font_libs/HZK/16/HZK16S");
    EXPECT_EQ(p.font_files[kAsc32], "/opt/sign/Font/fonts/font_libs/ASC/ASC32_16");
    EXPECT_EQ(p.logo_source, "/opt/sign/logo.jpg");
    EXPECT_EQ(p.logo_bitmap, "/opt/sign/logo.bmp");
    EXPECT_EQ(p.plugin, "/opt/sign/libphotomill.so");
    EXPECT_EQ(layoutFilePath("/opt/sign/", "1"), "/opt/sign/ledsys//CMD1//cmd.txt");
    // The directory here is 291 characters and the file name 18, which would make 309. The
    // expected 299 shows that an overlong path is cut and not refused.
    EXPECT_EQ(formPaths(std::string(290, 'd') + "/").program_file.size(), 299u);
}

// The settings text has no PROGRAMID line, so the id falls back to "1" and the layout folder
// becomes CMD1. Only readConfiguration is called, since the paths are already formed at that step.
TEST(SigndeskPaths, MissingProgramIdGivesFolderOne) {
    test::ScratchDir dir;
    test::writeFile(dir.file("SysCfg.ini"), test::settingsText("WIDTH=128\nHEIGHT=32\n"));
    CoreSession session(dir.dir(), nullptr);
    session.readConfiguration();
    EXPECT_EQ(session.paths().layout_file, dir.dir() + "ledsys//CMD1//cmd.txt");
}

TEST(SigndeskPaths, HomeVariableNamesTheDataDirectory) {
    const char* old = std::getenv(kHomeVariable);
    // The value is copied because the setenv calls below may change or free the storage that
    // getenv points to. After this line, old serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv(kHomeVariable, "/srv/signs/a", 1);
    // A missing final slash is added, while the next case shows that one already there is not
    // doubled. Later paths are formed by joining, so they rely on it.
    EXPECT_EQ(chooseProgramDirectory().path, "/srv/signs/a/");
    setenv(kHomeVariable, "/srv/signs/b/", 1);
    EXPECT_EQ(chooseProgramDirectory().path, "/srv/signs/b/");
    EXPECT_EQ(chooseProgramDirectory("/srv/given").path, "/srv/given/");  // --home wins
    setenv(kHomeVariable, "", 1);
    // An empty variable counts as unset. The expected result needs a test program that runs from a
    // writable directory with no installed data beside it, else the per-user directory would be
    // chosen.
    EXPECT_EQ(chooseProgramDirectory().path, platform::programDirectory());
    // Tests in one process share the environment, so the old state is put back, including the
    // state of not being set at all.
    if (old) setenv(kHomeVariable, saved.c_str(), 1);
    else unsetenv(kHomeVariable);
}

namespace fs = std::filesystem;

TEST(SigndeskPaths, ChoiceAndReason) {
    test::ScratchDir tree;
    const std::string devBin = tree.dir() + "build/bin/";  // writable, nothing installed beside it
    const std::string installedBin = tree.dir() + "prefix/bin/";
    fs::create_directories(devBin);
    fs::create_directories(installedBin);
    // This folder beside bin is what marks the program as installed. The installed bin directory
    // is itself writable, so its case can go per-user only because of this folder.
    fs::create_directories(tree.path() / "prefix/share/signworks");
    const std::string missingBin = tree.dir() + "nowhere/bin/";  // cannot be written: it does not exist

    // The sources stand in order of precedence: the given directory, the environment variable, the
    // program's directory, then the XDG and home directories for the per-user choice. Each row
    // takes away or spoils the sources before the one it expects to win.
    const struct {
        ProgramDirectorySources sources;
        std::string path;
        bool per_user;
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
    for (const auto& c : cases) {
        const ProgramDirectory choice = chooseProgramDirectory(c.sources);
        EXPECT_EQ(choice.path, c.path) << c.reason;
        EXPECT_EQ(choice.per_user, c.per_user) << c.reason;
        EXPECT_EQ(choice.reason, c.reason);
    }
    // The installed data directory is reported in a field of its own, so it stays known although
    // path points to the per-user directory.
    EXPECT_EQ(chooseProgramDirectory(ProgramDirectorySources{std::nullopt, "", installedBin, "", "/h"}).installed_data,
              tree.dir() + "prefix/share/signworks/");
}

// Here the directory exists but lacks the write right, unlike the missing directory in the table
// above. Both must lead to the per-user choice.
TEST(SigndeskPaths, ExecutableDirectoryWithoutWriteRightGoesPerUser) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: directory permissions do not stop root";
    test::ScratchDir tree;
    const std::string bin = tree.dir() + "bin/";
    fs::create_directories(bin);
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramDirectory choice = chooseProgramDirectory(ProgramDirectorySources{std::nullopt, "", bin, "/d", "/h"});
    // The right is given back straight after the choice, so nothing that follows meets a read-only
    // directory.
    fs::permissions(bin, fs::perms::owner_all);
    EXPECT_TRUE(choice.per_user);
    EXPECT_EQ(choice.path, "/d/signdesk/");
}

}  // namespace
}  // namespace signdesk
