// The late-bound C example as a user runs it, against tagsim.
#include <gtest/gtest.h>

#include "tools/tagsim/testing/tagsim_process.h"

using namespace tagsim::testing;

TEST(LateBoundSnapshotExample, PrintsValuesAndErrors) {
    TagsimProcess peer;
    ASSERT_TRUE(peer.running()) << peer.startError();
    const auto r = runProgram(siblingProgram("late_bound_snapshot"),
                              {"127.0.0.1", std::to_string(peer.port()), "tester", "B1.COUNT", "NO.SUCH",
                               "B1.FIC101.PV"},
                              {"QVT_PASSWORD=pw"});
    // The unknown tag does not fail the run: the example reports each tag's error on stderr and
    // still exits 0 once its loop ends.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("B1.COUNT"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("B1.FIC101.PV"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find('.'), std::string::npos) << r.out;  // a float64's text
    // No locale is set for this text, because the example prints the UTF-8 message unconverted.
    EXPECT_NE(r.err.find("NO.SUCH: error 161 标签不存在"), std::string::npos) << r.err;

    const auto none = runProgram(siblingProgram("late_bound_snapshot"),
                                 {"127.0.0.1", std::to_string(unusedPort()), "tester", "B1.COUNT"});
    EXPECT_EQ(none.exitCode, 1);
    // This wording needs Connect to be invoked successfully and return false; a failing call
    // status would print "Connect: " and the status name.
    EXPECT_NE(none.err.find("cannot connect"), std::string::npos) << none.err;
}
