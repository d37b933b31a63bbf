// Handle numbers and the library's lifecycle, with cardsim as the card.
#include <climits>
#include <cstring>

#include "cardkit/tests/peer_fixture.h"

namespace cardkit::testing {
namespace {

using cardsim::testing::unusedPort;

// Whether a client still talks to the card: a heartbeat whose reply fills
// the reply area exactly returns as soon as the reply is in.
bool heartbeatWorks(int32_t handle, const std::string& expected) {
    // For "\nup\n" the area has 4 bytes.
    std::vector<char> reply(expected.size());
    int32_t size = static_cast<int32_t>(reply.size());
    // The size is read only after the call succeeded, when it holds the count received instead of
    // the capacity.
    return CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply.data(), &size) == 0 &&
           std::string(reply.data(), static_cast<size_t>(size)) == expected;
}

using CardkitLifecycle = PeerTest;

// After 1, 2 and 3, closing 2 leaves a gap that the next client fills; the one after that finds 1
// to 3 taken and gets 4.
TEST_F(CardkitLifecycle, NewClientsGetTheSmallestFreeNumber) {
    CardsimProcess card({.script = "up\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    EXPECT_EQ(open(card), 1);
    EXPECT_EQ(open(card), 2);
    EXPECT_EQ(open(card), 3);
    close(2);
    EXPECT_EQ(open(card), 2);
    EXPECT_EQ(open(card), 4);

    // The same at the front of the list, where the gap comes before every number in use.
    close(1);
    EXPECT_EQ(open(card), 1);
    // Numbers 1 and 2 now belong to later clients; a reply on each shows that a reused number
    // leads to its new connection, not to the closed one.
    for (int32_t handle : {1, 2, 3, 4}) EXPECT_TRUE(heartbeatWorks(handle, "\nup\n")) << handle;
    EXPECT_TRUE(card.waitForLog("text client 1 disconnected")) << "Destroy closes the connection";
}

TEST_F(CardkitLifecycle, NothingWorksBeforeInitSdk) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    // Undoes the InitSdk of SetUp, so the registry is closed for the whole test.
    ASSERT_EQ(ReleaseSdk(), 0);
    EXPECT_EQ(open(card), 0);
    char reply[16];
    int32_t size = sizeof reply;
    const SDK_AREA area = makeArea(0x30, 16, 0, 16, 2);
    EXPECT_EQ(SCREEN_SendDynamicArea(1, SDK_NO_FOLLOW_UP, area, "ABC"), E_SDK_HANDLE);
    EXPECT_EQ(SCREEN_SendDynamicArea_2nd(1, area, 16), E_SDK_HANDLE);
    EXPECT_EQ(SCREEN_DelDynamicArea(1, 1), E_SDK_HANDLE);
    EXPECT_EQ(SCREEN_SendDynamicCmd(1, 0, 0, "x"), E_SDK_HANDLE);
    EXPECT_EQ(CARD_Get_Info_Cmd(1, kHeartbeat, kHeartbeatLength, reply, &size), E_SDK_HANDLE);
    // The handle is looked up before the reply arguments are used, so the size keeps its value.
    EXPECT_EQ(size, static_cast<int32_t>(sizeof reply));
    EXPECT_EQ(CARD_Set_Info_Cmd(1, 1, "x", 1), E_SDK_HANDLE);
    // Has no result to check; it must simply return when the registry is closed.
    Destroy(1);
    EXPECT_EQ(card.logText().find("connected"), std::string::npos) << "no connection was even tried";
}

TEST_F(CardkitLifecycle, UnregisteredNumbersAreRefusedAndSendNothing) {
    CardsimProcess card({.script = "up\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    ASSERT_EQ(open(card), 1);
    const SDK_AREA area = makeArea(0x30, 16, 0, 16, 2);
    // Only 1 is registered. The list covers its two neighbours, a negative number and both ends of
    // the int32 range.
    for (int32_t handle : {0, 2, -1, INT32_MAX, INT32_MIN}) {
        char reply[16];
        int32_t size = sizeof reply;
        EXPECT_EQ(SCREEN_SendDynamicArea(handle, 0x1FF, area, "ABC"), E_SDK_HANDLE);
        EXPECT_EQ(SCREEN_SendDynamicArea_2nd(handle, area, 16), E_SDK_HANDLE);
        EXPECT_EQ(SCREEN_DelDynamicArea(handle, 1), E_SDK_HANDLE);
        EXPECT_EQ(SCREEN_SendDynamicCmd(handle, 0, 0, "x"), E_SDK_HANDLE);
        EXPECT_EQ(CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply, &size), E_SDK_HANDLE);
        EXPECT_EQ(CARD_Set_Info_Cmd(handle, 1, "x", 1), E_SDK_HANDLE);
        Destroy(handle);
    }
    EXPECT_TRUE(heartbeatWorks(1, "\nup\n"));
    // The heartbeat was sent last, so finding it as the only command shows that none of the
    // refused calls reached the card.
    EXPECT_EQ(card.waitForCommands(1), std::vector<std::string>{kHeartbeat});
}

// The first ReleaseSdk closes both clients although Destroy was never called for them; the second
// finds the registry closed and still returns 0.
TEST_F(CardkitLifecycle, ReleaseSdkTwiceClosesLeftOverClientsAndInitStartsAfresh) {
    CardsimProcess card({.script = "up\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    ASSERT_EQ(open(card), 1);
    ASSERT_EQ(open(card), 2);
    EXPECT_EQ(ReleaseSdk(), 0);
    EXPECT_EQ(ReleaseSdk(), 0);
    EXPECT_TRUE(card.waitForLog("text client 1 disconnected"));
    EXPECT_TRUE(card.waitForLog("text client 2 disconnected"));
    EXPECT_EQ(SCREEN_SendDynamicCmd(1, 0, 0, "x"), E_SDK_HANDLE);

    ASSERT_EQ(InitSdk(), 0);
    ASSERT_EQ(InitSdk(), 0) << "a second InitSdk keeps the registry";
    // These handles ended with ReleaseSdk. Forgetting them leaves TearDown only the clients opened
    // from here on.
    opened_.clear();
    EXPECT_EQ(open(card), 1) << "the released numbers are free again";
    EXPECT_TRUE(heartbeatWorks(1, "\nup\n"));
}

// A client is registered only after its connection succeeded, so the four failures use up no
// number and the next client still gets 1.
TEST_F(CardkitLifecycle, FailedConnectionsReturnZeroAndRegisterNothing) {
    CardsimProcess card({.script = "up\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    EXPECT_EQ(CreateClient("127.0.0.1", unusedPort()), 0) << "connection refused";
    EXPECT_EQ(CreateClient("localhost", card.port()), 0) << "names are not resolved";
    EXPECT_EQ(CreateClient("127.0.0.256", card.port()), 0);
    // A null address must come back as a plain failure too.
    EXPECT_EQ(CreateClient(nullptr, card.port()), 0);
    EXPECT_EQ(open(card), 1);
    EXPECT_TRUE(heartbeatWorks(1, "\nup\n"));
}

}  // namespace
}  // namespace cardkit::testing
