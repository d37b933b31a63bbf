// Peers that lie about lengths, never stop sending, or close early: the
// library stays inside the caller's buffer and inside its time-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

#include "wirelink/src/connection.h"
#include "wirelink/src/datagram_transport.h"
#include "wirelink/tests/scripted_peer.h"
#include "wirelink/src/stream_transport.h"
#include "wirelink/tests/test_support.h"

using namespace wltest;

namespace {

// The value differs from the filler the peers send (0x55, 0x01, 0x77 and 0x00), so such a byte
// written past the end changes the guard.
constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardSize = 256;

// A caller's buffer with a guard zone behind it.
struct GuardedBuffer {
    // For 64 wanted bytes this allocates 320, all set to the guard value, while capacity() reports
    // only 64 to the library.
    explicit GuardedBuffer(size_t bytesWanted) : size(bytesWanted), bytes(bytesWanted + kGuardSize, kGuard) {}
    uint8_t* data() { return bytes.data(); }
    int32_t capacity() const { return static_cast<int32_t>(size); }
    bool guardIntact() const {
        // The scan starts behind the usable part, whose bytes may have been overwritten by a
        // proper read.
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != kGuard) return false;
        return true;
    }
    size_t size;
    std::vector<uint8_t> bytes;
};

struct HostileCase {
    const char* name;
    bool framed;
    std::vector<Step> behaviour;  // after the request arrived
    int32_t result;
    int32_t received;  // -1: untouched
    long long below;   // ends within this many ms
};

TEST(WirelinkHostilePeer, StreamRequestsStayInTheBufferAndTheirTimeouts) {
    // The buffer in every case has 64 bytes: 65 is the smallest length that does not fit and 64
    // the largest that does. The two endless cases succeed because a full buffer ends the read,
    // however much more is waiting.
    const std::vector<HostileCase> cases = {
        {"huge length", true, {reply(frameHeader(FRAME_REQUEST, 0x7FFFFFFF, 0)), flood()}, E_DRV_BADREPLY, -1, 900},
        {"negative length", true, {reply(frameHeader(FRAME_REQUEST, -1, 0)), flood()}, E_DRV_BADREPLY, -1, 900},
        {"length one over", true, {reply(frameHeader(FRAME_REQUEST, 65, 0)), flood()}, E_DRV_BADREPLY, -1, 900},
        {"endless bytes unframed", false, {flood()}, 0, 64, 900},
        {"endless valid frames", true, {flood(frameHeader(FRAME_REQUEST, 64, 0) + Bytes(64, 1))}, 0, 64, 900},
        // A close ends the wait for the header at once (no repeated attempts).
        {"close inside the header", true, {reply(Bytes{4, 0, 0}), closeConnection()}, ECONNRESET, -1, 900},
        {"close inside the payload", true, {reply(frameHeader(FRAME_REQUEST, 40, 0) + Bytes(10, 1)), closeConnection()},
         ECONNRESET, -1, 900},
        {"close before the header", true, {closeConnection()}, ECONNRESET, -1, 900},
    };
    // The cases run side by side, so their waits overlap instead of adding up. The threads keep
    // references into the list, which is why all of them are joined before it goes away.
    std::vector<std::thread> threads;
    for (const HostileCase& c : cases) {
        threads.emplace_back([&c] {
            // Trace notes belong to the thread that sets them, so this has to stand inside the
            // thread to name the failing case.
            SCOPED_TRACE(c.name);
            // A framed request arrives as a 12-byte header and the 4 bytes of text, 16 in all;
            // unframed, only the 4 bytes come. A wrong count would start the misbehaviour too
            // early or never.
            std::vector<Step> script{expect(c.framed ? 12 + 4 : 4)};
            script.insert(script.end(), c.behaviour.begin(), c.behaviour.end());
            TcpPeer peer(script);
            const DRV_TCP_CONFIG config = tcpConfig(peer.port(), c.framed);
            Driver d(DRV_TCP, &config);
            // A failure here leaves only this thread's function; the other cases go on.
            ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
            GuardedBuffer buffer(64);
            int32_t received = -1;
            const Stopwatch watch;
            EXPECT_EQ(d.ops->request(d.conn, "ask!", 4, buffer.data(), buffer.capacity(), &received), c.result);
            EXPECT_LT(watch.elapsedMs(), c.below);
            EXPECT_EQ(received, c.received);
            EXPECT_TRUE(buffer.guardIntact());
            // Ends a flood or hold that is still running before the driver and the peer are taken
            // down.
            peer.stop();
        });
    }
    for (auto& t : threads) t.join();
}

TEST(WirelinkHostilePeer, FramedReceiveNeverReadsAnAnnouncedLengthThatDiffersFromItsBuffer) {
    // A framed read sends a header without payload, so the peer answers after 12 bytes.
    TcpPeer peer({expect(12), reply(frameHeader(FRAME_READ, 0x7FFFFFFF, 0)), flood()});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), true);
    Driver d(DRV_TCP, &config);
    ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
    GuardedBuffer buffer(32);
    // The usable part is set to zero because the flood consists of 0x55 bytes: 32 remaining zeros
    // prove that none of them was copied.
    std::fill(buffer.bytes.begin(), buffer.bytes.begin() + 32, 0);
    int32_t received = -1;
    // Unlike a request, which answers such a length with E_DRV_BADREPLY, a plain receive succeeds
    // and leaves it to the caller to compare the length with the buffer.
    EXPECT_EQ(d.ops->receive(d.conn, buffer.data(), buffer.capacity(), &received), 0);
    // The announced length is reported; nothing of it is read.
    EXPECT_EQ(received, 0x7FFFFFFF);
    EXPECT_EQ(std::count(buffer.bytes.begin(), buffer.bytes.begin() + 32, 0), 32);
    EXPECT_TRUE(buffer.guardIntact());
}

TEST(WirelinkHostilePeer, EndlessZeroHeadersEndAfterTheLastAttempt) {
    TcpPeer peer({expect(12 + 1), flood(Bytes(12, 0))});
    // Twenty pauses of 5 ms make 100 ms, and a full 50 ms wait at each attempt would add 1000 ms.
    // That stays well below the 5000 ms allowed further down.
    wirelink::Timing timing;
    timing.ioTimeoutMs = 50;
    timing.replyHeaderAttempts = 20;
    timing.replyHeaderPauseMs = 5;
    timing.framedConnectPauseMs = 0;
    // The connection is built directly on its transport because the shortened timing goes in
    // through the transport's constructor.
    wirelink::Connection connection(
        std::make_unique<wirelink::StreamTransport>(tcpConfig(peer.port(), true), timing));
    ASSERT_EQ(connection.connect("127.0.0.1"), 0);
    GuardedBuffer buffer(16);
    int32_t received = -1;
    const Stopwatch watch;
    EXPECT_EQ(connection.request("a", 1, buffer.data(), buffer.capacity(), &received), E_DRV_BADREPLY);
    EXPECT_LT(watch.elapsedMs(), 5000);
    EXPECT_TRUE(buffer.guardIntact());
    peer.stop();
}

TEST(WirelinkHostilePeer, OversizedDatagramIsCutAtTheBuffer) {
    UdpPeer peer;
    const uint16_t localPort = freeUdpPort("127.0.0.1");
    const DRV_UDP_CONFIG config = udpConfig(localPort, "127.0.0.1", peer.port(), false);
    Driver d(DRV_UDP, &config);
    // Connecting comes first: a datagram sent to the local port before it is bound would be lost.
    ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
    // 60000 bytes still fit into one UDP datagram, whose payload over IPv4 can be at most 65507
    // bytes.
    peer.sendTo(Bytes(60000, 0x77), "127.0.0.1", localPort);
    GuardedBuffer buffer(100);
    int32_t received = -1;
    EXPECT_EQ(d.ops->receive(d.conn, buffer.data(), buffer.capacity(), &received), 0);
    // The first 100 bytes are kept and the other 59900 are gone, since the rest of a datagram
    // cannot be read later.
    EXPECT_EQ(received, 100);
    EXPECT_TRUE(buffer.guardIntact());
}

TEST(WirelinkHostilePeer, EmptyDatagramsDoNotKeepAReadAlive) {
    UdpPeer peer;
    const uint16_t localPort = freeUdpPort("127.0.0.1");
    wirelink::Timing timing = wirelink::DatagramTransport::defaultTiming();
    timing.ioTimeoutMs = 100;
    timing.framedConnectPauseMs = 0;
    wirelink::Connection connection(std::make_unique<wirelink::DatagramTransport>(
        udpConfig(localPort, "127.0.0.1", peer.port(), false), timing));
    ASSERT_EQ(connection.connect("127.0.0.1"), 0);
    // An empty datagram comes about every millisecond, far more often than the 100 ms time-out. A
    // read that started its time-out afresh with each one would not end. The target is given
    // because the peer has received nothing it could answer.
    peer.start({flood()}, loopbackAddress("127.0.0.1", localPort));
    GuardedBuffer buffer(16);
    int32_t received = -1;
    const Stopwatch watch;
    EXPECT_EQ(connection.receive(buffer.data(), buffer.capacity(), &received), 0);
    EXPECT_LT(watch.elapsedMs(), 3000);
    EXPECT_EQ(received, 0);
}

}  // namespace
