// The exact bytes every command puts on the wire, as the card receives them.
#include <cerrno>
#include <cstring>

#include "cardkit/tests/peer_fixture.h"

namespace cardkit::testing {
namespace {

using Strings = std::vector<std::string>;
using CardkitWire = PeerTest;

// A last command that is sent without waiting, so that the card's log shows
// that nothing else came before it.
constexpr char kMarker[] = "file cmd 1 3 \nend";
void sendMarker(int32_t handle) { ASSERT_EQ(CARD_Set_Info_Cmd(handle, 1, "end", 3), 0); }

TEST_F(CardkitWire, TextFormWithAndWithoutFollowUp) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    const SDK_AREA area = makeArea(0x30, 16, 0, 16, 2);
    EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0xA5A5, area, "ABC"), 0);
    EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0x1FF, area, "ABC"), 0);
    sendMarker(handle);
    // Two requests, then a send of the follow-up: exactly these bytes.
    const std::string expected = joined({"file 16t 3 0 16 2 \nABC", "file 16t 3 0 16 2 \nABC",
                                         "file cmd -1 22 \nfile 16t 3 0 16 2 \nABC", kMarker});
    EXPECT_EQ(card.waitForBytes(expected.size()), expected);
    EXPECT_EQ(card.receivedCommands().at(0), "file 16t 3 0 16 2 \nABC");
}

TEST_F(CardkitWire, ZimuFormDeletesTheAreaFirstAndFollowsUpTheZimuCommand) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    SDK_AREA area = makeArea(0x31, 24, 1, 2, 7);
    area.area = 5;
    area.zimuA = 3;
    area.zimuB = 4;
    area.zimuC = 6;
    EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0x80, area, "\xD6\xD0"), 0);
    const std::string zimu = "file Zimu 5 49 1 2 3 4 6 24 7 \n\xD6\xD0";
    EXPECT_EQ(card.waitForCommands(3),
              (Strings{"file DTZM 5 \n", zimu, "file cmd -128 " + std::to_string(zimu.size()) + " \n" + zimu}));
}

TEST_F(CardkitWire, DeleteAreaLedLinesRawTextAndSetInfo) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    const SDK_AREA area = makeArea(0x31, 16, 10, 20, 65535);
    EXPECT_EQ(SCREEN_DelDynamicArea(handle, 0x105), 0);
    EXPECT_EQ(SCREEN_SendDynamicArea_2nd(handle, area, 24), 0);
    EXPECT_EQ(SCREEN_SendDynamicArea_2nd(handle, area, 16), 0);
    EXPECT_EQ(SCREEN_SendDynamicCmd(handle, 7, 8, "led dtm data 1 5\n\xC4\xE3"), 0);
    EXPECT_EQ(CARD_Set_Info_Cmd(handle, 200, "hello", 5), 0);
    EXPECT_EQ(CARD_Set_Info_Cmd(handle, 0x17F, "hi", 99), 0) << "the length is written as given";
    const std::string expected = joined({"file DTZM 5 \n", "led 32t 49 10 20 65535\n", "led t 49 10 20 65535\n",
                                         "led dtm data 1 5\n\xC4\xE3", "file cmd -56 5 \nhello", "file cmd 127 99 \nhi"});
    EXPECT_EQ(card.waitForBytes(expected.size()), expected);
    // The requests each wait for the card, so they arrive as exchanges of their own.
    EXPECT_EQ(card.receivedCommands().at(1), "led 32t 49 10 20 65535\n");
}

TEST_F(CardkitWire, HeartbeatReplyOf300BytesIsReturnedWhole) {
    const std::string script = scriptOfReplyLength(300);
    CardsimProcess card({.script = script});
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    const std::string expected = "\n" + script;
    ASSERT_EQ(expected.size(), 300u);

    // As the screen tool polls: a large reply area, the reply ends at the time-out.
    std::vector<char> reply(51200, '\0');
    int32_t size = 40960;
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply.data(), &size), 0);
    ASSERT_EQ(size, 300);
    EXPECT_EQ(std::string(reply.data(), 300), expected);
    EXPECT_EQ(reply[300], '\0');

    // A reply area of exactly the reply's size.
    size = 300;
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply.data(), &size), 0);
    EXPECT_EQ(size, 300);
    EXPECT_EQ(card.waitForCommands(2), (Strings{kHeartbeat, kHeartbeat}));
}

TEST_F(CardkitWire, CardThatHangsUpFailsTheHeartbeat) {
    CardsimProcess card({.arguments = {"--fault", "close"}});
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    char reply[64];
    int32_t size = sizeof reply;
    EXPECT_NE(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply, &size), 0)
        << "the screen tool sees the lost link and reconnects";
    // Writing to the closed connection again fails too, without a signal
    // ending the caller's process.
    size = sizeof reply;
    EXPECT_NE(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply, &size), 0);
    EXPECT_EQ(SCREEN_SendDynamicCmd(handle, 0, 0, "after"), 0) << "failures of plain commands are not reported";
}

// Each byte 0.9 s after the one before, never the 1 s of silence that ends
// a reply: the exchange is cut off 10 s after it began and fails, so the
// screen tool counts a failed poll and reconnects instead of waiting for the
// whole reply (here 27 s; at 40,960 bytes about ten hours).
TEST_F(CardkitWire, ATricklingCardFailsTheExchange) {
    const std::string script = scriptOfReplyLength(30);
    CardsimProcess card({.arguments = {"--fault", "trickle", "--slow-ms", "900"}, .script = script});
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    std::vector<char> reply(40960, '\0');
    int32_t size = 40960;
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply.data(), &size), ETIMEDOUT);
    EXPECT_EQ(size, 40960) << "the count is not written";
}

TEST_F(CardkitWire, SilentCardGivesAnEmptyReplyAfterTheTimeOut) {
    CardsimProcess card({.arguments = {"--fault", "silent"}});
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    char reply[64];
    int32_t size = sizeof reply;
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply, &size), 0);
    EXPECT_EQ(size, 0);
}

}  // namespace
}  // namespace cardkit::testing
