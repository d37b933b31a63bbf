// Failure records and hex dumps written through the real logging library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "journal.h"
#include "platform/testing/temp_dir.h"
#include "wirelink/tests/scripted_peer.h"
#include "wirelink/tests/test_support.h"

using namespace wltest;

namespace {

// Each test writes to a log file in its own temporary directory, so the text it reads back holds
// only its own records.
class WirelinkLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.created());
        path_ = dir_.file("traffic.log");
        ASSERT_EQ(LOG_Get(&log_), 0);
        ASSERT_EQ(log_->open(LOG_INFO, path_.c_str(), "WIRE"), 0);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed ASSERT, possibly before log_ was set.
        if (log_ != nullptr) log_->close();
    }
    std::string text() const {
        // Binary mode keeps the \r\n line ends that the expected records contain.
        std::ifstream in(path_, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    const LOG_OPS* log_ = nullptr;
    platform::testing::TempDir dir_{"wirelink-log"};
    std::string path_;
};

TEST_F(WirelinkLogTest, FramedStreamTrafficIsDumpedInBothDirections) {
    // The last step takes in the separate send: its 12-byte header and the single byte "Z".
    TcpPeer peer({expect(12 + 3), reply(frameHeader(FRAME_REQUEST, 2, 0) + Bytes{0xAB, 0xCD}), expect(12 + 1)});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), true, log_);
    {
        // The connection is destroyed before the log is read, so the checks also cover whatever
        // its destruction writes.
        Driver d(DRV_TCP, &config);
        ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
        uint8_t buffer[8];
        int32_t received = 0;
        ASSERT_EQ(d.ops->request(d.conn, "abc", 3, buffer, 8, &received), 0);
        ASSERT_EQ(d.ops->send(d.conn, "Z", 1), 0);
    }
    const std::string log = text();
    // A request goes out as one block: header and data in one dump.
    EXPECT_NE(log.find("[IN DATA: ] [INFO] 04 00 00 00 03 00 00 00 08 00 00 00 61 62 63 \r\n"), std::string::npos)
        << log;
    // The titles are not named from the client's side: IN DATA is what it sends, OUT DATA what it
    // gets. A reply is dumped in two parts, header and payload, although the peer sent both
    // together.
    EXPECT_NE(log.find("[OUT DATA: ] [INFO] 04 00 00 00 02 00 00 00 00 00 00 00 \r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[OUT DATA: ] [INFO] AB CD \r\n"), std::string::npos) << log;
    // A send dumps its header and its data separately.
    EXPECT_NE(log.find("[IN DATA: ] [INFO] 05 00 00 00 01 00 00 00 00 00 00 00 \r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[IN DATA: ] [INFO] 5A \r\n"), std::string::npos) << log;
    // Failure records carry the word ERROR in their text even at level INFO, so its absence means
    // that no failure was recorded.
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

TEST_F(WirelinkLogTest, UnframedReplyDumpHoldsTheBytesThatArrived) {
    // Closing after the answer ends the unframed read at once instead of after a time-out.
    TcpPeer peer({expect(2), reply(Bytes{'o', 'k'}), closeConnection()});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), false, log_);
    {
        Driver d(DRV_TCP, &config);
        ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
        uint8_t buffer[4096];
        int32_t received = 0;
        ASSERT_EQ(d.ops->request(d.conn, "hi", 2, buffer, sizeof buffer, &received), 0);
        ASSERT_EQ(received, 2);
    }
    const std::string log = text();
    EXPECT_NE(log.find("[IN DATA: ] [INFO] 68 69 \r\n"), std::string::npos) << log;
    // Only the 2 bytes received are dumped, not the 4096 the buffer could take.
    EXPECT_NE(log.find("[OUT DATA: ] [INFO] 6F 6B \r\n"), std::string::npos) << log;
}

TEST_F(WirelinkLogTest, FailuresAreWrittenWithTheirCodeAndStep) {
    // A FRAME_READ header is the wrong kind of answer to a request and makes it fail.
    TcpPeer peer({expect(12 + 1), reply(frameHeader(FRAME_READ, 0, 0))});
    const DRV_TCP_CONFIG config = tcpConfig(peer.port(), true, log_);
    {
        Driver d(DRV_TCP, &config);
        // A missing address is refused with 87, and the same connection can still connect
        // afterwards.
        EXPECT_EQ(d.ops->connect(d.conn, nullptr), 87);
        ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
        uint8_t buffer[8];
        int32_t received = 0;
        EXPECT_EQ(d.ops->request(d.conn, "a", 1, buffer, 8, &received), E_DRV_BADREPLY);
    }
    const std::string log = text();
    // Codes are logged in hexadecimal, so 87 appears as 0x57. The numbers after LINE are compared
    // literally, so a change to them in the library has to be repeated here.
    EXPECT_NE(log.find("[WIRE] [INFO] LINE: 201 ERROR : 0x57\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[WIRE] [INFO] LINE: 504 ERROR : 0xe6000003\r\n"), std::string::npos) << log;
}

TEST_F(WirelinkLogTest, DatagramTitlesEndTheirLine) {
    // No script is started: a bound socket is enough for the datagrams to be sent.
    UdpPeer peer;
    const DRV_UDP_CONFIG config = udpConfig(0, "127.0.0.1", peer.port(), true, log_);
    {
        Driver d(DRV_UDP, &config);
        ASSERT_EQ(d.ops->connect(d.conn, "127.0.0.1"), 0);
        ASSERT_EQ(d.ops->send(d.conn, "\x01\x02", 2), 0);
    }
    const std::string log = text();
    // Here the line break sits inside the title's brackets, where the stream transport has only a
    // space. Header and data are dumped separately, as in a stream send.
    EXPECT_NE(log.find("[IN DATA: \r\n] [INFO] 05 00 00 00 02 00 00 00 00 00 00 00 \r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[IN DATA: \r\n] [INFO] 01 02 \r\n"), std::string::npos) << log;
}

TEST_F(WirelinkLogTest, NothingIsLoggedWithoutALoggerOrByTheLockEntries) {
    // Both connections use this address and so compete for the same mutex, while other test runs
    // stay out of it.
    const std::string address = uniqueLoopbackAddress();
    TcpPeer quiet({expect(12 + 1), reply(frameHeader(FRAME_READ, 0, 0))}, address);
    TcpPeer logged({}, address);
    const DRV_TCP_CONFIG quietConfig = tcpConfig(quiet.port(), true);
    // Only the holder has the logger. Its part is to fail at the lock calls, while the silent
    // connection produces failures that would be logged if it had one.
    const DRV_TCP_CONFIG loggedConfig = tcpConfig(logged.port(), false, log_);
    {
        Driver silent(DRV_TCP, &quietConfig);
        Driver holder(DRV_TCP, &loggedConfig);
        EXPECT_EQ(silent.ops->connect(silent.conn, nullptr), 87);
        ASSERT_EQ(silent.ops->connect(silent.conn, address.c_str()), 0);
        uint8_t buffer[8];
        int32_t received = 0;
        EXPECT_EQ(silent.ops->request(silent.conn, "a", 1, buffer, 8, &received), E_DRV_BADREPLY);
        // A lock that times out and a release that fails are not logged.
        ASSERT_EQ(holder.ops->connect(holder.conn, address.c_str()), 0);
        ASSERT_EQ(silent.ops->lock(silent.conn, 1000), 0);
        // The second thread tries the lock while this one holds it, and gets the time-out code
        // 1460 after 50 ms. Joining before the unlock below keeps the lock taken for the whole
        // attempt.
        std::thread([&] {
            EXPECT_EQ(holder.ops->lock(holder.conn, 50), 1460);
            EXPECT_NE(holder.ops->unlock(holder.conn), 0);
        }).join();
        EXPECT_EQ(silent.ops->unlock(silent.conn), 0);
        holder.ops->disconnect(holder.conn);
    }
    // The whole file is compared, so a single record from any of the steps above fails the test.
    EXPECT_EQ(text(), "");
}

}  // namespace
