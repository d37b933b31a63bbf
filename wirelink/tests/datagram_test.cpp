// The two UDP transports: datagram (144) and connected datagram (160).
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "wirelink/tests/scripted_peer.h"
#include "wirelink/tests/test_support.h"

using namespace wltest;

namespace {

// The datagram transport, bound on a free local port and aimed at a peer.
struct DatagramSetup {
    explicit DatagramSetup(bool framed)
        : localPort(freeUdpPort("127.0.0.1")),
          config(udpConfig(localPort, "127.0.0.1", peer.port(), framed)),
          driver(DRV_UDP, &config) {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(driver.ops->connect(driver.conn, "127.0.0.1"), 0);
    }
    // Where the peer has to send when it speaks first, before any datagram has shown it the
    // driver's address.
    sockaddr_in local() const { return loopbackAddress("127.0.0.1", localPort); }

    // The declaration order matters: config is built from localPort and the peer's port, and
    // driver takes the address of config, so each member must follow the ones it uses.
    UdpPeer peer;
    uint16_t localPort;
    DRV_UDP_CONFIG config;
    Driver driver;
};

TEST(WirelinkDatagram, FramedSendIsTwoDatagramsHeaderFirst) {
    DatagramSetup s(true);
    const Bytes data = pattern(10, 'd');
    ASSERT_EQ(s.driver.ops->send(s.driver.conn, data.data(), 10), 0);
    sockaddr_in from{};
    // Datagram boundaries survive the trip, so header and data must come out of two separate
    // receives; a single datagram of 22 bytes would fail this comparison.
    EXPECT_EQ(s.peer.receive(2000, &from), frameHeader(FRAME_SEND, 10, 0));
    EXPECT_EQ(ntohs(from.sin_port), s.localPort);  // bound on the configured local port
    EXPECT_EQ(s.peer.receive(2000), data);
}

TEST(WirelinkDatagram, UnframedReceiveGathersDatagramsUntilTheTimeout) {
    DatagramSetup s(false);
    // Both datagrams are sent before the receive call and wait in the socket's queue, so the read
    // finds 30 and then 20 bytes.
    s.peer.sendTo(pattern(30, 'a'), s.local());
    s.peer.sendTo(pattern(20, 'z'), s.local());
    uint8_t buffer[101];
    std::memset(buffer, 0xEE, sizeof buffer);
    int32_t received = -1;
    const Stopwatch watch;
    ASSERT_EQ(s.driver.ops->receive(s.driver.conn, buffer, 100, &received), 0);
    // The lower bound sits below 300 ms to leave room for timer slack, while the upper one shows
    // that the read does not wait much longer than one time-out.
    EXPECT_GE(watch.elapsedMs(), 250);  // the 300 ms receive time-out after the second
    EXPECT_LT(watch.elapsedMs(), 2000);
    EXPECT_EQ(received, 50);
    EXPECT_EQ(Bytes(buffer, buffer + 50), pattern(30, 'a') + pattern(20, 'z'));
    // The first byte after the received data must still hold the fill value, which shows that the
    // read wrote nothing beyond its count.
    EXPECT_EQ(buffer[50], 0xEE);
}

TEST(WirelinkDatagram, UnframedRequestSendsOneDatagramAndGathersTheAnswer) {
    DatagramSetup s(false);
    s.peer.start({expect(1), reply(pattern(7, 'r'))});
    uint8_t buffer[7];
    int32_t received = -1;
    // A full buffer ends the read without waiting for the time-out.
    ASSERT_EQ(s.driver.ops->request(s.driver.conn, "ping", 4, buffer, 7, &received), 0);
    EXPECT_EQ(received, 7);
    EXPECT_EQ(Bytes(buffer, buffer + 7), pattern(7, 'r'));
    EXPECT_EQ(s.peer.join(), (std::vector<Bytes>{Bytes{'p', 'i', 'n', 'g'}}));
}

struct RequestCase {
    const char* name;
    std::vector<Bytes> answer;
    int32_t result;
    // The value expected in the caller's variable, which the test presets to -1; -1 therefore
    // means that the failed request did not write it.
    int32_t received;
};

TEST(WirelinkDatagram, FramedRequestAcceptsOnlyAReplyOfTheReplySize) {
    // Length 4 for size 8 is refused although it would fit, where the stream transport takes a
    // shorter payload. A huge length must fail before anything is read by it, as the buffer holds
    // only 8 bytes. A missing header and a missing payload both surface as the time-out's EAGAIN.
    const std::vector<RequestCase> cases = {
        {"exact", {frameHeader(FRAME_REQUEST, 8, 0), pattern(8, 'r')}, 0, 8},
        {"length 4 for size 8", {frameHeader(FRAME_REQUEST, 4, 0), pattern(4, 'r')}, E_DRV_BADREPLY, -1},
        {"length 0", {frameHeader(FRAME_REQUEST, 0, 0)}, E_DRV_BADREPLY, -1},
        {"huge length", {frameHeader(FRAME_REQUEST, 0x7FFFFFFF, 0)}, E_DRV_BADREPLY, -1},
        {"status", {frameHeader(FRAME_REQUEST, 8, 9)}, 9, -1},
        {"wrong kind", {frameHeader(FRAME_SEND, 8, 0), pattern(8, 'r')}, E_DRV_BADREPLY, -1},
        {"no answer", {}, EAGAIN, -1},
        {"payload missing", {frameHeader(FRAME_REQUEST, 8, 0)}, EAGAIN, -1},
    };
    // One thread per case lets the cases that wait for a time-out overlap instead of adding up.
    // Capturing c by reference works because cases outlives the joins below.
    std::vector<std::thread> threads;
    for (const RequestCase& c : cases) {
        threads.emplace_back([&c] {
            // The trace belongs to the thread that sets it, so it has to be set inside the thread
            // for failures to carry the case name.
            SCOPED_TRACE(c.name);
            DatagramSetup s(true);
            // The request arrives as two datagrams, header and data, and the peer takes both
            // before it answers.
            std::vector<Step> script{expect(2)};
            for (const Bytes& datagram : c.answer) script.push_back(reply(datagram));
            s.peer.start(script);
            uint8_t buffer[9];
            std::memset(buffer, 0xEE, sizeof buffer);
            int32_t received = -1;
            EXPECT_EQ(s.driver.ops->request(s.driver.conn, "abc", 3, buffer, 8, &received), c.result);
            EXPECT_EQ(received, c.received);
            // The ninth byte lies just outside the size given to the request and must stay
            // untouched in every case.
            EXPECT_EQ(buffer[8], 0xEE);
            if (c.result == 0) {
                EXPECT_EQ(Bytes(buffer, buffer + 8), pattern(8, 'r'));
            }
            // The failures come from the reply alone, so the full request must have gone out in
            // each case: a header with data length 3 and reply size 8, then the data.
            EXPECT_EQ(s.peer.join(), (std::vector<Bytes>{frameHeader(FRAME_REQUEST, 3, 8), Bytes{'a', 'b', 'c'}}));
        });
    }
    for (auto& t : threads) t.join();
}

TEST(WirelinkDatagram, FramedReceiveAsksWithAHeaderDatagram) {
    DatagramSetup s(true);
    s.peer.start({expect(1), reply(frameHeader(FRAME_READ, 6, 0)), reply(pattern(6, 'x'))});
    uint8_t buffer[6];
    int32_t received = -1;
    ASSERT_EQ(s.driver.ops->receive(s.driver.conn, buffer, 6, &received), 0);
    EXPECT_EQ(received, 6);
    EXPECT_EQ(Bytes(buffer, buffer + 6), pattern(6, 'x'));
    // The question is a header alone, with length 0 and the buffer size of 6 in the status word.
    EXPECT_EQ(s.peer.join(), std::vector<Bytes>{frameHeader(FRAME_READ, 0, 6)});
}

TEST(WirelinkDatagram, BadTargetAddressIsRefusedAtConnect) {
    DRV_UDP_CONFIG config = udpConfig(0, "not.an.address", 9, false);
    Driver d(DRV_UDP, &config);
    // The connect address itself is good, so the refusal comes from the target text.
    EXPECT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 87);
    // A target text that fills its field without a terminator is no address.
    std::memset(config.targetAddress, '1', sizeof config.targetAddress);
    Driver unterminated(DRV_UDP, &config);
    EXPECT_EQ(unterminated.ops->connect(unterminated.conn, "127.0.0.1"), 87);
}

// The connected transport: bound on the connect address and the port,
// connected to the peer address at the same port.
struct ConnectedSetup {
    // Both ends use the same port number, which works on one machine only because they bind
    // different loopback addresses.
    explicit ConnectedSetup(bool framed, const std::string& bindAddress = "127.0.0.2")
        : config(udpcConfig(peer.port(), "127.0.0.1", framed)), driver(DRV_UDPC, &config), bound(bindAddress) {
        EXPECT_EQ(driver.ops->connect(driver.conn, bound.c_str()), 0);
    }
    sockaddr_in local() const { return loopbackAddress(bound, peer.port()); }

    // The peer comes first because config needs its port, and driver in turn needs config; bound
    // is used only in the constructor's body and can come last.
    UdpPeer peer;
    DRV_UDPC_CONFIG config;
    Driver driver;
    std::string bound;
};

TEST(WirelinkConnectedDatagram, InputWaitingBeforeASendIsDropped) {
    ConnectedSetup s(false);
    s.peer.sendTo(pattern(5, 's'), s.local());
    s.peer.sendTo(pattern(3, 't'), s.local());
    // Gives both stale datagrams time to reach the queue; one arriving after the send's clean-up
    // would be read as part of the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s.peer.start({expect(1), reply(pattern(4, 'f'))}, s.local());
    ASSERT_EQ(s.driver.ops->send(s.driver.conn, "ask", 3), 0);
    uint8_t buffer[4];
    int32_t received = -1;
    ASSERT_EQ(s.driver.ops->receive(s.driver.conn, buffer, 4, &received), 0);
    EXPECT_EQ(received, 4);
    // Had the stale input been kept, the first 4 of the 5 waiting bytes would have filled this
    // buffer instead of the fresh reply.
    EXPECT_EQ(Bytes(buffer, buffer + 4), pattern(4, 'f'));
    EXPECT_EQ(s.peer.join(), std::vector<Bytes>{Bytes({'a', 's', 'k'})});
}

TEST(WirelinkConnectedDatagram, FramedRequestRoundTrip) {
    ConnectedSetup s(true);
    s.peer.start({expect(2), reply(frameHeader(FRAME_REQUEST, 4, 0)), reply(pattern(4, 'r'))}, s.local());
    uint8_t buffer[4];
    int32_t received = -1;
    ASSERT_EQ(s.driver.ops->request(s.driver.conn, "abc", 3, buffer, 4, &received), 0);
    EXPECT_EQ(received, 4);
    EXPECT_EQ(Bytes(buffer, buffer + 4), pattern(4, 'r'));
    EXPECT_EQ(s.peer.join(), (std::vector<Bytes>{frameHeader(FRAME_REQUEST, 3, 4), Bytes{'a', 'b', 'c'}}));
}

TEST(WirelinkConnectedDatagram, UnframedReadKeepsWholeDatagrams) {
    ConnectedSetup s(false);
    s.peer.start({expect(1), reply(pattern(5, 'a')), reply(pattern(3, 'b'))}, s.local());
    uint8_t buffer[16];
    int32_t received = -1;
    ASSERT_EQ(s.driver.ops->request(s.driver.conn, "q", 1, buffer, 16, &received), 0);
    // The two replies add up to 5 + 3 = 8 of 16 bytes, so the read ends with the time-out, which
    // counts as success for an unframed read.
    EXPECT_EQ(received, 8);
    EXPECT_EQ(Bytes(buffer, buffer + 8), pattern(5, 'a') + pattern(3, 'b'));
    s.peer.join();
}

TEST(WirelinkConnectedDatagram, PendingErrorFailsTheSendBeforeAnythingGoesOut) {
    ConnectedSetup s(false);
    const uint16_t port = s.peer.port();
    s.peer.close();  // the peer's port is closed: the next datagram is refused
    // This send succeeds because UDP learns of the closed port only afterwards, when the refusal
    // comes back and is stored as the socket's pending error. The sleep gives it time to arrive.
    ASSERT_EQ(s.driver.ops->send(s.driver.conn, "lost", 4), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Opened again on the same port so that the "held" datagram would be seen here if it did go
    // out.
    UdpPeer reopened("127.0.0.1", port);
    EXPECT_EQ(s.driver.ops->send(s.driver.conn, "held", 4), ECONNREFUSED);
    // The failed send has read and thereby cleared the error, so this one passes. That "sent" is
    // the first datagram to arrive proves that "held" never left.
    ASSERT_EQ(s.driver.ops->send(s.driver.conn, "sent", 4), 0);
    EXPECT_EQ(reopened.receive(2000), (Bytes{'s', 'e', 'n', 't'}));
}

}  // namespace
