#include "plantlink/api/server_link.h"

#include <algorithm>

#include "plantlink/api/request_limits.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/link_timeouts.h"
#include "plantlink/core/server_choice.h"

namespace plantlink {

// Zeroing byte 15 leaves at most 15 characters in each text.
t_serveritem storedServer(const t_serveritem& s) {
    t_serveritem copy = s;
    copy.ip[15] = 0;
    copy.user[15] = 0;
    copy.password[15] = 0;
    return copy;
}

ServerLink::ServerLink(std::span<const t_serveritem> servers, bool groupMode) : groupMode_(groupMode) {
    // Reserved first: a growing vector would leave copies of digests behind.
    servers_.reserve(std::min(servers.size(), kMaxServers));
    for (size_t i = 0; i < servers.size() && i < kMaxServers; ++i) servers_.emplace_back(servers[i]);
}

int32_t ServerLink::connect() {
    // Dropped first, so a failed attempt leaves the link disconnected.
    connection_.reset();
    if (servers_.empty()) return E_APIE_BADREPLY;
    connection_ = groupMode_ ? connectGroupMode(servers_.front()) : connectListMode(servers_);
    return connection_ ? 0 : E_APIE_BADREPLY;
}

bool ServerLink::connected() const { return connection_ && connection_->isConnected(); }

int32_t ServerLink::serverVersion() const { return connection_ ? connection_->serverVersion() : 0; }

bool ServerLink::connectedServer(t_serveritem& server) const {
    if (!connected()) return false;
    server = connection_->server();
    return true;
}

int32_t ServerLink::require(int32_t version) const {
    // Checked first: without a connection the version reads as 0 and would look like an
    // unsupported server.
    if (!connected()) return E_APIE_CONNECT;
    return serverVersion() < version ? E_DBERR_NOTSUPPORT : 0;
}

Exchange ServerLink::exchange(uint8_t command, Bytes payload, size_t itemsSent, uint8_t flag2, int receiveMs) {
    Exchange ex;
    if (!connected()) {
        ex.verdict = {false, E_APIE_CONNECT};
        return ex;
    }
    // A request beyond the largest frame is never sent.
    if (!buildFrame(request_, command, payload, 0, flag2)) {
        ex.verdict = {false, E_APIE_MEMORY};
        return ex;
    }
    if (receiveMs < 0) {
        const auto info = commandInfo(command);
        receiveMs = info && info->wait == ReceiveWait::Short ? kShortReceiveMs : kLongReceiveMs;
    }
    Bytes frame;
    const long length = connection_->transact(request_, reply_, frame, kSendTimeoutMs, receiveMs);
    if (length >= 0) {
        ex.frame = frame;
        ex.header = connection_->replyHeader();
    }
    if (observer_) observer_(request_.bytes(), ex.frame);
    ex.verdict = judgeReply(command, length, ex.frame, itemsSent);
    return ex;
}

}  // namespace plantlink
