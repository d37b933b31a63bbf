/*
 * Reads settings files and checks the values, the defaults used for missing keys, and the window
 * size worked out from them. Numbers are taken from text that may be malformed, so the cases
 * include words, negative values, trailing letters and values too large for an int.
 */
#include <gtest/gtest.h>

#include <string>

#include "signdesk/paths.h"
#include "signdesk/settings.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

// Reading a missing file still gives a full set of settings. Texts become "Error", which counts as
// 0 as a number, but the program id and the port have usable defaults of their own.
TEST(SigndeskSettings, DefaultsWhenTheFileIsMissing) {
    test::ScratchDir dir;
    const Settings s = readSettings(dir.file("SysCfg.ini"));
    EXPECT_EQ(s.width_text, "Error");
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
    EXPECT_EQ(s.program_id, "1");
    EXPECT_EQ(s.remote_ip, "Error");
    EXPECT_EQ(s.remote_port, 8005);
    EXPECT_EQ(s.sync_enabled, 0);  // "Error" counts as 0: no link
}

TEST(SigndeskSettings, ValuesAndTheWindowWidth) {
    // From 512 on, the window is twice the sign width plus 300, so 600px, read as 600, gives 1500.
    // Smaller values, including unreadable and negative ones, give a fixed 2900. The huge value is
    // held 16 below the largest int, so the outer width, 16 more, still fits.
    const struct {
        const char* width;
        int windowWidth;
    } cases[] = {{"511", 2900}, {"512", 1324}, {"1000", 2300}, {"abc", 2900}, {"600px", 1500}, {"-700", 2900},
                 {"99999999999", 2147483647 - 16}};
    for (const auto& c : cases) {
        test::ScratchDir dir;
        const std::string file = dir.file("SysCfg.ini");
        // The blanks around the HEIGHT value must not matter: 48 is expected below.
        test::writeFile(file, test::settingsText(std::string("WIDTH=") + c.width + "\nHEIGHT = 48 \nPROGRAMID=3\n",
                                           "[RemotIP]\nRemotIP=192.168.1.9\n[RemotPort]\nRemotPort=9000\n"
                                           "[NetSyc]\nSyc_Enable=1\n"));
        const Settings s = readSettings(file);
        const WindowGeometry g = windowGeometry(s);
        EXPECT_EQ(g.width, c.windowWidth) << c.width;
        EXPECT_EQ(g.height, 1790);
        EXPECT_EQ(g.outer_width, g.width + 16);
        EXPECT_EQ(g.outer_height, 1830);
        EXPECT_EQ(g.origin_x, -257);
        EXPECT_EQ(g.origin_y, -113);
        EXPECT_EQ(s.height, 48);
        EXPECT_EQ(s.program_id, "3");
        EXPECT_EQ(s.remote_ip, "192.168.1.9");
        EXPECT_EQ(s.remote_port, 9000);
        EXPECT_EQ(s.sync_enabled, 1);
    }
}

// A missing section and a section without the key must both act like a written 0.
TEST(SigndeskSettings, LinkDisabledByZeroOrAbsence) {
    for (const std::string& netsyc : {std::string("[NetSyc]\nSyc_Enable=0\n"), std::string(""),
                                      std::string("[NetSyc]\nOther=1\n")}) {
        test::ScratchDir dir;
        test::writeFile(dir.file("SysCfg.ini"), test::settingsText("WIDTH=64\n", netsyc));
        EXPECT_EQ(readSettings(dir.file("SysCfg.ini")).sync_enabled, 0) << netsyc;
    }
}

// In the second check the directory and folder names take 57 characters, so the 299 limit falls
// inside the id and keeps 242 of its digits. The file name at the end is lost.
TEST(SigndeskSettings, LongValuesAreCutTo259Characters) {
    test::ScratchDir dir;
    test::writeFile(dir.file("SysCfg.ini"), test::settingsText("PROGRAMID=" + std::string(400, '7') + "\n"));
    const Settings s = readSettings(dir.file("SysCfg.ini"));
    EXPECT_EQ(s.program_id.size(), 259u);
    // ... and the layout path formed from it stops at 299 characters.
    EXPECT_EQ(layoutFilePath("/opt/" + std::string(40, 'd') + "/", s.program_id).size(), 299u);
}

}  // namespace
}  // namespace signdesk
