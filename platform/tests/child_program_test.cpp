#include "platform/testing/child_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/program_dir.h"

namespace {

// A build folder holds subdirectories named like programs (bench/signdesk/
// beside the benchmarks); a directory is never the program to start.
TEST(SiblingProgram, ADirectoryNamedLikeTheProgramIsPassedOver) {
    const std::string name = "sibling-program-test-dir";
    const std::filesystem::path beside = std::filesystem::path(platform::programDirectory()) / name;
    std::filesystem::create_directories(beside);
    const std::string found = platform::testing::siblingProgram(name);
    std::filesystem::remove(beside);
    EXPECT_NE(found, beside.string());

    // A real program beside the tests is still found there.
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::testing::siblingProgram("platform_tests")));
}

}  // namespace
