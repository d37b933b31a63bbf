// Run-time control of cardsim: control file, signals, script reload, stop,
// and its command line.
#include <gtest/gtest.h>
#include <signal.h>

#include "tools/cardsim/testing/cardsim_process.h"
#include "tools/cardsim/testing/raw_client.h"

namespace cardsim::testing {
namespace {

// The command that draws a reply. In normal mode the script's text comes back with a newline in
// front of it.
constexpr std::string_view kHeartbeat = "Heart Pack \n";

// One client stays connected through all the changes, so each answer shows that a new mode reaches
// a connection already open. Each step waits for the log line before it sends, because the process
// notices the file in its own time and an early heartbeat could still meet the old mode.
TEST(CardsimControl, ControlFileSwitchesFaultsWhileClientsStayConnected) {
    CardsimProcess card({.script = "alive\n", .control = "normal\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(300), "\nalive\n");

    ASSERT_TRUE(writeFile(card.controlPath(), "# quiet please\nsilent\n"));
    ASSERT_TRUE(card.waitForLog("fault mode silent (control file)"));
    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(400), "");

    // This time the file has no final newline, which must make no difference.
    ASSERT_TRUE(writeFile(card.controlPath(), "normal"));
    ASSERT_TRUE(card.waitForLog("fault mode normal (control file)"));
    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(300), "\nalive\n");

    ASSERT_TRUE(writeFile(card.controlPath(), "loud"));
    ASSERT_TRUE(card.waitForLog("unknown mode \"loud\""));
    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(300), "\nalive\n") << "a bad control file leaves the mode as it was";

    ASSERT_TRUE(writeFile(card.controlPath(), "close"));
    ASSERT_TRUE(card.waitForLog("fault mode close (control file)"));
    ASSERT_TRUE(client.send(kHeartbeat));
    // In close mode the heartbeat brings the end of the stream and no reply. The 2000 ms are only
    // an upper limit, as read() returns as soon as the peer closes.
    EXPECT_EQ(client.read(2000), "");
    EXPECT_TRUE(client.closedByPeer());
}

// SIGUSR1 steps from normal to slow and on to silent, and SIGUSR2 goes straight back to normal.
// Each signal waits for the log line of the one before, since two pending signals of the same kind
// merge into one.
TEST(CardsimControl, SignalsCycleTheFaultModeAndReturnToNormal) {
    CardsimProcess card({.script = "x\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    card.sendSignal(SIGUSR1);
    ASSERT_TRUE(card.waitForLog("fault mode slow (500 ms) (SIGUSR1)"));
    card.sendSignal(SIGUSR1);
    ASSERT_TRUE(card.waitForLog("fault mode silent (SIGUSR1)"));
    // This client connects after the switch and still meets silence, so the mode belongs to the
    // process and not to a connection.
    RawClient client(card.port());
    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(400), "");
    card.sendSignal(SIGUSR2);
    ASSERT_TRUE(card.waitForLog("fault mode normal (SIGUSR2)"));
    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(300), "\nx\n");
}

TEST(CardsimControl, ScriptIsReloadedWhenItChangesAndABadOneIsRefused) {
    CardsimProcess card({.script = "first\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    ASSERT_TRUE(writeFile(card.scriptPath(), "second {counter}\n"));
    ASSERT_TRUE(card.waitForLog("reloaded"));
    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(300), "\nsecond 1\n");

    // The first line is valid, but the broken second one rejects the script as a whole. The next
    // reply is "second 2", which shows that both the earlier script and its running counter were
    // kept.
    ASSERT_TRUE(writeFile(card.scriptPath(), "ok\n{broken\n"));
    ASSERT_TRUE(card.waitForLog("not loaded: line 2: placeholder without its closing '}'; the previous one stays"));
    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(300), "\nsecond 2\n");
}

TEST(CardsimControl, StopsCleanlyOnSigintAndSigtermWithClientsConnected) {
    for (int signal : {SIGINT, SIGTERM}) {
        CardsimProcess card;
        ASSERT_TRUE(card.running()) << card.startError();
        RawClient idle(card.port());
        RawClient halfway(card.port());
        ASSERT_TRUE(halfway.send("file 16t"));  // an exchange still open
        // connect() can succeed before the process has accepted the connection, so this wait makes
        // sure that both clients are known to it before the signal is sent.
        ASSERT_TRUE(card.waitForLog("text client 2 connected"));
        EXPECT_EQ(card.stop(signal), 0);
        // The log can still be read after the exit, because its directory lasts as long as card
        // does.
        EXPECT_NE(card.logText().find(signal == SIGINT ? "cardsim stopped (SIGINT)" : "cardsim stopped (SIGTERM)"),
                  std::string::npos);
        EXPECT_EQ(idle.read(1000), "");
        EXPECT_TRUE(idle.closedByPeer());
    }
}

TEST(CardsimControl, CommandLineErrorsAreReportedWithAnExitCode) {
    const std::string cardsim = siblingProgram("cardsim");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
        bool commandLine;  // a bad command line: the pointer to --help follows
    };
    CardsimProcess busy;
    ASSERT_TRUE(busy.running()) << busy.startError();
    const std::string missing = busy.directory() + "/missing";
    ASSERT_TRUE(writeFile(busy.directory() + "/bad", "{wander:1}\n"));
    const std::vector<Case> cases = {
        {{"--fault", "loud"}, 2, "cardsim: --fault: \"loud\" is not a fault mode", true},
        {{"--listen", "localhost:1"}, 2, "cardsim: --listen: \"localhost\" is not a dotted IPv4 address", true},
        {{"--listen", "1.2.3"}, 2, "cardsim: --listen: ", true},
        {{"--listen", "127.0.0.1:" + std::to_string(busy.port())}, 1, "cannot listen on 127.0.0.1:", false},
        {{"--script", missing}, 1, "cannot read the script", false},
        {{"--script", busy.directory() + "/bad"}, 2, "line 1: {wander:MIN:MAX:STEP}", false},
        {{"--listen", "127.0.0.1:0", "--control", busy.directory() + "/bad"}, 2, "unknown mode \"{wander:1}\"", false},
    };
    for (const Case& c : cases) {
        const ProgramResult result = runProgram(cardsim, c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back();
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.ends_with("\nTry 'cardsim --help' for more information.\n"), c.commandLine) << result.err;
    }
    const ProgramResult help = runProgram(cardsim, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: cardsim"), std::string::npos);
}

}  // namespace
}  // namespace cardsim::testing
