/*
 * Checks how the program finds its folders: its own directory from the running executable, the
 * data installed beside bin, and the user's state directory from the environment. The directories
 * come back with a trailing slash, ready for a file name to be appended, and a data directory that
 * is not found comes back empty. The working directory and the environment belong to the whole
 * process, so the tests that change them put them back.
 */
#include "platform/program_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

TEST(ProgramDirectory, IsTheDirectoryOfTheRunningExecutableWithTrailingSlash) {
    const std::string dir = platform::programDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir.front(), '/');
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(dir + exe.filename().string(), exe.string());
}

TEST(ProgramDirectory, DoesNotDependOnTheWorkingDirectory) {
    const std::string before = platform::programDirectory();
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir("/"), 0);
    const std::string after = platform::programDirectory();
    // Goes back before the comparison, so that later tests do not start in the root directory.
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(before, after);
}

#include <cstdlib>

#include "platform/testing/temp_dir.h"

TEST(ProgramDirectory, InstalledDataBesideBin) {
    const platform::testing::TempDir prefix("installed-layout");
    std::filesystem::create_directories(prefix.path() / "bin");
    std::filesystem::create_directories(prefix.path() / "opt" / "bin");
    std::filesystem::create_directories(prefix.path() / "share" / "signworks");
    EXPECT_EQ(platform::installedDataDirectory(prefix.file("bin") + "/"), prefix.file("share/signworks") + "/");
    EXPECT_EQ(platform::installedDataDirectory(prefix.file("bin")), prefix.file("share/signworks") + "/");
    EXPECT_EQ(platform::installedDataDirectory(prefix.file("opt/bin") + "/"), "") << "no share/signworks there";
    EXPECT_EQ(platform::installedDataDirectory(""), "");
    // A build tree's program folder is no prefix, even beside a share/ folder.
    std::filesystem::create_directories(prefix.path() / "build" / "programs");
    // share/signworks exists here, so the empty result can only come from the name of the program
    // folder.
    std::filesystem::create_directories(prefix.path() / "build" / "share" / "signworks");
    EXPECT_EQ(platform::installedDataDirectory(prefix.file("build/programs") + "/"), "");
    EXPECT_EQ(platform::installedFolder(prefix.file("bin") + "/", "share"), prefix.file("share") + "/");
}

TEST(ProgramDirectory, UserStateDirectory) {
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because setenv may invalidate what getenv returned; the pointers later serve
    // only to tell set from unset.
    const std::string state = savedState ? savedState : "", home = savedHome ? savedHome : "";
    ::setenv("XDG_STATE_HOME", "/srv/state", 1);
    EXPECT_EQ(platform::userStateDirectory(), "/srv/state/");
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // invalid: ignored
    ::setenv("HOME", "/home/op", 1);
    EXPECT_EQ(platform::userStateDirectory(), "/home/op/.local/state/");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(platform::userStateDirectory(), "/home/op/.local/state/");
    // A variable that was unset is removed again, since an empty value is not the same as none.
    if (savedState) ::setenv("XDG_STATE_HOME", state.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
    if (savedHome) ::setenv("HOME", home.c_str(), 1); else ::unsetenv("HOME");
}
