// The stream transport with frames: the 12-byte header in front of every
// transfer, and the checks of the reply header.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <thread>

#include "wirelink/src/connection.h"
#include "wirelink/tests/scripted_peer.h"
#include "wirelink/src/stream_transport.h"
#include "wirelink/tests/test_support.h"

using namespace wltest;

namespace {

// Reply buffers are filled with this byte before a call, so a byte that still holds it afterwards
// was not written. The checks depend on it differing from the payload byte that a faulty write
// would put there.
constexpr uint8_t kUntouched = 0xEE;

TEST(WirelinkStreamFramed, HeaderWordsAreLittleEndianOnTheWire) {
    // 0x0102 bytes (258) give the length word two different low bytes, 02 then 01 on the wire, so
    // a swapped byte order can't pass unnoticed.
    const Bytes data = pattern(0x0102, 1);
    TcpPeer peer({expect(12 + data.size())});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), true);
    Driver d(DRV_TCP, &config);
    ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
    ASSERT_EQ(d.ops->send(d.conn, data.data(), static_cast<int32_t>(data.size())), 0);
    // Written out byte by byte instead of through frameHeader, so a mistake in that helper can't
    // hide one in the transport. The words are kind 5, length 258 and 0.
    const Bytes expected = Bytes{5, 0, 0, 0, 0x02, 0x01, 0, 0, 0, 0, 0, 0} + data;
    EXPECT_EQ(peer.received(expected.size()), expected);
}

TEST(WirelinkStreamFramed, RequestRoundTrip) {
    const Bytes data = pattern(20, 'q');
    const Bytes answer = pattern(8, 'r');
    TcpPeer peer({expect(12 + data.size()), reply(frameHeader(FRAME_REQUEST, 8, 0) + answer)});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), true);
    Driver d(DRV_TCP, &config);
    ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
    uint8_t buffer[64];
    std::memset(buffer, kUntouched, sizeof buffer);
    int32_t received = -1;
    // The reply size (32) is what the caller allows and goes into the third header word; the reply
    // itself brings only 8 bytes, and that count is what comes back in received.
    ASSERT_EQ(d.ops->request(d.conn, data.data(), 20, buffer, 32, &received), 0);
    EXPECT_EQ(received, 8);
    EXPECT_EQ(Bytes(buffer, buffer + 8), answer);
    // Neither the reply header nor anything behind the 8 payload bytes may reach the caller's
    // buffer.
    EXPECT_EQ(buffer[8], kUntouched);
    // Header (kind 4, data length, reply size) and data as one message.
    EXPECT_EQ(peer.received(32), frameHeader(FRAME_REQUEST, 20, 32) + data);
}

// One scripted answer to the same 3-byte request, with what the call must return and leave behind.
// The buffer has 64 bytes in every case, so replySize is a limit given to the call and not the
// real end of the memory.
struct ReplyCase {
    const char* name;
    Bytes replyBytes;
    int32_t replySize;
    int32_t result;
    int32_t received;  // -1: left untouched
    size_t payload;    // bytes of the reply that land in the buffer
};

// A non-zero status comes back as the result itself, while a wrong kind or a length outside 0 to
// the reply size becomes E_DRV_BADREPLY. Length 12 passes with reply size 12 and fails with 8.
// Length 0 succeeds but leaves received at -1, unlike receive, which stores 0.
TEST(WirelinkStreamFramed, RequestChecksTheReplyHeader) {
    const Bytes payload = pattern(12, 'p');
    const std::vector<ReplyCase> cases = {
        {"status passed through", frameHeader(FRAME_REQUEST, 12, 7) + payload, 16, 7, -1, 0},
        {"wrong kind", frameHeader(FRAME_READ, 12, 0) + payload, 16, E_DRV_BADREPLY, -1, 0},
        {"length 0", frameHeader(FRAME_REQUEST, 0, 0), 16, 0, -1, 0},
        {"length over the reply size", frameHeader(FRAME_REQUEST, 12, 0) + payload, 8, E_DRV_BADREPLY, -1, 0},
        {"negative length", frameHeader(FRAME_REQUEST, -4, 0) + payload, 16, E_DRV_BADREPLY, -1, 0},
        {"length equal to the reply size", frameHeader(FRAME_REQUEST, 12, 0) + payload, 12, 0, 12, 12},
        {"length under the reply size", frameHeader(FRAME_REQUEST, 12, 0) + payload, 40, 0, 12, 12},
    };
    // The threads use cases and payload by reference, so they must all be joined before this
    // function returns. A failed ASSERT inside a lambda ends only that thread's case.
    std::vector<std::thread> threads;
    for (const ReplyCase& c : cases) {
        threads.emplace_back([&c, &payload] {
            SCOPED_TRACE(c.name);
            // The peer answers only after the whole request, 12 header bytes and "abc", has come
            // in.
            TcpPeer peer({expect(12 + 3), reply(c.replyBytes)});
            const DRV_TCP_CONFIG config = tcpConfig(peer.port(), true);
            Driver d(DRV_TCP, &config);
            ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
            std::vector<uint8_t> buffer(64, kUntouched);
            int32_t received = -1;
            const Stopwatch watch;
            EXPECT_EQ(d.ops->request(d.conn, "abc", 3, buffer.data(), c.replySize, &received), c.result);
            // The limit lies under the 1 s receive time-out, so a refused header must be reported
            // at once and not after waiting for more bytes.
            EXPECT_LT(watch.elapsedMs(), 900);
            EXPECT_EQ(received, c.received);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(c.payload)),
                      Bytes(payload.begin(), payload.begin() + static_cast<long>(c.payload)));
            // With payload 0 this looks at the first byte of the buffer, with payload 12 at the
            // byte right after the reply.
            EXPECT_EQ(buffer[c.payload], kUntouched);
        });
    }
    for (auto& t : threads) t.join();
}

// A receive first sends a bare FRAME_READ header with the wanted size and then judges the answer.
// A different length is no failure: the call returns 0 and reports that length, but leaves the
// buffer alone, so a caller has to compare received with the size it asked for.
TEST(WirelinkStreamFramed, ReceiveAsksForTheSizeAndReadsOnlyAnExactReply) {
    struct Case {
        const char* name;
        Bytes replyBytes;
        int32_t result;
        int32_t received;
        bool filled;
    };
    const std::vector<Case> cases = {
        {"length equal to the size", frameHeader(FRAME_READ, 16, 0) + pattern(16, 'p'), 0, 16, true},
        // Another length is reported but not read: its bytes stay in the stream.
        {"length 10 for size 16", frameHeader(FRAME_READ, 10, 0) + pattern(10, 'p'), 0, 10, false},
        {"length 0", frameHeader(FRAME_READ, 0, 0), 0, 0, false},
        {"status", frameHeader(FRAME_READ, 16, 0x1234) + pattern(16, 'p'), 0x1234, -1, false},
        {"wrong kind", frameHeader(FRAME_REQUEST, 16, 0) + pattern(16, 'p'), E_DRV_BADREPLY, -1, false},
    };
    std::vector<std::thread> threads;
    for (const Case& c : cases) {
        threads.emplace_back([&c] {
            SCOPED_TRACE(c.name);
            TcpPeer peer({expect(12), reply(c.replyBytes)});
            const DRV_TCP_CONFIG config = tcpConfig(peer.port(), true);
            Driver d(DRV_TCP, &config);
            ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
            // One byte more than the 16 asked for, to catch a write past the end.
            uint8_t buffer[17];
            std::memset(buffer, kUntouched, sizeof buffer);
            int32_t received = -1;
            EXPECT_EQ(d.ops->receive(d.conn, buffer, 16, &received), c.result);
            EXPECT_EQ(received, c.received);
            EXPECT_EQ(Bytes(buffer, buffer + 16), c.filled ? pattern(16, 'p') : Bytes(16, kUntouched));
            EXPECT_EQ(buffer[16], kUntouched);
            // The wanted size travels in the third word, and the length word is 0 because no data
            // follows.
            EXPECT_EQ(peer.received(12), frameHeader(FRAME_READ, 0, 16));
        });
    }
    for (auto& t : threads) t.join();
}

// The slow paths, with time limits shortened through the transport itself.
wirelink::Timing fastTiming() {
    wirelink::Timing timing;
    // The tests below are built on these numbers: an attempt takes about 60 + 10 = 70 ms, and
    // eight of them about 560 ms. Change them only together with the pauses and limits in the
    // scripts.
    timing.ioTimeoutMs = 60;
    timing.replyHeaderAttempts = 8;
    timing.replyHeaderPauseMs = 10;
    timing.framedConnectPauseMs = 0;
    return timing;
}

// Builds the connection directly because create in the driver table takes only a configuration,
// which has no place for timings. A failed connect is recorded as a test failure, but the
// connection is still returned.
std::unique_ptr<wirelink::Connection> fastConnection(uint16_t port) {
    const DRV_TCP_CONFIG config = tcpConfig(port, true);
    auto connection =
        std::make_unique<wirelink::Connection>(std::make_unique<wirelink::StreamTransport>(config, fastTiming()));
    EXPECT_EQ(connection->connect("127.0.0.1"), 0);
    return connection;
}

// Attempts start at about 0, 70, 140 and 210 ms, so a header sent after 230 ms falls into the
// fourth of eight.
TEST(WirelinkStreamFramedWait, RequestKeepsWaitingForALateReplyHeader) {
    // Three receive time-outs pass before the header comes.
    TcpPeer peer({expect(12 + 1), pause(230), reply(frameHeader(FRAME_REQUEST, 2, 0) + Bytes{9, 8})});
    auto connection = fastConnection(peer.port());
    uint8_t buffer[8];
    int32_t received = -1;
    EXPECT_EQ(connection->request("a", 1, buffer, 8, &received), 0);
    EXPECT_EQ(received, 2);
    EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{9, 8}));
}

TEST(WirelinkStreamFramedWait, RequestGivesUpAfterTheLastAttempt) {
    // After its script the peer keeps the connection open in silence, so only the number of
    // attempts can end the wait.
    TcpPeer peer({expect(12 + 1)});
    auto connection = fastConnection(peer.port());
    uint8_t buffer[8];
    int32_t received = -1;
    const Stopwatch watch;
    EXPECT_EQ(connection->request("a", 1, buffer, 8, &received), E_DRV_BADREPLY);
    // 8 attempts of one 60 ms time-out and a 10 ms pause each.
    EXPECT_GE(watch.elapsedMs(), 8 * 60);
    // Far above the nominal 560 ms, which leaves room for a loaded machine.
    EXPECT_LT(watch.elapsedMs(), 5000);
    EXPECT_EQ(received, -1);
}

// The 150 ms gap is longer than two attempts, so the first 6 bytes must survive time-outs. If they
// were dropped, the other 6 would be taken for the start of a header and the payload for its rest.
TEST(WirelinkStreamFramedWait, HeaderArrivingInPiecesIsKept) {
    const Bytes header = frameHeader(FRAME_REQUEST, 3, 0);
    TcpPeer peer({expect(12 + 1), reply(Bytes(header.begin(), header.begin() + 6)), pause(150),
                  reply(Bytes(header.begin() + 6, header.end()) + Bytes{1, 2, 3})});
    auto connection = fastConnection(peer.port());
    uint8_t buffer[8];
    int32_t received = -1;
    EXPECT_EQ(connection->request("a", 1, buffer, 8, &received), 0);
    EXPECT_EQ(received, 3);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{1, 2, 3}));
}

// The second skipped header claims length 5 but has no payload behind it. Skipping must therefore
// pass over just its 12 bytes; reading 5 more would eat into the real header.
TEST(WirelinkStreamFramedWait, HeadersOfKindZeroAreSkipped) {
    TcpPeer peer({expect(12 + 1), reply(frameHeader(0, 0, 0) + frameHeader(0, 5, 0)), pause(100),
                  reply(frameHeader(FRAME_REQUEST, 1, 0) + Bytes{42})});
    auto connection = fastConnection(peer.port());
    uint8_t buffer[8];
    int32_t received = -1;
    EXPECT_EQ(connection->request("a", 1, buffer, 8, &received), 0);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(buffer[0], 42);
}

// The 200 ms delay would fit into the eight attempts of a request, but receive makes a single one
// of 60 ms and gives up.
TEST(WirelinkStreamFramedWait, ReceiveGivesTheReplyHeaderOneTimeout) {
    TcpPeer peer({expect(12), pause(200), reply(frameHeader(FRAME_READ, 4, 0) + pattern(4))});
    auto connection = fastConnection(peer.port());
    uint8_t buffer[4];
    int32_t received = -1;
    EXPECT_EQ(connection->receive(buffer, 4, &received), E_DRV_BADREPLY);
    EXPECT_EQ(received, -1);
}

// The header promises 10 bytes and 4 come. Without frames, silence ends a reply successfully; here
// the length is known, so the time-out surfaces as EAGAIN and received keeps its old value.
TEST(WirelinkStreamFramedWait, PayloadThatStopsArrivingIsAFailureNotAShortReply) {
    TcpPeer peer({expect(12 + 1), reply(frameHeader(FRAME_REQUEST, 10, 0) + pattern(4))});
    auto connection = fastConnection(peer.port());
    uint8_t buffer[16];
    int32_t received = -1;
    EXPECT_EQ(connection->request("a", 1, buffer, 16, &received), EAGAIN);
    EXPECT_EQ(received, -1);
}

}  // namespace
