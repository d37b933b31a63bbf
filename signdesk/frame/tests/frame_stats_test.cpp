// The frame figures file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "signdesk/frame/frame_stats.h"
#include "signdesk/link/tests/link_test_support.h"

namespace signdesk::frame {
namespace {

namespace testing = link::testing;

class FrameStats : public testing::ScratchFileTest {};

TEST_F(FrameStats, FrameFiguresAreWrittenWhole) {
    FrameStatsFile stats(path_);
    link::LinkCounters counters;
    counters.polls = 3;
    counters.repliesApplied = 2;
    // The first call writes whatever the time, so no wait is needed here; a second call straight
    // after it would write nothing.
    stats.update(153, 12, counters);
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "frames 153\ndrawn 12\npolls 3\nskipped 0\nexchanging 0\napplied 2\nignored 0\nnoclient 0\nfailures 0\n");
    // The rename takes the temporary name away; a file left under it would mean the figures were
    // not moved into place.
    EXPECT_FALSE(std::filesystem::exists(path_ + ".new"));
}

}  // namespace
}  // namespace signdesk::frame
