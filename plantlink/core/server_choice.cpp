/*
 * Connects to several servers and hands back the one connection whose login reported the smallest
 * load. connectListMode() tries the records it is given, while connectGroupMode() logs in to one
 * server, fetches the group over that connection and then tries the other members. Both collect
 * the successful logins in order and leave the choice to keepLeastLoaded(). Servers are tried one
 * after another, so unreachable ones add up their connect time-outs.
 */
#include "plantlink/core/server_choice.h"

#include <algorithm>

#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/local_addresses.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/wire.h"
#include "platform/secret_memory.h"

namespace plantlink {

// Loads of 40, 25 and 25 keep the second: the strict comparison lets an equal figure change
// nothing. Assigning to best destroys the connection it held, so the 40 closes at that moment.
std::unique_ptr<CProxyConnection> keepLeastLoaded(std::vector<std::unique_ptr<CProxyConnection>> connections) {
    std::unique_ptr<CProxyConnection> best;
    for (auto& c : connections) {
        if (!c) continue;
        if (!best || c->loadFigure() < best->loadFigure()) best = std::move(c);
    }
    return best;  // the others close as the vector goes
}

// Each connection copies its ServerLogin, so the digest it forgets after login stays available in
// the caller's list.
std::unique_ptr<CProxyConnection> connectListMode(std::span<const ServerLogin> servers) {
    std::vector<std::unique_ptr<CProxyConnection>> connected;
    for (const ServerLogin& s : servers) {
        auto c = std::make_unique<CProxyConnection>(s);
        if (c->connectAndLogin()) connected.push_back(std::move(c));
    }
    return keepLeastLoaded(std::move(connected));
}

// A server is identified by address and port together, so another port on the same host counts as
// a separate member. With a loopback configuration, a member listed under one of the host's own
// addresses is the configured server too. Repeated members are not merged.
std::vector<t_serveritem> otherGroupMembers(const t_serveritem& configured, std::span<const t_serveritem> group,
                                            const std::vector<std::string>& localAddresses) {
    const std::string_view ip = fieldText(configured.ip);
    const bool loopback = ip == "127.0.0.1";
    std::vector<t_serveritem> out;
    for (t_serveritem member : group) {
        member.ip[15] = 0;
        member.user[15] = 0;
        member.password[15] = 0;
        const std::string_view memberIp = fieldText(member.ip);
        bool self = false;
        if (member.port == configured.port) {
            self = memberIp == ip ||
                   (loopback && std::find(localAddresses.begin(), localAddresses.end(), memberIp) != localAddresses.end());
        }
        if (!self) out.push_back(member);
    }
    return out;
}

namespace {

// The members of the group the server names, each with its digest; every
// copy of their passwords (the reply, the records) is wiped.
std::vector<ServerLogin> askForGroup(CProxyConnection& first, const ServerLogin& configured,
                                     const GroupOptions& options) {
    CByteBuffer request, reply;
    std::vector<t_serveritem> group;
    if (buildFrame(request, CMD_GET_GROUPS, {})) {
        const long length = first.transact(request, reply, kSendTimeoutMs, kShortReceiveMs);
        const auto frame = reply.bytes();
        // The header size is cast to long because an unsigned comparison would turn a length of -1
        // into a huge number and let a failed exchange pass.
        if (length > static_cast<long>(kHeaderSize) && frameCommand(frame) == CMD_GET_GROUPS + kReplyOffset) {
            if (auto members = readServerGroup(framePayload(frame))) group = std::move(*members);
        }
    }
    // Both wipes are needed: transact() may have copied the reply out of the connection's receive
    // chunk, leaving the passwords in two places. They also run when the request failed.
    platform::wipe(reply.data(), reply.capacity());
    first.forgetReceived();
    std::vector<std::string> local;
    if (fieldText(configured.record().ip) == "127.0.0.1")
        local = options.localAddresses ? options.localAddresses() : localIPv4Addresses();
    std::vector<t_serveritem> others = otherGroupMembers(configured.record(), group, local);
    // Comes only after others has been filled, as its records are copied from group; others in
    // turn is wiped once the logins hold their digests.
    platform::wipe(group.data(), group.size() * sizeof(t_serveritem));
    std::vector<ServerLogin> logins(others.begin(), others.end());
    platform::wipe(others.data(), others.size() * sizeof(t_serveritem));
    return logins;
}

}  // namespace

std::unique_ptr<CProxyConnection> connectGroupMode(const ServerLogin& configured, const GroupOptions& options) {
    auto first = std::make_unique<CProxyConnection>(configured, options.connectTimeoutMs);
    if (!first->connectAndLogin()) return nullptr;
    const std::vector<ServerLogin> members = askForGroup(*first, configured, options);
    // An empty member list alone is no failure: a server that answers without a usable group is
    // still returned. Only a link lost during the request ends here.
    if (!first->isConnected()) return nullptr;

    std::vector<std::unique_ptr<CProxyConnection>> connected;
    // Placed ahead of the members, so the configured server wins when loads are equal.
    connected.push_back(std::move(first));
    for (const ServerLogin& member : members) {
        auto c = std::make_unique<CProxyConnection>(member, options.connectTimeoutMs);
        if (c->connectAndLogin()) connected.push_back(std::move(c));
    }
    return keepLeastLoaded(std::move(connected));
}

}  // namespace plantlink
