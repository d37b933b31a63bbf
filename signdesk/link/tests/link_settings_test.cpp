// The link's settings: the frame rate and the card's address from the settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "signdesk/link/tests/link_test_support.h"
#include "signdesk/link/link_settings.h"

namespace signdesk::link {
namespace {

class LinkSettingsTest : public testing::ScratchFileTest {};

TEST_F(LinkSettingsTest, FrameRateSetting) {
    struct Case {
        const char* content;
        int framesPerSecond;
    };
    // Zero is kept, as it means no pacing, while negative or partly numeric text falls back to 60.
    // Both 5000 and the eleven-digit number, which overflows int, end at the limit of 1000.
    for (const Case& c : {Case{"", 60}, Case{"[FRAME]\nFPS=30\n", 30}, Case{"[frame]\nfps = 45 \n", 45},
                          Case{"[FRAME]\nFPS=0\n", 0}, Case{"[FRAME]\nFPS=-5\n", 60}, Case{"[FRAME]\nFPS=fast\n", 60},
                          Case{"[FRAME]\nFPS=24fps\n", 60}, Case{"[FRAME]\nFPS=5000\n", 1000},
                          Case{"[FRAME]\nFPS=99999999999\n", 1000}}) {
        SCOPED_TRACE(c.content);
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before it is read; opening it again drops the text of the case before.
        std::ofstream(path_) << c.content;
        EXPECT_EQ(framesPerSecondSetting(path_), c.framesPerSecond);
    }
    // A file that does not exist gives the default, like an empty one.
    EXPECT_EQ(framesPerSecondSetting(path_ + ".missing"), 60);
}

TEST_F(LinkSettingsTest, LinkSettingsFromTheCoreSettings) {
    std::ofstream(path_) << "[RemotIP]\nRemotIP=10.1.2.3\n[RemotPort]\nRemotPort=6001\n[NetSyc]\nSyc_Enable=1\n";
    const LinkSettings enabled = linkSettings(readSettings(path_));
    EXPECT_TRUE(enabled.enabled);
    EXPECT_EQ(enabled.address, "10.1.2.3");
    EXPECT_EQ(enabled.port, 6001);
    // This replaces the whole file, and a value that is not a number leaves the link disabled.
    std::ofstream(path_) << "[NetSyc]\nSyc_Enable=Error\n";
    EXPECT_FALSE(linkSettings(readSettings(path_)).enabled);
}

}  // namespace
}  // namespace signdesk::link
