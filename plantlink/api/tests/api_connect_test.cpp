// Handles, connecting, the link's failures and the server calls, against
// tagsim as a real process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "plantlink/api/tests/api_fixture.h"

using namespace plantlink::testing;

namespace {

// Drives the C API against real tagsim processes and checks the codes and outputs a caller sees
// when opening, connecting, calling and losing the link. Tests about the choice of server, or
// about having none, set up their own servers and handles; the others use the fixture's connected
// handle. Faults are injected by giving the peer a control line just before the call that should
// meet it. Outputs are often preset to a wrong value, so that a passing check proves the library
// wrote them.
t_serveritem nowhere() {
    t_serveritem s{};
    std::strcpy(s.ip, "127.0.0.1");
    s.port = unusedPort();
    return s;
}

}  // namespace

TEST(ApiOpen, RecordListsAndTexts) {
    TagsimProcess peer;
    ASSERT_TRUE(peer.running()) << peer.startError();
    t_serveritem servers[12];
    for (auto& s : servers) s = nowhere();

    // Neither an empty list nor a null one yields a handle, so there is nothing to close here.
    EXPECT_EQ(QVT_Open(servers, 0), nullptr);
    EXPECT_EQ(QVT_Open(nullptr, 3), nullptr);

    // Only the first ten records count: the peer as 11th and 12th is never tried.
    servers[10] = servers[11] = peer.server();
    QVT_HANDLE h = QVT_Open(servers, 12);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QVT_Connect(h), E_APIE_BADREPLY);
    // The peer's count for 64 is 0 here and 1 after the successful connect below, which shows that
    // the first connect never reached it.
    EXPECT_EQ(peer.count(64), 0u);
    EXPECT_EQ(QVT_Close(h), 0);

    // Index 9 is the tenth record, the last that counts. The nine before it lead nowhere, so
    // connecting must carry on past failures.
    servers[9] = peer.server();
    h = QVT_Open(servers, 12);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QVT_Connect(h), 0);
    EXPECT_EQ(peer.count(64), 1u);
    QVT_Close(h);

    // The longest dotted IPv4 address has 15 characters; one more is refused, not cut.
    EXPECT_EQ(QVT_Open2("127.000.000.0001", peer.port(), "u", "p", 0), nullptr);  // 16 bytes
    EXPECT_EQ(QVT_Open2("", peer.port(), "u", "p", 0), nullptr);
    EXPECT_EQ(QVT_Open2(nullptr, peer.port(), "u", "p", 0), nullptr);
    // A null user and password are accepted, unlike a null address.
    h = QVT_Open2("127.0.0.1", peer.port(), nullptr, nullptr, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QVT_Connect(h), 0);
    QVT_Close(h);

    const char* ips[] = {"127.0.0.1"};
    const char* users[] = {"operator"};
    const char* passwords[] = {"pw"};
    // This call takes ports as int16_t, so port 40000 travels as -25536 and the library has to
    // read the same 16 bits as unsigned.
    const int16_t ports[] = {static_cast<int16_t>(peer.port())};
    h = QVTCreate(ips, users, passwords, ports, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QVTConnect(h), 0);
    t_serveritem connected{};
    int32_t id = 0;
    // The handle came from QVTCreate, yet the QVT_ call accepts it: both families work on the same
    // handles.
    EXPECT_EQ(QVT_GetSvrConInfo(h, &connected, &id), 0);
    EXPECT_STREQ(connected.user, "operator");
    EXPECT_GT(id, 0);
    char ip[16] = {};
    EXPECT_EQ(QVTGetSvrConInfo(h, ip, &id), 0);
    EXPECT_STREQ(ip, "127.0.0.1");
    EXPECT_EQ(QVTDestroy(h), 0);

    h = QVTCreate2("127.0.0.1", "u", "p", peer.port(), 1);  // group mode, empty group
    ASSERT_NE(h, nullptr);
    // With no group member to choose, the connect must still succeed on the configured server.
    EXPECT_EQ(QVT_Connect(h), 0);
    QVT_Close(h);
}

TEST(ApiOpen, NothingToConnectToGives196ThenEveryCall193) {
    const t_serveritem s = nowhere();
    QVT_HANDLE h = QVT_Open(&s, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QVT_Connect(h), E_APIE_BADREPLY);

    Names names{"B1.RUN"};
    t_value values[1];
    t_tagitem item{};
    std::strcpy(item.name, "B1.RUN");
    // flag starts at 7, so the 0 expected below must have been written by the call.
    int32_t n = 0, flag = 7;
    t_serverinfo info;
    // A non-null pointer that is never followed; finding it null afterwards proves that the failed
    // string read cleared it.
    t_value* slot = reinterpret_cast<t_value*>(&n);
    QVT_STREAM stream = nullptr;
    // A stream can be created without a connection; only the call made on it needs the link.
    ASSERT_EQ(qvt_rpc_create(h, &stream), 0);
    const int32_t results[] = {
        QVT_GetSnapshot(h, names.data(), values, 1),
        QVT_GetTagAttr(h, &item, 1),
        QVT_IsConnect(h),
        QVT_SendIdel(h, &n),
        QVT_GetServerInfo(h, &info),
        QVT_GetRealStr(h, "W1.OPERATOR", &slot),
        QVT_GetHisVal(h, "B1.RUN", 0, 100, 0, 0, values, 1, &n),
        qvt_get_snapshot(h, names.data(), values, 1),
        QVT_DelHis(h, "B1.RUN", 0, 10),
        qvt_rpc_call(stream, "echo"),
        QVTQueryTagFromQvt(h, "*", "*", 0, &n),
    };
    // The calls in the braces run in order, so the index in a failure message names the call: 3 is
    // QVT_SendIdel.
    for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], E_APIE_CONNECT) << "call " << i;
    EXPECT_EQ(slot, nullptr);
    // This variant returns 0 and reports the state through flag, while QVT_IsConnect in the list
    // above returns the state as its code.
    EXPECT_EQ(QVTIsConnect(h, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(qvt_rpc_destroy(stream), 0);
    QVT_Close(h);
}

// The handle is judged before the other arguments: the null outputs and zero counts passed along
// must not change the code.
TEST(ApiOpen, NullHandleGives192Everywhere) {
    int32_t n = 5;
    t_value* slot = nullptr;
    const int32_t results[] = {
        QVT_Connect(nullptr),          QVT_DisConnect(nullptr),       QVT_IsConnect(nullptr),
        QVT_Close(nullptr),            QVT_SendIdel(nullptr, &n),     QVT_GetSnapshot(nullptr, nullptr, nullptr, 0),
        QVT_GetRealStr(nullptr, "x", &slot), QVTGetSnapshot(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                            nullptr, nullptr, 0),
        qvt_get_snapshot(nullptr, nullptr, nullptr, 0), qvt_get_property(nullptr, "a", &n, 4),
        qvt_rpc_destroy(nullptr),      qvt_rpc_call(nullptr, "echo"), qvt_rpc_seek(nullptr, 0, 0),
        QVTEnumTagAttr(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
    };
    for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], E_APIE_HANDLE) << "call " << i;
    // Outputs are cleared even when the handle is refused, so the stream starts non-null and has
    // to end null.
    QVT_STREAM stream = reinterpret_cast<QVT_STREAM>(&n);
    EXPECT_EQ(qvt_rpc_create(nullptr, &stream), E_APIE_HANDLE);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(qvt_rpc_size(nullptr, &n), E_APIE_HANDLE);
    EXPECT_EQ(n, 0);
}

// Each test gets a peer process and handle of its own, so a fault or group set in one cannot reach
// the next.
class ApiServer : public ApiTest {};

TEST_F(ApiServer, IdleInfoAndGroups) {
    int32_t value = 0;
    EXPECT_EQ(QVT_SendIdel(handle_, &value), 0);
    EXPECT_GT(value, 1000000000);  // the server's clock
    EXPECT_EQ(QVT_IsConnect(handle_), 0);
    int32_t flag = 0;
    EXPECT_EQ(QVTIsConnect(handle_, &flag), 0);
    EXPECT_EQ(flag, 1);

    t_serverinfo info{};
    // A missing output structure is reported as 194 even on a working link.
    EXPECT_EQ(QVT_GetServerInfo(handle_, nullptr), E_APIE_MEMORY);
    ASSERT_EQ(QVT_GetServerInfo(handle_, &info), 0);
    // The nine tags of kTestPlant; adding a line there changes this figure and the one below.
    EXPECT_EQ(info.tags, 9);
    int32_t version = 0, tags = 0;
    float cpu = -1;
    // Outputs the caller does not want may be null and are skipped.
    ASSERT_EQ(QVTGetServerInfo(handle_, &version, nullptr, nullptr, nullptr, &tags, &cpu, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(version, info.version);
    EXPECT_EQ(tags, 9);

    // A server information reply of 271 bytes: 173.
    peer_.setControl("trim255 92 1\n");
    // The short reply costs only this call; the group calls below go on over the same link.
    EXPECT_EQ(QVT_GetServerInfo(handle_, &info), E_QVTE_NODATA);

    t_serveritem group[3] = {};
    int32_t count = 3;
    EXPECT_EQ(QVT_GetGroups(handle_, group, &count), E_QVTE_NODATA);  // no group yet: n = 0
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QVT_SetGroups(handle_, group, 0), E_QVTE_NODATA);
    // Sizes 0 and 11 are refused. The array has 3 records, so the size must be judged before any
    // record is read.
    EXPECT_EQ(QVT_SetGroups(handle_, group, 11), E_QVTE_NODATA);
    std::strcpy(group[0].ip, "10.1.1.1");
    group[0].port = 5000;
    std::strcpy(group[1].ip, "10.1.1.2");
    group[1].port = 5001;
    ASSERT_EQ(QVT_SetGroups(handle_, group, 2), 0);
    t_serveritem back[4] = {};
    // count is the capacity going in and the number returned coming out: with 2 members stored, 1
    // gives 1 and 4 gives 2.
    count = 1;
    ASSERT_EQ(QVT_GetGroups(handle_, back, &count), 0);
    EXPECT_EQ(count, 1);  // no more than the capacity
    EXPECT_STREQ(back[0].ip, "10.1.1.1");
    count = 4;
    ASSERT_EQ(QVT_GetGroups(handle_, back, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(back[1].port, 5001);
}

TEST_F(ApiServer, LinkDroppedMidCallGives193AndAReconnectWorks) {
    Names names{"B1.FIC101.PV", "B1.COUNT"};
    t_value values[2];
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 2), 0);  // names resolved and cached

    peer_.setControl("close 80 1\n");  // half a snapshot reply, then the connection closes
    EXPECT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 2), E_APIE_CONNECT);
    // The values are marked even though the call failed; otherwise the 0 from the first read would
    // still look like success.
    EXPECT_EQ(values[0].error, E_QVTE_NOTAG);
    // The handle remembers the loss, so later calls fail with 193 until QVT_Connect is called
    // again.
    EXPECT_EQ(QVT_IsConnect(handle_), E_APIE_CONNECT);
    EXPECT_EQ(qvt_get_snapshot(handle_, names.data(), values, 2), E_APIE_CONNECT);

    // The same handle reconnects without being closed and opened again.
    ASSERT_EQ(QVT_Connect(handle_), 0);
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), values, 2), 0);
    EXPECT_EQ(values[0].error, 0);
    EXPECT_EQ(values[1].type, dtInt32);
}

TEST_F(ApiServer, ReplyPreludesAndSplitsAreReassembled) {
    Names names{"B1.COUNT"};
    t_value value;
    // These faults disturb how one reply arrives but do not end the link, so the call must still
    // return 0 with a good value.
    for (const char* fault : {"garbage 80 1\n", "split 80 1\n", "badcrc 80 1\n"}) {
        ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), &value, 1), 0);  // resolves outside the fault
        peer_.setControl(fault);
        EXPECT_EQ(QVT_GetSnapshot(handle_, names.data(), &value, 1), 0) << fault;
        EXPECT_EQ(value.error, 0) << fault;
        EXPECT_EQ(value.type, dtInt32) << fault;
    }
}

TEST_F(ApiServer, DisconnectThenCallsGive193) {
    EXPECT_EQ(QVT_DisConnect(handle_), 0);
    int32_t v = 0;
    EXPECT_EQ(QVT_SendIdel(handle_, &v), E_APIE_CONNECT);
    // Disconnecting twice is not an error, and either family's call will do.
    EXPECT_EQ(QVTDisConnect(handle_), 0);
    ASSERT_EQ(QVT_Connect(handle_), 0);
    EXPECT_EQ(QVT_SendIdel(handle_, &v), 0);
}

TEST(ApiChoice, TheLeastLoadedServerIsKept) {
    TagsimProcess light(TagsimProcess::Setup{kTestPlant, {"--load", "1"}});
    // The member's password goes in a group file only its owner may read.
    platform::testing::TempDir files{"api-group"};
    // The group file needs the lighter peer's port, so that peer has to be started before the
    // heavy one.
    const std::string group = files.write("group", "127.0.0.1:" + std::to_string(light.port()) + ":member:pw\n");
    ASSERT_EQ(::chmod(group.c_str(), 0600), 0);
    TagsimProcess heavy(TagsimProcess::Setup{kTestPlant, {"--load", "5", "--group-file", group}});
    TagsimProcess equal(TagsimProcess::Setup{kTestPlant, {"--load", "5"}});
    ASSERT_TRUE(light.running() && heavy.running() && equal.running());

    // Group mode: the configured server names the lighter member.
    QVT_HANDLE h = QVTCreate2("127.0.0.1", "u", "p", heavy.port(), 1);
    ASSERT_EQ(QVT_Connect(h), 0);
    t_serveritem connected{};
    int32_t id = 0;
    ASSERT_EQ(QVT_GetSvrConInfo(h, &connected, &id), 0);
    // Loads of 1 against 5: the handle must end up on the member, not on the server it was created
    // with.
    EXPECT_EQ(connected.port, light.port());
    EXPECT_STREQ(connected.user, "member");  // the member's own record
    QVT_Close(h);

    // List mode: equal figures keep the first in list order.
    const t_serveritem list[] = {equal.server(), heavy.server()};
    h = QVT_Open(list, 2);
    ASSERT_EQ(QVT_Connect(h), 0);
    ASSERT_EQ(QVT_GetSvrConInfo(h, &connected, &id), 0);
    EXPECT_EQ(connected.port, equal.port());
    QVT_Close(h);
}
