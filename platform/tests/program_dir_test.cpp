/*
 * Checks that the program directory is absolute, ends in a slash and follows the running
 * executable, whatever the working directory is.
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
    // The working directory belongs to the whole process, so it is put back for the tests that run
    // after this one.
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(before, after);
}
