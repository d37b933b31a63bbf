// The link against the simulator in its own process: login, server choice,
// and reassembly of replies spoiled by the simulator's fault switches.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "plantlink/core/commands.h"
#include "plantlink/core/local_addresses.h"
#include "plantlink/core/password_digest.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/reply_rule.h"
#include "plantlink/core/server_choice.h"
#include "plantlink/tests/support/exchange.h"
#include "tools/tagsim/testing/tagsim_process.h"

using namespace plantlink;
using namespace plantlink::testing;
using namespace tagsim::testing;

namespace {

// Drives the client connection against simulator processes that the tests start on this machine,
// with command-line options choosing load, accounts, login reply form or faults. A test takes a
// server record from the simulator, builds a connection from it, logs in and sends commands
// through exchange. The client's view is checked by reply length, frame command and judgeReply,
// and the server's view by its records, which loginLines narrows to logins. Later tests hand
// several simulators to the list and group choosers and check which connection comes back.
std::vector<std::string> loginLines(const TagsimProcess& sim) {
    std::vector<std::string> out;
    // A record begins with its command number. The space in the prefix keeps out longer numbers
    // that merely start with 64.
    for (const auto& line : sim.records())
        if (line.rfind("64 ", 0) == 0) out.push_back(line);
    return out;
}

// Sends command 91 with an empty payload and passes on what exchange returns: 20 for a good reply
// (16 header bytes and 4 of payload), or -1 when the link fails. The reply command is 155, which
// is 91 + 64.
long idle(CProxyConnection& c, CByteBuffer& reply, int timeoutMs = 5000) {
    return exchange(c, CMD_IDLE, std::span<const uint8_t>{}, reply, timeoutMs);
}

}  // namespace

TEST(Link, LoginCarriesTheUpperCaseDigestAsTheServerReceivesIt) {
    TagsimProcess sim;
    ASSERT_TRUE(sim.running()) << sim.banner();
    for (const std::string password : {"secret", ""}) {
        CProxyConnection c(sim.server("operator", password));
        ASSERT_TRUE(c.connectAndLogin());
        // These are the figures of a simulator started without options; the load and version test
        // below sets its own.
        EXPECT_EQ(c.serverVersion(), 10016);
        EXPECT_EQ(c.loadFigure(), 0);
    }
    const auto lines = loginLines(sim);
    // The records are read after both logins, and the count must hold before the lines are
    // indexed.
    ASSERT_EQ(lines.size(), 2u);
    // 16 + 49 bytes: the user field, the digest and a NUL. The record keeps
    // the digest's form only (the digest is as good as the password); that
    // it is the right one the account check shows below.
    EXPECT_EQ(lines[0], "64 65 0 user=operator digest=upper-case-hex");
    // The empty password gives the same line, so it too travels as a digest and not as an empty
    // field.
    EXPECT_EQ(lines[1], "64 65 0 user=operator digest=upper-case-hex");
}

TEST(Link, LoginIsCheckedAgainstTheAccounts) {
    TempDir dir;
    // One account for each form of entry: a plain password, a stored digest (here of the empty
    // password) and a disabled account. The cases then show that the password is case-sensitive,
    // and that a disabled account is refused even with its right password.
    const std::string users = dir.write("users", "admin admin\nviewer md5:" + passwordDigest("") + "\nold pw disabled\n");
    TagsimProcess sim({.arguments = {"--users", users}});
    ASSERT_TRUE(sim.running()) << sim.banner();
    const struct {
        const char* user;
        const char* password;
        int result;
    } cases[] = {{"admin", "admin", 0}, {"viewer", "", 0}, {"admin", "Admin", E_DS_PASSERR},
                 {"nobody", "admin", E_DS_NOOPERATOR}, {"old", "pw", E_DS_USERLOCK}};
    for (const auto& c : cases) {
        CProxyConnection connection(sim.server(c.user, c.password));
        EXPECT_EQ(connection.connectAndLogin(), c.result == 0) << c.user;
        // After a refusal the connection is down, yet the server's code can still be read from it.
        EXPECT_EQ(connection.loginResult(), c.result) << c.user;
        EXPECT_EQ(connection.isConnected(), c.result == 0) << c.user;
    }
}

TEST(Link, LoadAndVersionOnlyWhenTheLoginReplyCarriesThem) {
    const struct {
        const char* form;
        int load;
        int version;
    } cases[] = {{"full", 7, 9999}, {"load", 7, 0}, {"none", 0, 0}};
    // The simulator's options stay the same and only the reply form changes. A figure the reply
    // leaves out reads as 0 and does not fail the login: "load" gives 7 and 0 although the server
    // was started with version 9999.
    for (const auto& c : cases) {
        TagsimProcess sim({.arguments = {"--load", "7", "--server-version", "9999", "--login-reply", c.form}});
        ASSERT_TRUE(sim.running()) << sim.banner();
        CProxyConnection connection(sim.server());
        ASSERT_TRUE(connection.connectAndLogin()) << c.form;
        EXPECT_EQ(connection.loadFigure(), c.load) << c.form;
        EXPECT_EQ(connection.serverVersion(), c.version) << c.form;
    }
}

TEST(Link, UnusableServerRecordsFailAtOnce) {
    TagsimProcess sim;
    ASSERT_TRUE(sim.running()) << sim.banner();
    // Each record is a copy of a working one with a single field spoiled, so a failure can only
    // come from that field.
    t_serveritem zeroPort = sim.server();
    zeroPort.port = 0;
    t_serveritem anyAddress = sim.server();
    setField(anyAddress.ip, "0.0.0.0");
    t_serveritem empty = sim.server();
    setField(empty.ip, "");
    t_serveritem name = sim.server();
    // The ip field has to hold a numeric address; a host name is expected to fail.
    setField(name.ip, "localhost");
    for (const t_serveritem& s : {zeroPort, anyAddress, empty, name}) {
        CProxyConnection c(s);
        EXPECT_FALSE(c.connectAndLogin()) << s.ip;
        EXPECT_FALSE(c.isConnected());
    }
    // A port nobody listens on: refused, not waited for.
    t_serveritem closed = sim.server();
    {
        // The inner scope ends this simulator, which leaves a port number that was in use a moment
        // ago and now has no listener.
        TagsimProcess other;
        closed.port = other.port();
    }
    CProxyConnection c(closed);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.connectAndLogin());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    CByteBuffer reply;
    // An exchange on a connection that never came up returns -1, the same as one on a broken link.
    EXPECT_EQ(idle(c, reply), -1);
}

TEST(Link, SpoiledRepliesAreStillFound) {
    for (const char* fault : {"garbage", "split", "badcrc"}) {
        // The number after the colon limits the fault to the idle command, so the login reply
        // arrives intact and the connection can be set up first.
        TagsimProcess sim({.arguments = {"--fault", std::string(fault) + ":91"}});
        ASSERT_TRUE(sim.running()) << sim.banner();
        CProxyConnection c(sim.server());
        ASSERT_TRUE(c.connectAndLogin()) << fault;
        CByteBuffer reply;
        // Repeating the exchange shows that bytes left over from one spoiled reply do not upset
        // the next.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(idle(c, reply), 20) << fault;
            EXPECT_EQ(frameCommand(reply.bytes()), 155) << fault;
            EXPECT_TRUE(judgeReply(CMD_IDLE, 20, reply.bytes()).parse) << fault;
        }
        EXPECT_TRUE(c.isConnected());
    }
}

TEST(Link, ClosedOrSilentServersEndTheConnection) {
    TagsimProcess closing({.arguments = {"--fault", "close:91"}});
    TagsimProcess silent({.arguments = {"--fault", "silence:91"}});
    ASSERT_TRUE(closing.running() && silent.running());
    for (TagsimProcess* sim : {&closing, &silent}) {
        CProxyConnection c(sim->server());
        ASSERT_TRUE(c.connectAndLogin());
        CByteBuffer reply;
        const auto start = std::chrono::steady_clock::now();
        // The short timeout matters for the silent server, which would otherwise hold the test for
        // the default 5000 ms. Running into it closes the connection just as the server's own
        // close does.
        EXPECT_EQ(idle(c, reply, 300), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(c.isConnected());
        // With -1 as the length, judgeReply needs no frame to report the lost connection.
        EXPECT_EQ(judgeReply(CMD_IDLE, -1, {}).result, E_APIE_CONNECT);
        EXPECT_EQ(idle(c, reply), -1);  // stays closed
    }
}

// Every byte within the follow-on time-out, the whole at a few bytes a
// second: the reply's deadline ends the request (login or any other) as a
// silent server's would, while a reply that keeps coming is read.
TEST(Link, ATricklingServerFailsTheRequestAsASilentOneDoes) {
    TagsimProcess trickling({.arguments = {"--fault", "trickle900:91"}});
    TagsimProcess tricklingLogin({.arguments = {"--fault", "trickle900:64"}});
    TagsimProcess steady({.arguments = {"--fault", "trickle20:91"}});
    ASSERT_TRUE(trickling.running() && tricklingLogin.running() && steady.running());

    CProxyConnection c(trickling.server());
    ASSERT_TRUE(c.connectAndLogin());
    CByteBuffer reply;
    EXPECT_EQ(idle(c, reply), -1);
    EXPECT_FALSE(c.isConnected());

    CProxyConnection login(tricklingLogin.server());
    EXPECT_FALSE(login.connectAndLogin());
    EXPECT_FALSE(login.isConnected());

    CProxyConnection s(steady.server());
    ASSERT_TRUE(s.connectAndLogin());
    EXPECT_EQ(idle(s, reply), 20);  // 20 bytes in 0.4 s
    EXPECT_TRUE(s.isConnected());
}

TEST(Link, WrongReplyCommandIsJudgedByTheRules) {
    // Without a command number the fault shows on both commands below. Each reply command is one
    // too high: 133 for 132, and 156 for 155.
    TagsimProcess sim({.arguments = {"--fault", "wrongcmd"}});
    ASSERT_TRUE(sim.running());
    CProxyConnection c(sim.server());
    ASSERT_TRUE(c.connectAndLogin());
    CByteBuffer reply, payload;
    payload.appendZeros(92);
    // The link hands over the reply in spite of its command. Refusing it is left to judgeReply, so
    // the length is an ordinary 16.
    const long n = exchange(c, CMD_WRITE_SNAPSHOT_STR, payload, reply);
    ASSERT_EQ(n, 16);
    EXPECT_EQ(frameCommand(reply.bytes()), 133);
    EXPECT_EQ(judgeReply(CMD_WRITE_SNAPSHOT_STR, n, reply.bytes()).result, E_APIE_BADREPLY);
    // A wrong reply command does not cost the connection, which goes on to carry the next
    // exchange.
    ASSERT_EQ(idle(c, reply), 20);
    EXPECT_EQ(frameCommand(reply.bytes()), 156);
}

TEST(Link, ControlFileSwitchesFaultsAndLoadAtRunTime) {
    TagsimProcess sim;
    ASSERT_TRUE(sim.running());
    CProxyConnection c(sim.server());
    ASSERT_TRUE(c.connectAndLogin());
    CByteBuffer reply;
    ASSERT_EQ(idle(c, reply), 20);
    // The silence line names the fault, the command and how often it applies. Writing atomically
    // keeps the simulator from reading a half-written file.
    writeFileAtomically(sim.controlPath(), "# one silent idle reply, then a new load figure\nsilence 91 1\nload 42\n");
    sim.signal(SIGHUP);
    // The signal is handled asynchronously and nothing reports back, so the test has to give the
    // simulator time to read the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(idle(c, reply, 300), -1);
    // The silent reply has closed the first connection. A fresh login is needed anyway, because
    // the load figure arrives with the login reply.
    CProxyConnection again(sim.server());
    ASSERT_TRUE(again.connectAndLogin());
    EXPECT_EQ(again.loadFigure(), 42);
    EXPECT_EQ(idle(again, reply), 20);  // the rule was used up
}

TEST(Link, ListModeKeepsTheLeastLoadedAndTheFirstOnTies) {
    TagsimProcess a({.arguments = {"--load", "5"}}), b({.arguments = {"--load", "5"}}), c({.arguments = {"--load", "3"}});
    ASSERT_TRUE(a.running() && b.running() && c.running());
    t_serveritem unreachable = a.server();
    unreachable.port = 1;
    {
        const std::vector<ServerLogin> list{unreachable, a.server(), b.server()};
        auto kept = connectListMode(list);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->server().port, a.port());
        EXPECT_TRUE(kept->isConnected());
    }
    {
        const std::vector<ServerLogin> list{b.server(), a.server(), c.server()};
        auto kept = connectListMode(list);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->server().port, c.port());
    }
    const std::vector<ServerLogin> none{unreachable};
    EXPECT_FALSE(connectListMode(none));
}

TEST(Link, GroupModeDoesNotConnectTheConfiguredServerTwice) {
    TagsimProcess configured({.arguments = {"--load", "10"}});
    ASSERT_TRUE(configured.running());
    const uint16_t port = configured.port();
    // Same port on another local address, lowest load: it would win if the
    // client took it for a different server.
    TagsimProcess twin({.arguments = {"--load", "0"}, .host = "127.0.0.3", .port = port});
    TagsimProcess member({.arguments = {"--load", "5"}});
    // Two processes can share the port only because they listen on different loopback addresses,
    // so check that the second one really started.
    ASSERT_TRUE(twin.running()) << twin.banner();
    ASSERT_TRUE(member.running());

    // The group as the configured server reports it.
    std::vector<t_serveritem> group{configured.server("g1", "x"), twin.server("g2", "y"), member.server("g3", "z")};
    {
        CProxyConnection setter(configured.server());
        ASSERT_TRUE(setter.connectAndLogin());
        CByteBuffer payload, reply;
        appendServerGroup(payload, group);
        ASSERT_EQ(exchange(setter, CMD_SET_GROUPS, payload, reply), 16);
        ASSERT_EQ(frameResult(reply.bytes()), 0);
    }
    GroupOptions options;
    options.localAddresses = [] { return std::vector<std::string>{"127.0.0.1", "127.0.0.3"}; };
    auto kept = connectGroupMode(configured.server(), options);
    ASSERT_TRUE(kept);
    // The configured server has load 10 and the member 5, so the member wins. The twin's 0 would
    // have won had it been tried.
    EXPECT_EQ(kept->server().port, member.port());
    EXPECT_EQ(fieldText(kept->server().user), "g3");  // the member's own account
    EXPECT_TRUE(kept->isConnected());
    // A third login here would mean that the configured server was connected again through its own
    // group entry.
    EXPECT_EQ(loginLines(configured).size(), 2u);  // the setter and the group connect
    EXPECT_TRUE(loginLines(twin).empty());
    EXPECT_EQ(loginLines(member).size(), 1u);
}

TEST(Link, GroupModeWithoutMembersOrWithABrokenLink) {
    TagsimProcess alone({.arguments = {"--load", "9"}});
    // Command 128 asks for the group, so the login succeeds and the link breaks only at that
    // request.
    TagsimProcess breaking({.arguments = {"--fault", "close:128"}});
    ASSERT_TRUE(alone.running() && breaking.running());
    // No group was set on this server. That is not a failure: the connection to the configured
    // server is the one kept.
    auto kept = connectGroupMode(alone.server());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->loadFigure(), 9);
    // The link failing while the group is asked for leaves no connection to
    // hand back: the connect fails.
    EXPECT_FALSE(connectGroupMode(breaking.server()));
    t_serveritem nowhere = alone.server();
    nowhere.port = 1;
    EXPECT_FALSE(connectGroupMode(nowhere));
}

TEST(Link, GroupMembersThatAreTheConfiguredServer) {
    auto item = [](const char* ip, uint16_t port) {
        t_serveritem s{};
        setField(s.ip, ip);
        s.port = port;
        return s;
    };
    const std::vector<std::string> local{"127.0.0.1", "192.0.2.2"};
    // The first entry is the configured server itself and the second is the same port on another
    // local address, so both drop out. Port 5001 on that local address is a different server, and
    // so is the last entry.
    const std::vector<t_serveritem> group{item("127.0.0.1", 5000), item("192.0.2.2", 5000), item("192.0.2.2", 5001),
                                          item("198.51.100.7", 5000)};
    auto others = otherGroupMembers(item("127.0.0.1", 5000), group, local);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].port, 5001);
    EXPECT_EQ(fieldText(others[1].ip), "198.51.100.7");
    // Only a configured 127.0.0.1 looks at the local addresses.
    others = otherGroupMembers(item("198.51.100.7", 5000), group, local);
    // Only the entry equal to the configured server is dropped, and the other three keep their
    // order.
    ASSERT_EQ(others.size(), 3u);
    EXPECT_EQ(fieldText(others[0].ip), "127.0.0.1");
}

TEST(Link, LocalAddressesIncludeTheLoopback) {
    const auto local = localIPv4Addresses();
    EXPECT_NE(std::find(local.begin(), local.end(), "127.0.0.1"), local.end());
    // A set drops repeats, so equal sizes mean that no address is listed twice.
    EXPECT_EQ(std::set<std::string>(local.begin(), local.end()).size(), local.size());
}

TEST(Link, ManyClientsAtOnce) {
    TagsimProcess sim;
    ASSERT_TRUE(sim.running());
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            CProxyConnection c(sim.server());
            // A failed login just ends the thread; its 25 missing replies then show in the total.
            if (!c.connectAndLogin()) return;
            CByteBuffer reply;
            for (int i = 0; i < 25; ++i)
                if (idle(c, reply) == 20) ++good;
        });
    }
    // The threads use sim and good by reference, so they must finish before the total is read and
    // before either goes out of scope.
    for (auto& t : threads) t.join();
    // 8 threads with 25 exchanges each.
    EXPECT_EQ(good.load(), 200);
}
