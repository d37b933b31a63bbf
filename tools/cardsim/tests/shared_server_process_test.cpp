// cardsim as a server many clients share: silent sockets, idle clients, a
// bounded log, and the program's command line, against a real process.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/cardsim/testing/cardsim_process.h"
#include "tools/cardsim/testing/raw_client.h"

namespace cardsim::testing {
namespace {

// Starts a fresh cardsim process for each sharing test and talks to it through raw sockets, then
// checks both sides: what the client reads and what the process logs. The program test runs the
// binary to its end and compares exit status and text. Expected log lines name clients by number,
// so the order of connecting matters.
constexpr std::string_view kHeartbeat = "Heart Pack \n";

TEST(CardsimSharing, SilentSocketsCannotLockOthersOut) {
    CardsimProcess card({.arguments = {"--max-clients", "4"}, .script = "led dtm data 1 7\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(std::make_unique<RawClient>(card.port()));
        ASSERT_TRUE(silent.back()->connected());
    }
    // A connect can succeed on the client's side before the server has accepted it. Waiting for
    // number 4 makes sure all four places are taken when the newcomer arrives.
    ASSERT_TRUE(card.waitForLog("text client 4 connected"));
    // Every place is held by a silent socket; the newcomer is still served.
    RawClient newcomer(card.port());
    ASSERT_TRUE(newcomer.connected());
    ASSERT_TRUE(newcomer.send(kHeartbeat));
    EXPECT_EQ(newcomer.read(2000, 18), "\nled dtm data 1 7\n");
    // None of the four has sent a byte, so the one that connected first, client 1, has been silent
    // longest.
    EXPECT_TRUE(card.waitForLog("text client 1 closed: all 4 places taken and it was silent longest"));
    silent.front()->read(2000);
    EXPECT_TRUE(silent.front()->closedByPeer());
}

TEST(CardsimSharing, AnIdleClientIsClosed) {
    CardsimProcess card({.arguments = {"--idle-timeout", "1"}});
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    ASSERT_TRUE(client.connected());
    client.read(10000);
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_TRUE(card.waitForLog("text client 1 closed: silent for 1 s"));
}

TEST(CardsimSharing, RandomInputDoesNotGrowTheLogBeyondItsSizeOrItsLimit) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(17);
    // 4 << 20 is 4,194,304 bytes, four times the 1 MB limit of the second round.
    std::string noise(4 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    for (const bool limited : {false, true}) {
        std::vector<std::string> arguments{"--gap-ms", "5"};
        if (limited) arguments.insert(arguments.end(), {"--log-limit-mb", "1"});
        CardsimProcess card({.arguments = arguments});
        ASSERT_TRUE(card.running()) << card.startError();
        {
            // The inner scope ends the client before the log is checked; the unlimited round waits
            // for the line about its disconnect.
            RawClient client(card.port());
            ASSERT_TRUE(client.connected());
            ASSERT_TRUE(client.send(noise));
        }
        if (limited) {
            EXPECT_TRUE(card.waitForLog("bytes reached; logging stops", 20000));
            EXPECT_LE(card.logText().size(), size_t{1} << 20);
        } else {
            ASSERT_TRUE(card.waitForLog("text client 1 disconnected", 20000));
            const std::string log = card.logText();
            // Escaped, every byte would take up to four: the log shows a part.
            EXPECT_LT(log.size(), noise.size());
            EXPECT_NE(log.find("(first 8192 bytes shown)"), std::string::npos);
        }
    }
}

TEST(CardsimProgram, HelpVersionAndUsageErrors) {
    const std::string cardsim = siblingProgram("cardsim");
    const auto help = runProgram(cardsim, {"--help"}, 10000);
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the help free to change.
    EXPECT_EQ(help.out.rfind("Usage: cardsim [OPTION]...", 0), 0u);
    const auto version = runProgram(cardsim, {"--version"}, 10000);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("cardsim (signworks) ") + SIGNWORKS_VERSION + "\n");
    const auto bad = runProgram(cardsim, {"--gap-ms", "0"}, 10000);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err, "cardsim: --gap-ms: \"0\" is not a number of milliseconds above 0\n"
                       "Try 'cardsim --help' for more information.\n");
}

}  // namespace
}  // namespace cardsim::testing
