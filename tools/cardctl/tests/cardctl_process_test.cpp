// cardctl as a program against cardsim.
#include <gtest/gtest.h>

#include "tools/cardsim/testing/cardsim_process.h"

namespace cardctl {
namespace {

using cardsim::testing::CardsimProcess;
using cardsim::testing::ProgramResult;
using cardsim::testing::runProgram;
using cardsim::testing::siblingProgram;

// The simulator picks its port at run time, so the address is built from the running process.
std::string cardOf(const CardsimProcess& card) { return "127.0.0.1:" + std::to_string(card.port()); }

// Starts a fresh process for each call, so any state that lasts between two calls is held by the
// simulator.
ProgramResult cardctl(std::vector<std::string> arguments) { return runProgram(siblingProgram("cardctl"), arguments); }

TEST(CardctlProgram, HeartbeatPrintsTheReply) {
    CardsimProcess card({.script = "led dtm data 1 \xC4\xE3 {counter}\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    // The reply is exactly 21 bytes: a leading line feed, 19 bytes of text in which the GBK
    // character takes two, and the closing line feed. The capacity leaves no room to spare.
    ProgramResult result = cardctl({cardOf(card), "heartbeat", "--capacity", "21"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "\nled dtm data 1 \xE4\xBD\xA0 1\n") << "GBK shown as UTF-8";
    // The counter has moved on to 2 although this is a new connection. Escaping works on the
    // card's own bytes, so C4 E3 appears as hex, and the last line feed is the one cardctl adds.
    result = cardctl({"--escape", "--gbk", cardOf(card), "heartbeat", "--capacity", "21"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "\\nled dtm data 1 \\xC4\\xE3 2\\n\n");
}

TEST(CardctlProgram, CommandsReachTheCardAsTyped) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const std::vector<std::vector<std::string>> runs = {
        {"raw", "led dtm data 1 \xE4\xBD\xA0\\n"},
        {"area", "--mode", "0x30", "--y", "16", "--data-id", "2", "--follow-up", "0x1FF", "ABC"},
        {"delete", "5"},
        {"set", "200", "hello"},
    };
    // Copied on purpose, because the card's address is inserted in front of each argument list.
    for (auto arguments : runs) {
        arguments.insert(arguments.begin(), cardOf(card));
        const ProgramResult result = cardctl(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments[1] << ": " << result.err;
    }
    // The runs arrive as one stream in the order above, with nothing between them. The follow-up
    // 0x1FF is written as -1, its low byte FF read as signed, and 200 becomes -56 in the same way.
    // The 22 counts the area text that is sent again: 19 bytes up to the line feed and 3 for ABC.
    const std::string expected = std::string("led dtm data 1 \xC4\xE3\n") + "file 16t 3 0 16 2 \nABC" +
                                 "file cmd -1 22 \nfile 16t 3 0 16 2 \nABC" + "file DTZM 5 \n" +
                                 "file cmd -56 5 \nhello";
    EXPECT_EQ(card.waitForBytes(expected.size()), expected);
}

TEST(CardctlProgram, FailuresAreExplainedWithANonZeroExit) {
    const uint16_t nobody = cardsim::testing::unusedPort();
    ProgramResult result = cardctl({"127.0.0.1:" + std::to_string(nobody), "heartbeat"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot connect to 127.0.0.1:" + std::to_string(nobody) + ": connection refused"),
              std::string::npos)
        << result.err;

    {
        CardsimProcess card({.arguments = {"--fault", "close"}});
        ASSERT_TRUE(card.running()) << card.startError();
        result = cardctl({cardOf(card), "heartbeat"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("the heartbeat failed: "), std::string::npos) << result.err;
    }
    {
        CardsimProcess card({.arguments = {"--fault", "silent"}});
        ASSERT_TRUE(card.running()) << card.startError();
        result = cardctl({cardOf(card), "heartbeat"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("the card sent no reply within 1 s"), std::string::npos) << result.err;
        result = cardctl({cardOf(card), "raw", std::string(260, 'x')});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("too long for the card"), std::string::npos) << result.err;
    }

    result = cardctl({"127.0.0.1:5005", "reboot"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "cardctl: unknown command \"reboot\"\nTry 'cardctl --help' for more information.\n");
    result = cardctl({"127.0.0.1:5005", "heartbeat", "--bogus"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "cardctl: unrecognized option '--bogus'\nTry 'cardctl --help' for more information.\n");
    result = cardctl({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("Usage: cardctl"), std::string::npos);
    result = cardctl({"heartbeat", "--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "cardctl (signworks) " SIGNWORKS_VERSION "\n");
}

}  // namespace
}  // namespace cardctl
