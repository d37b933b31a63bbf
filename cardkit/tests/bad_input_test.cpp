// Arguments the library refuses, and limits it keeps.
#include <cstring>

#include "cardkit/tests/peer_fixture.h"

namespace cardkit::testing {
namespace {

using Strings = std::vector<std::string>;
using CardkitBadInput = PeerTest;

// The bytes that sendMarker() puts on the connection: number 1, the given length 3, then the text.
constexpr char kMarker[] = "file cmd 1 3 \nend";
// Sent after calls that must send nothing. The connection keeps the order of its bytes, so a
// marker arriving as the first command shows that nothing went out before it.
void sendMarker(int32_t handle) { ASSERT_EQ(CARD_Set_Info_Cmd(handle, 1, "end", 3), 0); }

TEST_F(CardkitBadInput, NullTextsAndPointersAreRefusedWithoutSending) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    // The low 4 bits of the mode choose the form: 0x30 gives the text form, 0x31 the zimu form, so
    // both paths meet the null text.
    const SDK_AREA textArea = makeArea(0x30, 16, 0, 0, 1);
    const SDK_AREA zimuArea = makeArea(0x31, 16, 0, 0, 1);
    EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0x1FF, textArea, nullptr), E_SDK_INVALID_PARAMETER);
    EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0x1FF, zimuArea, nullptr), E_SDK_INVALID_PARAMETER);
    EXPECT_EQ(SCREEN_SendDynamicCmd(handle, 0, 0, nullptr), E_SDK_INVALID_PARAMETER);
    EXPECT_EQ(CARD_Set_Info_Cmd(handle, 1, nullptr, 0), E_SDK_INVALID_PARAMETER);
    char reply[8];
    int32_t size = sizeof reply;
    // Null data is refused here because the length is 5, not because it is null.
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, nullptr, 5, reply, &size), E_SDK_INVALID_PARAMETER);
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, -1, reply, &size), E_SDK_INVALID_PARAMETER);
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, nullptr, &size), E_SDK_INVALID_PARAMETER);
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply, nullptr), E_SDK_INVALID_PARAMETER);
    sendMarker(handle);
    EXPECT_EQ(card.waitForCommands(1), Strings{kMarker});
}

TEST_F(CardkitBadInput, ReplySizeOfZeroOrBelowIsRefusedAndLeftAlone) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    char reply[8] = {};
    for (int32_t capacity : {0, -1, INT32_MIN}) {
        int32_t size = capacity;
        EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply, &size), E_SDK_INVALID_PARAMETER);
        // The refusal comes before the pointer reaches the transport, so the caller's value must
        // be unchanged.
        EXPECT_EQ(size, capacity);
    }
    sendMarker(handle);
    EXPECT_EQ(card.waitForCommands(1), Strings{kMarker}) << "no heartbeat went out";
}

TEST_F(CardkitBadInput, ASmallReplyAreaGetsOnlyWhatFits) {
    // The card offers 300 bytes, far more than the 5 the call allows.
    CardsimProcess card({.script = scriptOfReplyLength(300)});
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    char reply[16];
    // The filler makes any write past the announced 5 bytes visible, although the array itself has
    // room for 16.
    std::memset(reply, '#', sizeof reply);
    int32_t size = 5;
    EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply, &size), 0);
    EXPECT_EQ(size, 5);
    // The scripted reply starts with a line feed and "led dtm", so its first 5 bytes end at the
    // space.
    EXPECT_EQ(std::string(reply, 5), "\nled ");
    EXPECT_EQ(std::string(reply + 5, 11), std::string(11, '#'));
}

// Tries each limit from both sides on one connection. Every refused call is followed by an
// accepted one, so stray bytes would shift the final comparison.
TEST_F(CardkitBadInput, RequestTextsUpTo259BytesGoOutLongerOnesAreRefusedWhole) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const int32_t handle = open(card);
    ASSERT_GT(handle, 0);
    const std::string longest(259, 'r');
    EXPECT_EQ(SCREEN_SendDynamicCmd(handle, 0, 0, longest.c_str()), 0);
    EXPECT_EQ(SCREEN_SendDynamicCmd(handle, 0, 0, (longest + "r").c_str()), E_SDK_INVALID_PARAMETER);

    // "file 16t 3 0 16 2 \n" is 19 bytes: 240 bytes of text fill the area.
    const SDK_AREA area = makeArea(0x30, 16, 0, 16, 2);
    const std::string text(240, 't');
    // 19 + 241 = 260 bytes, one too many; the follow-up is dropped with the command.
    EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0xA5A5, area, (text + "t").c_str()), E_SDK_INVALID_PARAMETER);
    SDK_AREA zimu = makeArea(0x31, 16, 0, 16, 2);
    zimu.area = 5;
    // The head "file Zimu 5 49 0 16 0 0 0 16 2 \n" has 32 bytes, so with the text the command
    // reaches 282.
    EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0x1FF, zimu, std::string(250, 'z').c_str()), E_SDK_INVALID_PARAMETER)
        << "not even the area delete goes out";
    EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0x1FF, area, text.c_str()), 0);

    // "file cmd 1 1 \n" is 14 bytes: 1,009 bytes of text fill the follow-up.
    const std::string info(1009, 'i');
    // 14 + 1,010 = 1,024 bytes, one over the follow-up limit.
    EXPECT_EQ(CARD_Set_Info_Cmd(handle, 1, (info + "i").c_str(), 1), E_SDK_INVALID_PARAMETER);
    EXPECT_EQ(CARD_Set_Info_Cmd(handle, 1, info.c_str(), 1), 0);

    // Mode 0x30 prints as 3, its high 4 bits.
    const std::string areaCommand = "file 16t 3 0 16 2 \n" + text;
    // Only the accepted texts, in call order. Follow-up number 0x1FF has the low byte 0xFF, hence
    // -1, and 259 is the length of the area command it repeats.
    const std::string expected =
        joined({longest, areaCommand, "file cmd -1 259 \n" + areaCommand, "file cmd 1 1 \n" + info});
    EXPECT_EQ(card.waitForBytes(expected.size()), expected);
}

}  // namespace
}  // namespace cardkit::testing
