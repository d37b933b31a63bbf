// tagsim as a server many clients share: hostile or slow requests, silent
// sockets, budgets and the request record, each against a real process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/reply_rule.h"
#include "plantlink/tests/support/bytes.h"
#include "plantlink/tests/support/exchange.h"
#include "tools/tagsim/testing/tagsim_process.h"
#include "plantlink/core/wire_layouts.h"

using namespace plantlink;
using namespace plantlink::testing;
using namespace tagsim::testing;

namespace {

const char kTags[] = R"(1 | T.F64  | float64 | DB1
2 | T.BLOB | blob    | DB1
@history T.F64 1000 1.0
@history T.F64 2000 2.0
)";

// A logged-in connection to the simulator.
std::unique_ptr<CProxyConnection> login(const TagsimProcess& sim) {
    auto link = std::make_unique<CProxyConnection>(sim.server());
    if (!link->connectAndLogin()) return nullptr;
    return link;
}

ReplyVerdict call(CProxyConnection& link, uint8_t command, const CByteBuffer& payload, CByteBuffer& reply,
                  size_t items = 0, int receiveMs = 10000) {
    const long n = exchange(link, command, payload, reply, receiveMs);
    return judgeReply(command, n, reply.bytes(), items);
}

CByteBuffer bytesOf(const ByteString& b) {
    CByteBuffer out;
    out.append(b.bytes.data(), b.bytes.size());
    return out;
}

// A plain TCP connection that sends what the test says and nothing else.
int rawConnect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Waits for the peer to close; false when it stays open for timeoutMs.
bool closedByPeer(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    char c;
    return ::poll(&p, 1, timeoutMs) == 1 && ::recv(fd, &c, 1, 0) == 0;
}

}  // namespace

TEST(SharedServer, ATagNameWithANulByteIsRefusedAndTheServerLivesOn) {
    TagsimProcess sim;
    ASSERT_TRUE(sim.running()) << sim.banner();
    auto link = login(sim);
    ASSERT_TRUE(link);
    CByteBuffer reply;
    const std::string text("0|zz\0q|float64\n", 15);
    auto v = call(*link, CMD_IMPORT_TAGS, bytesOf(ByteString().text(text)), reply);
    ASSERT_GE(reply.size(), kHeaderSize);
    EXPECT_EQ(reply.bytes()[11], E_DBERR_FAIL) << "the only line is refused";
    // The same connection is still answered: the server did not fall over.
    CByteBuffer names;
    appendName(names, "zz");
    v = call(*link, CMD_GET_TAG_ATTR, names, reply, 1);
    ASSERT_TRUE(v.parse) << v.result;
    EXPECT_TRUE(sim.running());
}

TEST(SharedServer, AFilterThatRejectsEverythingNeitherFreezesOthersNorRunsOn) {
    TagsimProcess sim({.tags = kTags, .arguments = {"--history-hours", "0"}});
    ASSERT_TRUE(sim.running()) << sim.banner();
    auto slow = login(sim);
    auto other = login(sim);
    ASSERT_TRUE(slow && other);

    // One interpolated value a second over 68 years, none of them passing.
    const std::string expression = "value > 1e300";
    ReplyVerdict slowVerdict;
    std::thread reading([&] {
        CByteBuffer reply;
        slowVerdict = call(*slow, CMD_GET_HISTORY_FILTER,
                           bytesOf(ByteString().i32(1).i32(0).i32(0x7FFFFFFF).i32(1).i32(hdtInterp).i32(10)
                                       .i32(static_cast<int32_t>(expression.size())).text(expression)),
                           reply, 0, 60000);
    });
    // Meanwhile another client is served.
    CByteBuffer reply;
    const auto v = call(*other, CMD_GET_SNAPSHOT, bytesOf(ByteString().i32(1)), reply, 1, 5000);
    EXPECT_TRUE(v.parse) << "result " << v.result;
    reading.join();
    EXPECT_EQ(slowVerdict.result, E_QVTE_TIMEOUT) << "the bounded read says it gave up";
}

TEST(SharedServer, ADescendingBatchOfAHundredThousandValuesIsStoredWhole) {
    TagsimProcess sim({.tags = kTags, .arguments = {"--history-hours", "0"}});
    ASSERT_TRUE(sim.running()) << sim.banner();
    auto link = login(sim);
    ASSERT_TRUE(link);
    constexpr int32_t kCount = 100000;
    CByteBuffer body;
    appendName(body, "T.F64");
    for (int32_t i = 0; i < kCount; ++i) {
        t_value v{};
        v.type = dtFloat64;
        v.time = 1'600'000'000 - i;  // newest first
        const double x = i;
        std::memcpy(v.value.raw, &x, sizeof x);
        appendWireValue(body, v);
    }
    CByteBuffer request;
    ASSERT_EQ(appendSection(request, kCount, {}, body.bytes(), compressTagHistory(kCount)), SectionStatus::Ok);
    CByteBuffer reply;
    // Before the merge, each value moved every stored one: half a minute.
    auto v = call(*link, CMD_WRITE_TAG_HISTORY, request, reply, kCount, 15000);
    ASSERT_TRUE(v.parse) << "result " << v.result;
    const auto results = readInt16List(framePayload(reply.bytes()), kCount + 1);
    ASSERT_EQ(results.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(std::count(results.begin(), results.end(), 0), kCount);

    // Stored in time order: the oldest comes first.
    v = call(*link, CMD_GET_HISTORY, bytesOf(ByteString().i32(1).i32(0).i32(1'600'000'000).i32(0).i32(hdtRaw)), reply);
    ASSERT_TRUE(v.parse);
    Reader in(framePayload(reply.bytes()));
    in.skip(wire::kHistoryReplySkip);
    std::vector<int32_t> times;
    wire::HistoryEntry e{};
    while (times.size() < 3 && in.read(e)) times.push_back(e.time);
    // The two values of the tag file, then the oldest of the batch.
    EXPECT_EQ(times, (std::vector<int32_t>{1000, 2000, 1'600'000'000 - kCount + 1}));
}

TEST(SharedServer, SilentSocketsCannotLockOthersOut) {
    TagsimProcess sim({.arguments = {"--login-timeout", "1"}});  // 64 places
    ASSERT_TRUE(sim.running()) << sim.banner();
    std::vector<int> silent;
    for (int i = 0; i < 64; ++i) {
        const int fd = rawConnect(sim.port());
        if (fd >= 0) silent.push_back(fd);
    }
    ASSERT_EQ(silent.size(), 64u);
    // Every place is held by a silent socket; the newcomer waits in the
    // queue until the login deadline frees them, then it is served.
    auto link = login(sim);
    ASSERT_TRUE(link) << "a client got no answer while silent sockets held every place";
    EXPECT_TRUE(closedByPeer(silent.front(), 10000)) << "the silent socket was never closed";
    for (int fd : silent) ::close(fd);
}

TEST(SharedServer, AFrameCutShortIsClosedAtItsDeadline) {
    TagsimProcess sim({.arguments = {"--frame-timeout", "1"}});
    ASSERT_TRUE(sim.running()) << sim.banner();
    const int fd = rawConnect(sim.port());
    ASSERT_GE(fd, 0);
    // The sync word and a few header bytes, then nothing.
    const uint8_t part[] = {0x5A, 0xA5, 0x5A, 0xA5, 0x40, 0x00};
    ASSERT_EQ(::send(fd, part, sizeof part, 0), static_cast<ssize_t>(sizeof part));
    EXPECT_TRUE(closedByPeer(fd, 10000));
    ::close(fd);
}

TEST(SharedServer, BudgetsRefuseWithResult167) {
    TagsimProcess sim({.tags = kTags, .arguments = {"--history-hours", "0", "--max-tags", "3", "--max-store-mb", "1"}});
    ASSERT_TRUE(sim.running()) << sim.banner();
    auto link = login(sim);
    ASSERT_TRUE(link);
    CByteBuffer reply;

    t_tagdef defs[2]{};
    setField(defs[0].name, "T.THIRD");
    defs[0].type = dtFloat32;
    setField(defs[1].name, "T.FOURTH");
    defs[1].type = dtFloat32;
    CByteBuffer insert;
    appendInsertTags(insert, defs, false);
    auto v = call(*link, CMD_INSERT_TAGS, insert, reply, 2);
    ASSERT_TRUE(v.parse);
    EXPECT_EQ(readInt16List(framePayload(reply.bytes()), 10), (std::vector<int16_t>{0, E_QVTE_MEMORY}));

    // 300 KiB blobs into a 1 MiB store: a snapshot write counts twice (the
    // snapshot and its history value), so the second one no longer fits.
    const std::string blob(300 * 1024, 'b');
    std::vector<int32_t> results;
    for (int i = 0; i < 3; ++i) {
        auto head = ByteString().field("T.BLOB", 80).i32(1'700'000'000 + i).i16(0).i16(0)
                        .i32(static_cast<int32_t>(blob.size())).text(blob);
        results.push_back(call(*link, CMD_WRITE_SNAPSHOT_BLOB, bytesOf(head), reply).result);
    }
    EXPECT_EQ(results, (std::vector<int32_t>{0, E_QVTE_MEMORY, E_QVTE_MEMORY}));
    // Reads go on.
    EXPECT_TRUE(call(*link, CMD_GET_SNAPSHOT, bytesOf(ByteString().i32(1)), reply, 1).parse);
}

TEST(SharedServer, TheRecordIsPrivateHoldsNoDigestAndCannotBeForged) {
    TagsimProcess sim;
    const std::string record = sim.recordPath();
    ASSERT_TRUE(sim.running()) << sim.banner();
    {
        CProxyConnection forger(sim.server("x\n64 65 0 u", "pw"));
        forger.connectAndLogin();
    }
    {
        CProxyConnection honest(sim.server("operator", "secret"));
        ASSERT_TRUE(honest.connectAndLogin());
    }
    struct stat st {};
    ASSERT_EQ(::stat(record.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto lines = readLines(record);
    ASSERT_EQ(lines.size(), 2u) << "one line per login, none forged";
    EXPECT_EQ(lines[0], "64 65 0 user=x\\x0A64\\x2065\\x200\\x20u digest=upper-case-hex");
    EXPECT_EQ(lines[1], "64 65 0 user=operator digest=upper-case-hex");
}
