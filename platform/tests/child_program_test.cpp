#include "platform/testing/child_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/program_dir.h"
#include "platform/testing/scoped_environment.h"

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

// A child's getenv takes the first of two entries of a name: an entry given
// for the child stands in place of the test's own, and a bare name leaves
// the variable out.
TEST(RunProgram, EntriesReplaceOrLeaveOutTheTestsOwnVariables) {
    const platform::testing::ScopedEnvironment own("CHILD_PROGRAM_TEST_VALUE", "the test's");
    const platform::testing::ScopedEnvironment gone("CHILD_PROGRAM_TEST_GONE", "the test's");
    const auto result = platform::testing::runProgram(
        "/usr/bin/env", {}, {"CHILD_PROGRAM_TEST_VALUE=given", "CHILD_PROGRAM_TEST_GONE"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("CHILD_PROGRAM_TEST_VALUE=given\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("CHILD_PROGRAM_TEST_VALUE=the test's"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("CHILD_PROGRAM_TEST_GONE"), std::string::npos) << result.out;
}

}  // namespace
