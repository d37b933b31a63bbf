// The stream transport without frames: bytes travel unchanged and a reply is
// whatever arrives until one receive time-out (1 s) after its last byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "wirelink/tests/scripted_peer.h"
#include "wirelink/tests/test_support.h"

using namespace wltest;

namespace {

const std::string kHeartbeat = "Heart Pack \n";

struct UnframedCase {
    const char* name;
    std::vector<Step> afterRequest;  // what the peer does once it has the request
    int32_t result;
    Bytes reply;
    long long atLeastMs;  // the read ends no earlier than this
    long long below;      // and well before this
};

// Each case takes about a second of waiting: they run side by side.
TEST(WirelinkStreamUnframed, RequestEndsOneTimeoutAfterTheLastByte) {
    const std::vector<UnframedCase> cases = {
        {"five bytes", {reply(pattern(5, 'a'))}, 0, pattern(5, 'a'), 900, 3000},
        {"no answer", {}, 0, {}, 900, 3000},
        {"answer in two bursts", {reply(pattern(3, 'a')), pause(600), reply(pattern(2, 'x'))}, 0,
         pattern(3, 'a') + pattern(2, 'x'), 1500, 3600},
        // A peer that closes ends the read at once: what came is the reply.
        {"close after three bytes", {reply(pattern(3, 'a')), closeConnection()}, 0, pattern(3, 'a'), 0, 900},
        {"close without answer", {closeConnection()}, ECONNRESET, {}, 0, 900},
    };
    std::vector<std::thread> threads;
    for (const UnframedCase& c : cases) {
        threads.emplace_back([&c] {
            SCOPED_TRACE(c.name);
            std::vector<Step> script{expect(kHeartbeat.size())};
            script.insert(script.end(), c.afterRequest.begin(), c.afterRequest.end());
            TcpPeer peer(script);
            const DRV_TCP_CONFIG config = tcpConfig(peer.port(), false);
            Driver d(DRV_TCP, &config);
            ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
            std::vector<uint8_t> buffer(40960, 0xEE);
            int32_t received = -1;
            const Stopwatch watch;
            const int32_t result = d.ops->request(d.conn, kHeartbeat.data(), static_cast<int32_t>(kHeartbeat.size()),
                                                  buffer.data(), static_cast<int32_t>(buffer.size()), &received);
            const long long ms = watch.elapsedMs();
            EXPECT_EQ(result, c.result);
            if (c.result == 0) {
                EXPECT_EQ(received, static_cast<int32_t>(c.reply.size()));
                EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(c.reply.size())), c.reply);
            } else {
                EXPECT_EQ(received, -1);
            }
            EXPECT_EQ(buffer[c.reply.size()], 0xEE);
            EXPECT_GE(ms, c.atLeastMs);
            EXPECT_LT(ms, c.below);
            // The request went out as it was given: no header.
            EXPECT_EQ(peer.received(kHeartbeat.size()), Bytes(kHeartbeat.begin(), kHeartbeat.end()));
        });
    }
    for (auto& t : threads) t.join();
}

TEST(WirelinkStreamUnframed, ReplyLongerThanTheBufferStopsAtItsEndAndTheRestStaysInTheStream) {
    TcpPeer peer({expect(1), reply(pattern(10, 'a'))});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), false);
    Driver d(DRV_TCP, &config);
    ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
    uint8_t buffer[4 + 1] = {0, 0, 0, 0, 0xEE};
    int32_t received = 0;
    const Stopwatch watch;
    ASSERT_EQ(d.ops->request(d.conn, "?", 1, buffer, 4, &received), 0);
    EXPECT_LT(watch.elapsedMs(), 900);  // a full buffer ends the read without waiting
    EXPECT_EQ(received, 4);
    EXPECT_EQ(Bytes(buffer, buffer + 4), pattern(4, 'a'));
    EXPECT_EQ(buffer[4], 0xEE);
    uint8_t rest[6];
    ASSERT_EQ(d.ops->receive(d.conn, rest, 6, &received), 0);
    EXPECT_EQ(received, 6);
    EXPECT_EQ(Bytes(rest, rest + 6), pattern(6, 'a' + 4));
}

TEST(WirelinkStreamUnframed, SendPassesTheBytesUnchanged) {
    const Bytes data = pattern(3000, 7);
    TcpPeer peer({expect(data.size())});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), false);
    Driver d(DRV_TCP, &config);
    ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
    ASSERT_EQ(d.ops->send(d.conn, data.data(), static_cast<int32_t>(data.size())), 0);
    EXPECT_EQ(d.ops->send(d.conn, nullptr, 0), 0);  // nothing to send is no failure
    EXPECT_EQ(peer.received(data.size()), data);
}

TEST(WirelinkStreamUnframed, PendingSocketErrorFailsTheSend) {
    // The peer resets the connection: the socket keeps the error pending.
    TcpPeer peer({expect(1), resetConnection()});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), false);
    Driver d(DRV_TCP, &config);
    ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
    ASSERT_EQ(d.ops->send(d.conn, "x", 1), 0);
    ASSERT_TRUE(peer.finished());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.ops->send(d.conn, "y", 1), ECONNRESET);
    // The connection stays as it is; the caller decides to disconnect.
    d.ops->disconnect(d.conn);
}

}  // namespace
