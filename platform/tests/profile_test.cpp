/*
 * Checks how strings and integers are looked up in an INI-style file. Before each test the fixture
 * writes one settings file into a temporary directory of its own, and the tests query that file or
 * a path that does not exist. The string, integer and caller's-buffer forms of the lookup are
 * covered.
 */
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = directory_.file("SysCfg.ini");
        std::ofstream out(path_, std::ios::binary);
        // The text mixes CR LF and LF line ends, blanks around names and values, a section that
        // appears twice and a last line without an end, so one file serves all these cases.
        out << "; settings\r\n"
               "[LEDPARA]\r\n"
               "  WIDTH = 512 \r\n"
               "Height=64\r\n"
               "Name=  two words  \r\n"
               "Quoted=\"  kept  \"\r\n"
               "Empty=\r\n"
               "[ RemotIP ]\n"
               "IP=192.168.1.10\n"
               "WIDTH=7\n"
               "[NetSyc]\n"
               "Syc_Enable=abc\n"
               "Negative=-12x\n"
               "[LEDPARA]\n"
               "Later=1";  // no final line end
    }
    platform::testing::TempDir directory_{"profile-test"};
    std::string path_;
};

TEST_F(Profile, SectionAndKeyNamesIgnoreCaseAndValuesAreTrimmed) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // "Later" stands in the second [LEDPARA] block, so finding it shows that the search goes on
    // past the first. "Empty" is present without a value and gives "", not the default.
    const Case cases[] = {
        {"LEDPARA", "WIDTH", "512"},       {"ledpara", "width", "512"},
        {"LedPara", "HEIGHT", "64"},       {"LEDPARA", "Name", "two words"},
        {"LEDPARA", "Quoted", "  kept  "}, {"LEDPARA", "Empty", ""},
        {"remotip", "ip", "192.168.1.10"}, {"RemotIP", "WIDTH", "7"},
        {"LEDPARA", "Later", "1"},         {"LEDPARA", "Missing", "dflt"},
        {"NoSection", "WIDTH", "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::profileString(path_, c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
}

TEST_F(Profile, MissingFileGivesTheDefault) {
    EXPECT_EQ(platform::profileString("/nonexistent/SysCfg.ini", "LEDPARA", "WIDTH", "256"), "256");
    EXPECT_EQ(platform::profileInt("/nonexistent/SysCfg.ini", "LEDPARA", "WIDTH", 256), 256);
}

TEST_F(Profile, IntegersParseLeadingDigits) {
    EXPECT_EQ(platform::profileInt(path_, "LEDPARA", "WIDTH", 0), 512);
    // A key that is present but has no leading digits gives 0; the default 5 is for a missing key.
    EXPECT_EQ(platform::profileInt(path_, "NetSyc", "Syc_Enable", 5), 0);
    EXPECT_EQ(platform::profileInt(path_, "NetSyc", "Negative", 5), -12);
    EXPECT_EQ(platform::profileInt(path_, "NetSyc", "Missing", 5), 5);
}

TEST_F(Profile, BufferFormCutsTheValueAndTerminates) {
    char buffer[4];
    // Four bytes hold three characters and the terminator, so the address is cut to "192" and the
    // result 3 leaves the terminator out.
    EXPECT_EQ(platform::profileString(path_, "RemotIP", "IP", "", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "192");
    EXPECT_EQ(platform::profileString(path_, "LEDPARA", "Missing", "ab", buffer, sizeof buffer), 2u);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(platform::profileString(path_, "LEDPARA", "WIDTH", "", buffer, 0), 0u);
}

}  // namespace
