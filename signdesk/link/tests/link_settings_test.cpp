// The link's settings: the card's address from the settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "signdesk/link/tests/link_test_support.h"
#include "signdesk/link/link_settings.h"

namespace signdesk::link {
namespace {

class LinkSettingsTest : public testing::ScratchFileTest {};

TEST_F(LinkSettingsTest, LinkSettingsFromTheCoreSettings) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // readSettings opens the file.
    std::ofstream(path_) << "[RemotIP]\nRemotIP=10.1.2.3\n[RemotPort]\nRemotPort=6001\n[NetSyc]\nSyc_Enable=1\n";
    const LinkSettings enabled = linkSettings(readSettings(path_));
    EXPECT_TRUE(enabled.enabled);
    EXPECT_EQ(enabled.address, "10.1.2.3");
    EXPECT_EQ(enabled.port, 6001);
    // Opening truncates the file, so the address and port are gone too; a word in place of the
    // number leaves the link off.
    std::ofstream(path_) << "[NetSyc]\nSyc_Enable=Error\n";
    EXPECT_FALSE(linkSettings(readSettings(path_)).enabled);
}

}  // namespace
}  // namespace signdesk::link
