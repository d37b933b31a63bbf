#include "tools/cardctl/src/invocation.h"

#include <gtest/gtest.h>

#include <vector>

namespace cardctl {
namespace {

// Takes the list by value so that the program name can be put in front as argv[0]. No null pointer
// follows the last word, so the parser has to stop at argc.
bool parse(std::vector<const char*> arguments, Invocation& invocation, std::string& error) {
    arguments.insert(arguments.begin(), "cardctl");
    return parseInvocation(static_cast<int>(arguments.size()), arguments.data(), invocation, error);
}

TEST(CardctlInvocation, AreaOptionsFillTheAreaRecord) {
    Invocation invocation;
    std::string error;
    // Mixes the two ways to give a value, --x=10 and --y 20, and decimal with hex numbers. The
    // values differ from field to field, so a swap of two fields, such as the three zimu numbers,
    // would show. The data id 65535 and the zimu value 255 are large edge values.
    ASSERT_TRUE(parse({"10.0.0.7:5005", "area", "--mode", "0x31", "--x=10", "--y", "20", "--font", "24", "--data-id",
                       "65535", "--area", "5", "--zimu", "3,4,255", "--follow-up", "0x1FF", "Hi\\n"},
                      invocation, error))
        << error;
    EXPECT_EQ(invocation.address, "10.0.0.7");
    EXPECT_EQ(invocation.port, 5005);
    EXPECT_EQ(invocation.command, Command::Area);
    EXPECT_EQ(invocation.area.mode, 0x31);
    EXPECT_EQ(invocation.area.x, 10);
    EXPECT_EQ(invocation.area.y, 20);
    EXPECT_EQ(invocation.area.fontSize, 24);
    EXPECT_EQ(invocation.area.dataId, 65535);
    EXPECT_EQ(invocation.area.area, 5);
    EXPECT_EQ(invocation.area.zimuA, 3);
    EXPECT_EQ(invocation.area.zimuB, 4);
    EXPECT_EQ(invocation.area.zimuC, 255);
    EXPECT_EQ(invocation.followUp, 0x1FF);
    // The typed backslash and n have become one line feed.
    EXPECT_EQ(invocation.text, "Hi\n");
}

TEST(CardctlInvocation, DefaultsOfEachCommand) {
    // One record serves all the parses below, so every check must read a field that the latest
    // command line sets or leaves at its default.
    Invocation invocation;
    std::string error;
    ASSERT_TRUE(parse({"127.0.0.1:1", "heartbeat"}, invocation, error)) << error;
    EXPECT_EQ(invocation.text, "Heart Pack \n");
    EXPECT_EQ(invocation.capacity, 40960);
    ASSERT_TRUE(parse({"127.0.0.1:1", "area", "x"}, invocation, error)) << error;
    EXPECT_EQ(invocation.followUp, SDK_NO_FOLLOW_UP);
    EXPECT_EQ(invocation.area.fontSize, 16);
    ASSERT_TRUE(parse({"127.0.0.1:1", "set", "200", "\xE4\xBD\xA0!"}, invocation, error)) << error;
    EXPECT_EQ(invocation.number, 200);
    // The character takes three bytes in UTF-8 but two in GBK, and the exclamation mark adds one.
    // A length taken before the conversion would be 4.
    EXPECT_EQ(invocation.length, 3) << "the length of the GBK bytes";
    // Here -4 is the value of --length and -1 is the NUMBER argument, so neither is taken for an
    // option. The text C4 E3 is not valid UTF-8 and passes because of --gbk.
    ASSERT_TRUE(parse({"--gbk", "127.0.0.1:1", "set", "--length", "-4", "-1", "\xC4\xE3"}, invocation, error)) << error;
    EXPECT_EQ(invocation.length, -4);
    EXPECT_EQ(invocation.number, -1);
}

TEST(CardctlInvocation, WordsThatLookLikeOptions) {
    struct Case {
        std::vector<const char*> arguments;
        const char* text;
    };
    // Negative numbers are arguments; other texts with a leading '-' follow
    // "--"; options may come anywhere, abbreviated or with '='.
    const Case cases[] = {
        {{"127.0.0.1:1", "raw", "-12.5"}, "-12.5"},
        {{"127.0.0.1:1", "area", "--font", "24", "-3"}, "-3"},
        {{"127.0.0.1:1", "raw", "--", "-abc"}, "-abc"},
        {{"--literal", "127.0.0.1:1", "--", "raw", "--gbk"}, "--gbk"},
        {{"127.0.0.1:1", "area", "--fon=32", "x"}, "x"},
    };
    for (const Case& c : cases) {
        Invocation invocation;
        std::string error;
        ASSERT_TRUE(parse(c.arguments, invocation, error)) << error;
        EXPECT_EQ(invocation.text, c.text);
    }
    // Kept out of the table because it checks numbers instead of the text. The value after a
    // shortened option may be negative too.
    Invocation abbreviated;
    std::string error;
    ASSERT_TRUE(parse({"127.0.0.1:1", "set", "--len", "-9", "-2", "t"}, abbreviated, error)) << error;
    EXPECT_EQ(abbreviated.length, -9);
    EXPECT_EQ(abbreviated.number, -2);
    // With --version the missing command is not an error.
    Invocation version;
    ASSERT_TRUE(parse({"127.0.0.1:1", "--version"}, version, error)) << error;
    EXPECT_TRUE(version.version);
}

TEST(CardctlInvocation, BadCommandLinesAreExplained) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{}, "the card's ADDRESS:PORT is missing"},
        {{"127.0.0.1"}, "\"127.0.0.1\" is not ADDRESS:PORT"},
        {{"127.0.0.1:0", "heartbeat"}, "\"0\" is not a port (1 to 65535) (the card is ADDRESS:PORT"},
        {{"127.0.0.1:70000", "heartbeat"}, "\"70000\" is not a port (1 to 65535)"},
        {{"card.local:5005", "heartbeat"}, "\"card.local\" is not a dotted IPv4 address"},
        {{"127.0.0.1:5005"}, "the command is missing"},
        {{"127.0.0.1:5005", "reboot"}, "unknown command \"reboot\""},
        {{"127.0.0.1:5005", "raw"}, "raw takes TEXT"},
        {{"127.0.0.1:5005", "heartbeat", "extra"}, "heartbeat takes no arguments"},
        {{"127.0.0.1:5005", "set", "1"}, "set takes NUMBER TEXT"},
        {{"127.0.0.1:5005", "area", "--x", "70000", "t"}, "--x: \"70000\" is not a number from 0 to 65535"},
        {{"127.0.0.1:5005", "area", "--mode", "abc", "t"}, "--mode: \"abc\" is not a number from 0 to 255"},
        {{"127.0.0.1:5005", "area", "--zimu", "1,2", "t"}, "--zimu: \"1,2\" is not A,B,C"},
        {{"127.0.0.1:5005", "raw", "--x", "1", "t"}, "--x does not apply to raw"},
        {{"127.0.0.1:5005", "heartbeat", "--capacity", "0"}, "--capacity: \"0\" is not a number from 1"},
        {{"127.0.0.1:5005", "delete", "256"}, "delete: \"256\" is not an area number from 0 to 255"},
        {{"127.0.0.1:5005", "raw", "a\\x00b"}, "the text holds a NUL byte"},
        {{"127.0.0.1:5005", "raw", "--loud", "t"}, "unrecognized option '--loud'"},
        {{"127.0.0.1:5005", "raw", "--x"}, "option '--x' requires an argument"},
        {{"127.0.0.1:5005", "raw", "-q", "t"}, "invalid option -- 'q'"},
        {{"127.0.0.1:5005", "raw", "-abc"}, "invalid option -- 'a'"},
    };
    for (const Case& c : cases) {
        Invocation invocation;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, invocation, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace cardctl
