// Choosing the one connection of a handle among its servers.
//  List mode: every record is connected in order; the connection with the
//  smallest load figure is kept (the earliest on equal figures).
//  Group mode: the configured server is connected and asked for its group;
//  every other member is connected too and the least-loaded one is kept.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "plantlink/core/proxy_connection.h"

namespace plantlink {

// Keeps the connection with the smallest load figure, ties to the earliest;
// closes the others. Null when the list holds none.
std::unique_ptr<CProxyConnection> keepLeastLoaded(std::vector<std::unique_ptr<CProxyConnection>> connections);

std::unique_ptr<CProxyConnection> connectListMode(std::span<const ServerLogin> servers);

struct GroupOptions {
    // The host's own addresses (for a configured "127.0.0.1").
    std::function<std::vector<std::string>()> localAddresses;
    int connectTimeoutMs = kConnectTimeoutMs;
};

// Null when the configured server cannot be connected. When the link fails
// while the group is asked for, no member is known and the call reports
// failure rather than handing back a closed connection.
// The members' records come with their passwords; none is kept once its
// digest is made.
std::unique_ptr<CProxyConnection> connectGroupMode(const ServerLogin& configured, const GroupOptions& options = {});

// The members of a group worth connecting: those that are not the
// configured server itself.
std::vector<t_serveritem> otherGroupMembers(const t_serveritem& configured, std::span<const t_serveritem> group,
                                            const std::vector<std::string>& localAddresses);

}  // namespace plantlink
