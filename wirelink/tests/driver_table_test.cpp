// The export, the tables, the lifecycle of a connection and its mutex within
// one process.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "wirelink/tests/scripted_peer.h"
#include "wirelink/tests/test_support.h"

using namespace wltest;

namespace {

// A failed lookup is recorded without ending the test, and the caller then gets null if DRV_Get
// wrote nothing. Tests that go on to use the table rely on the lookup having worked.
const DRV_OPS* table(uint32_t type) {
    const DRV_OPS* ops = nullptr;
    EXPECT_EQ(DRV_Get(type, &ops), 0) << type;
    return ops;
}

TEST(WirelinkDriverGet, LooksOnlyAtTheLowEightBits) {
    const DRV_OPS* stream = table(DRV_TCP);
    const DRV_OPS* datagram = table(DRV_UDP);
    const DRV_OPS* connected = table(DRV_UDPC);
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(stream, datagram);
    EXPECT_NE(datagram, connected);
    EXPECT_NE(stream, connected);
    // Dropping the upper 24 bits turns 0x180 into 0x80, 0xFFFFFF90 into 0x90 and 0x1A0 into 0xA0.
    // Each must give the same pointer as the plain type, not just an equal table.
    EXPECT_EQ(table(0x180), stream);
    EXPECT_EQ(table(0xFFFFFF90u), datagram);
    EXPECT_EQ(table(0x1A0), connected);
    for (const DRV_OPS* ops : {stream, datagram, connected}) {
        // The entries have different function types, so they are cast to one pointer type to be
        // checked in a single loop.
        for (const void* entry : {(const void*)ops->create, (const void*)ops->connect, (const void*)ops->connectW,
                                  (const void*)ops->disconnect, (const void*)ops->send, (const void*)ops->receive,
                                  (const void*)ops->request, (const void*)ops->destroy, (const void*)ops->lock,
                                  (const void*)ops->unlock})
            EXPECT_NE(entry, nullptr);
    }
}

TEST(WirelinkDriverGet, RefusesOtherTypesAndLeavesOutAlone) {
    // 127 and 129 are the neighbours of the accepted 128. 0x100 has only zeros in its low eight
    // bits and must fail just as 0 does, although higher bits are set.
    for (uint32_t type : {87u, 0u, 127u, 129u, 0x100u, 0xFFu}) {
        // The marker is compared and never dereferenced. It is not null, so a refusal that cleared
        // the out pointer would be noticed too.
        const DRV_OPS* ops = reinterpret_cast<const DRV_OPS*>(0x1234);
        EXPECT_EQ(DRV_Get(type, &ops), 87) << type;
        EXPECT_EQ(ops, reinterpret_cast<const DRV_OPS*>(0x1234)) << type;
    }
    // The type is a valid one here, so the missing out pointer alone causes the refusal.
    EXPECT_EQ(DRV_Get(DRV_TCP, nullptr), 87);
}

TEST(WirelinkConnection, NullArgumentsGiveInvalidParameter) {
    const DRV_OPS* ops = table(DRV_TCP);
    DRV_CONN* conn = nullptr;
    EXPECT_EQ(ops->create(nullptr, &conn), 87);
    EXPECT_EQ(conn, nullptr);
    uint8_t buffer[4];
    int32_t received = 0;
    EXPECT_EQ(ops->connect(nullptr, "127.0.0.1"), 87);
    EXPECT_EQ(ops->send(nullptr, buffer, 4), 87);
    EXPECT_EQ(ops->receive(nullptr, buffer, 4, &received), 87);
    EXPECT_EQ(ops->request(nullptr, buffer, 4, buffer, 4, &received), 87);
    EXPECT_EQ(ops->lock(nullptr, 0), 87);
    EXPECT_EQ(ops->unlock(nullptr), 87);
    // No result is compared for these two: the check is that both calls return when given a null
    // handle.
    ops->disconnect(nullptr);
    ops->destroy(nullptr);

    // The calls below need a real handle, but none of them supplies an address, so nothing is
    // meant to reach port 1.
    const DRV_TCP_CONFIG config = tcpConfig(1, false);
    Driver d(DRV_TCP, &config);
    EXPECT_EQ(d.ops->connect(d.conn, nullptr), 87);
    EXPECT_EQ(d.ops->connectW(d.conn, nullptr), 87);
    // Lengths and sizes must fit their buffers.
    EXPECT_EQ(d.ops->send(d.conn, nullptr, 4), 87);
    // This handle was never connected. A result of 87 instead of the EBADF of a closed socket
    // shows that the arguments are checked before the socket is used.
    EXPECT_EQ(d.ops->send(d.conn, buffer, -1), 87);
    EXPECT_EQ(d.ops->receive(d.conn, buffer, -4, &received), 87);
    EXPECT_EQ(d.ops->receive(d.conn, buffer, 4, nullptr), 87);
    EXPECT_EQ(d.ops->request(d.conn, buffer, 4, nullptr, 4, &received), 87);
}

TEST(WirelinkConnection, MalformedAddressesAreRefused) {
    const DRV_TCP_CONFIG config = tcpConfig(1, false);
    Driver d(DRV_TCP, &config);
    // The list covers a host name, too few and too many parts, a part above 255 and a trailing
    // space. Only an exact dotted quad may pass, so names are not looked up.
    for (const char* address : {"", "localhost", "127.0.0", "127.0.0.1.5", "256.1.1.1", "127.0.0.1 "})
        EXPECT_EQ(d.ops->connect(d.conn, address), 87) << address;
    // A lone surrogate has no form in the code page: the address counts as none.
    const char16_t broken[] = {u'1', 0xD800, 0};
    EXPECT_EQ(d.ops->connectW(d.conn, broken), 87);
}

TEST(WirelinkConnection, RefusedConnectReportsTheSocketError) {
    // A bound but never listening socket: nothing accepts on its port.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a port, which getsockname then writes back into the same
    // structure. The socket stays open until the end of the test so that nobody else can start
    // listening there.
    sockaddr_in a = loopbackAddress("127.0.0.1", 0);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t size = sizeof a;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&a), &size);
    const DRV_TCP_CONFIG config = tcpConfig(ntohs(a.sin_port), false);
    Driver d(DRV_TCP, &config);
    EXPECT_EQ(d.ops->connect(d.conn, "127.0.0.1"), ECONNREFUSED);
    // No socket was left open: a transfer fails on the closed handle.
    EXPECT_EQ(d.ops->send(d.conn, "x", 1), EBADF);
    ::close(holder);
}

TEST(WirelinkConnection, ConnectsAgainAfterDisconnect) {
    const std::string text = "Heart Pack \n";
    // The peer runs its script once for each of two connections and expects the 12 bytes of the
    // text each time.
    TcpPeer peer({expect(text.size())}, "127.0.0.1", 2);
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), false);
    Driver d(DRV_TCP, &config);
    ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
    ASSERT_EQ(d.ops->send(d.conn, text.data(), static_cast<int32_t>(text.size())), 0);
    // Waiting here makes sure the peer has read the first text before the client disconnects.
    ASSERT_EQ(peer.received(text.size()).size(), text.size());
    d.ops->disconnect(d.conn);
    EXPECT_EQ(d.ops->send(d.conn, "x", 1), EBADF);
    EXPECT_EQ(d.ops->lock(d.conn, 0), 0);  // no mutex after disconnect

    const char16_t wide[] = u"127.0.0.1";
    ASSERT_EQ(d.ops->connectW(d.conn, wide), 0);
    ASSERT_EQ(d.ops->send(d.conn, text.data(), static_cast<int32_t>(text.size())), 0);
    // The peer adds up the bytes of all its connections, so the second wait is for 24 bytes and
    // the result holds the text twice.
    EXPECT_EQ(peer.received(2 * text.size()), Bytes(text.begin(), text.end()) + Bytes(text.begin(), text.end()));
}

TEST(WirelinkConnection, FailedReconnectLeavesNoSocketAndNoMutex) {
    // The mutex belongs to the peer address, so an address of its own keeps tests that run at the
    // same time from disturbing this one.
    const std::string address = uniqueLoopbackAddress();
    TcpPeer peer({}, address);
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), false);
    Driver d(DRV_TCP, &config);
    Driver other(DRV_TCP, &config);
    ASSERT_EQ(d.ops->connect(d.conn, address.c_str()), 0);
    // The system completes this handshake in the peer's backlog, so it succeeds even if the peer
    // never accepts a second client.
    ASSERT_EQ(other.ops->connect(other.conn, address.c_str()), 0);
    // This thread becomes the holder. The later check runs in another thread, where success cannot
    // come from a holder's right to lock again.
    ASSERT_EQ(other.ops->lock(other.conn, 1000), 0);
    // A refused reconnect still costs the old connection: the socket is gone afterwards, although
    // the new address was never usable.
    EXPECT_EQ(d.ops->connect(d.conn, "no address"), 87);
    EXPECT_EQ(d.ops->send(d.conn, "x", 1), EBADF);
    // No mutex any more: lock returns at once although another holds it.
    std::thread([&] { EXPECT_EQ(d.ops->lock(d.conn, 100), 0); }).join();
    EXPECT_EQ(other.ops->unlock(other.conn), 0);
}

TEST(WirelinkConnectionMutex, WithoutConnectLockIsImmediate) {
    const DRV_TCP_CONFIG config = tcpConfig(1, true);
    Driver d(DRV_TCP, &config);
    const Stopwatch watch;
    // With the longest possible time-out, a lock that had something to wait for would hang here
    // instead of returning early by luck.
    EXPECT_EQ(d.ops->lock(d.conn, 0xFFFFFFFFu), 0);
    EXPECT_EQ(d.ops->unlock(d.conn), 0);
    EXPECT_LT(watch.elapsedMs(), 1000);
}

TEST(WirelinkConnectionMutex, ConnectionsToOneAddressExcludeEachOtherAcrossThreads) {
    const std::string address = uniqueLoopbackAddress();
    // Both peers listen on one address but get different ports from the system. That the two
    // connections still exclude each other shows that the port plays no part in the mutex.
    TcpPeer first({}, address);
    TcpPeer second({}, address);
    const DRV_TCP_CONFIG firstConfig = tcpConfig(first.port(), false);
    const DRV_TCP_CONFIG secondConfig = tcpConfig(second.port(), false);
    Driver a(DRV_TCP, &firstConfig);
    Driver b(DRV_TCP, &secondConfig);
    ASSERT_EQ(a.ops->connect(a.conn, address.c_str()), 0);
    ASSERT_EQ(b.ops->connect(b.conn, address.c_str()), 0);
    ASSERT_EQ(a.ops->lock(a.conn, 1000), 0);
    std::thread([&] {
        // The attempt runs in a second thread because the holding thread may lock again. 1460 is
        // the time-out result after 100 ms.
        EXPECT_EQ(b.ops->lock(b.conn, 100), 1460);
    }).join();
    // Releasing by a thread that does not hold it fails with a system error.
    std::thread([&] { EXPECT_NE(b.ops->unlock(b.conn), 0); }).join();
    // The release has to come from the thread that took the lock, which is the test's own thread.
    ASSERT_EQ(a.ops->unlock(a.conn), 0);
    std::thread([&] {
        EXPECT_EQ(b.ops->lock(b.conn, 1000), 0);
        EXPECT_EQ(b.ops->unlock(b.conn), 0);
    }).join();
}

}  // namespace
