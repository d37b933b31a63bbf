// The frame rate from the settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "signdesk/frame/frame_rate_setting.h"
#include "signdesk/link/tests/link_test_support.h"

namespace signdesk::frame {
namespace {

namespace testing = link::testing;

class FrameRateSetting : public testing::ScratchFileTest {};

TEST_F(FrameRateSetting, MissingOrNotANumberMeans60AndAbove1000Means1000) {
    struct Case {
        const char* content;
        int framesPerSecond;
    };
    // 5000 fits an int and is cut to 1000, while 99999999999 overflows and reaches 1000 through
    // the out-of-range branch. 24fps parses as 24 but leaves text over, so it counts as no number.
    for (const Case& c : {Case{"", 60}, Case{"[FRAME]\nFPS=30\n", 30}, Case{"[frame]\nfps = 45 \n", 45},
                          Case{"[FRAME]\nFPS=0\n", 0}, Case{"[FRAME]\nFPS=-5\n", 60}, Case{"[FRAME]\nFPS=fast\n", 60},
                          Case{"[FRAME]\nFPS=24fps\n", 60}, Case{"[FRAME]\nFPS=5000\n", 1000},
                          Case{"[FRAME]\nFPS=99999999999\n", 1000}}) {
        SCOPED_TRACE(c.content);
        // The unnamed stream closes at the end of this statement, so the content is in the file
        // before the setting is read.
        std::ofstream(path_) << c.content;
        EXPECT_EQ(framesPerSecondSetting(path_), c.framesPerSecond);
    }
    EXPECT_EQ(framesPerSecondSetting(path_ + ".missing"), 60);
}

}  // namespace
}  // namespace signdesk::frame
