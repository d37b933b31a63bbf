// The text side of cardsim, driven over real sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "tools/cardsim/testing/cardsim_process.h"
#include "tools/cardsim/testing/raw_client.h"

namespace cardsim::testing {
namespace {

// Drives the text protocol end to end: a client sends bytes, the scripted reply is read back, and
// the log or the list of received commands shows how the server split and answered them. Each test
// has its own process, so counters and client numbers start at 1. Short reads that expect nothing
// also serve as pauses that let a command end.
constexpr std::string_view kHeartbeat = "Heart Pack \n";

TEST(CardsimTextSide, AnswersHeartbeatsFromTheScriptAndLogsEveryExchange) {
    CardsimProcess card({.script = "led dtm data 1 {counter}\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    ASSERT_TRUE(client.connected());

    ASSERT_TRUE(client.send(kHeartbeat));
    EXPECT_EQ(client.read(300), "\nled dtm data 1 1\n");
    // The last two bytes are not ASCII: they must arrive unchanged in receivedCommands but escaped
    // in the log. The command is 24 bytes long, 19 up to and including the line feed and 5 after
    // it.
    ASSERT_TRUE(client.send("file 16t 3 0 16 2 \nABC\xC4\xE3"));
    EXPECT_EQ(client.read(300), "") << "commands other than the heartbeat get no answer";
    ASSERT_TRUE(client.send(kHeartbeat));
    // The counter reads 2, not 3: the file command in between got no answer and did not advance
    // it.
    EXPECT_EQ(client.read(300), "\nled dtm data 1 2\n");

    // This is the last exchange, so once its line is there the log text taken next also holds the
    // earlier ones.
    ASSERT_TRUE(card.waitForLog("recv 12 \"Heart Pack \\n\" -> reply 18 \"\\nled dtm data 1 2\\n\""));
    const std::string log = card.logText();
    EXPECT_NE(log.find("text client 1 connected from 127.0.0.1:"), std::string::npos);
    EXPECT_NE(log.find("text client 1 recv 24 \"file 16t 3 0 16 2 \\nABC\\xC4\\xE3\" -> no reply"), std::string::npos)
        << log;
    EXPECT_EQ(card.receivedCommands(),
              (std::vector<std::string>{std::string(kHeartbeat), "file 16t 3 0 16 2 \nABC\xC4\xE3",
                                        std::string(kHeartbeat)}));
}

TEST(CardsimTextSide, ACommandArrivingInPiecesIsOneExchange) {
    // The gap of 200 ms is ten times the 20 ms pause between pieces, which leaves room for a slow
    // machine before a piece would count as a new command.
    CardsimProcess card({.arguments = {"--gap-ms", "200"}, .script = "ok\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    ASSERT_TRUE(client.send("file Zi"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(client.send("mu 5 49 \nX"));
    // Besides proving that there is no reply, this wait outlasts the 200 ms gap, so "Heart "
    // starts a new command instead of joining the file command.
    EXPECT_EQ(client.read(500), "");
    ASSERT_TRUE(client.send("Heart "));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(client.send("Pack \n"));
    EXPECT_EQ(client.read(500), "\nok\n");
    EXPECT_EQ(card.waitForCommands(2), (std::vector<std::string>{"file Zimu 5 49 \nX", std::string(kHeartbeat)}));
}

TEST(CardsimTextSide, ServesManyClientsAtOnce) {
    constexpr int kClients = 16;
    CardsimProcess card({.script = "led dtm data 1 {client}\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(card.port()));
        ASSERT_TRUE(clients.back()->connected());
    }
    // Every client asks before any reads: they are all served side by side.
    for (auto& client : clients) ASSERT_TRUE(client->send(kHeartbeat));
    // A set, because the server's numbering need not follow the order of this vector. Sixteen
    // different replies prove that no number was given twice.
    std::set<std::string> replies;
    for (auto& client : clients) {
        // Replies to clients 1 to 9 have 18 bytes, those to 10 to 16 have 19. The second, short
        // read collects the line feed that the first may leave behind.
        std::string reply = client->read(2000, 18);  // the shortest reply
        reply += client->read(50);
        replies.insert(reply);
    }
    EXPECT_EQ(replies.size(), static_cast<size_t>(kClients));
    for (int number = 1; number <= kClients; ++number)
        EXPECT_EQ(replies.count("\nled dtm data 1 " + std::to_string(number) + "\n"), 1u) << number;
}

TEST(CardsimTextSide, FaultFlagsChangeTheAnswer) {
    {
        CardsimProcess card({.arguments = {"--fault", "silent"}});
        ASSERT_TRUE(card.running()) << card.startError();
        RawClient client(card.port());
        ASSERT_TRUE(client.send(kHeartbeat));
        EXPECT_EQ(client.read(400), "");
        // An open connection is what tells this fault from "close", where the client reads nothing
        // either.
        EXPECT_FALSE(client.closedByPeer());
        EXPECT_TRUE(card.waitForLog("recv 12 \"Heart Pack \\n\" -> silent (fault: silent)"));
    }
    {
        CardsimProcess card({.arguments = {"--fault", "close"}});
        ASSERT_TRUE(card.running()) << card.startError();
        RawClient client(card.port());
        ASSERT_TRUE(client.send(kHeartbeat));
        EXPECT_EQ(client.read(2000), "");
        EXPECT_TRUE(client.closedByPeer());
        EXPECT_TRUE(card.waitForLog("-> closed the connection (fault: close)"));
    }
    {
        // These options use the --name=value form; the cases above pass name and value as separate
        // words.
        CardsimProcess card({.arguments = {"--fault=slow", "--slow-ms=400"}, .script = "late\n"});
        ASSERT_TRUE(card.running()) << card.startError();
        RawClient client(card.port());
        // Taken before the send, so the measured time covers the whole delay and cannot come out
        // shorter than it.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(client.send(kHeartbeat));
        EXPECT_EQ(client.read(3000, 6), "\nlate\n");
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
        EXPECT_TRUE(card.waitForLog("after 400 ms (fault: slow)"));
    }
}

TEST(CardsimTextSide, ANewcomerBeyondTheLimitTakesThePlaceOfTheClientSilentLongest) {
    CardsimProcess card({.arguments = {"--max-clients", "1"}, .script = "x\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient first(card.port());
    // Without this wait the second client might be accepted first and the numbers in the log would
    // be swapped.
    ASSERT_TRUE(card.waitForLog("text client 1 connected"));
    RawClient second(card.port());
    // The evicted client gets no text before the close, not even the script's reply.
    EXPECT_EQ(first.read(2000), "");
    EXPECT_TRUE(first.closedByPeer());
    EXPECT_TRUE(card.waitForLog("text client 1 closed: all 1 places taken and it was silent longest"));
    ASSERT_TRUE(second.send(kHeartbeat));
    EXPECT_EQ(second.read(300), "\nx\n");
}

}  // namespace
}  // namespace cardsim::testing
