// The example program as a user runs it, against tagsim.
#include <gtest/gtest.h>

#include "tools/tagsim/testing/tagsim_process.h"

using namespace tagsim::testing;

TEST(ReadSnapshotsExample, PrintsValuesAndErrors) {
    TagsimProcess peer;
    ASSERT_TRUE(peer.running()) << peer.startError();
    // The UTF-8 locale matters: the example converts the library's GBK message to the terminal's
    // encoding, and prints no text when that conversion fails.
    const auto r = runProgram(siblingProgram("read_snapshots"),
                              {"127.0.0.1", std::to_string(peer.port()), "tester", "B1.COUNT", "NO.SUCH", "W1.ENERGY"},
                              {"QVT_PASSWORD=pw", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("B1.COUNT"), std::string::npos);
    EXPECT_NE(r.out.find("W1.ENERGY"), std::string::npos);
    EXPECT_NE(r.err.find("NO.SUCH: error 161 标签不存在"), std::string::npos) << r.err;

    const auto none = runProgram(siblingProgram("read_snapshots"),
                                 {"127.0.0.1", std::to_string(unusedPort()), "tester", "B1.COUNT"}, {"LC_ALL=C.UTF-8"});
    // Exit code 1 shows that a handle was obtained and QVT_Connect failed; a null handle or too
    // few arguments would give 2.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("connect: error 196"), std::string::npos) << none.err;
}
