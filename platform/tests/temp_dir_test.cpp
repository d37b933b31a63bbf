/*
 * Checks that temporary directories are distinct, build paths and write files as asked, and vanish
 * with their contents when the object goes out of scope.
 */
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using platform::testing::TempDir;

TEST(TempDir, APrivateDirectoryRemovedWithEverythingInIt) {
    std::filesystem::path kept;
    {
        const TempDir one("temp-dir-test"), two("temp-dir-test");
        ASSERT_TRUE(one.created() && two.created());
        EXPECT_NE(one.path(), two.path());
        EXPECT_EQ(one.path().filename().string().rfind("temp-dir-test-", 0), 0u) << one.path();
        EXPECT_EQ(one.dir(), one.path().string() + "/");
        EXPECT_EQ(one.file("a.txt"), (one.path() / "a.txt").string());

        // The explicit length 3 keeps the zero byte inside the string; the nested folders do not
        // exist before this call.
        const std::string nested = one.write("sub/dir/b.bin", std::string("x\0y", 3));
        ASSERT_EQ(nested, one.file("sub/dir/b.bin"));
        std::ifstream in(nested, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("x\0y", 3));
        // The path is copied out because the directory object is gone when its removal is checked.
        kept = one.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TempDir, AFileThatCannotBeWrittenGivesNoPath) {
    const TempDir dir("temp-dir-test");
    ASSERT_TRUE(dir.created());
    dir.write("taken", "a file, not a folder");
    // "taken" is a regular file, so nothing can be created below it.
    EXPECT_EQ(dir.write("taken/inside", "x"), "");
}

}  // namespace
