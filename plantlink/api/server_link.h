// ServerLink: a handle's way to the server. It keeps the server list, the
// one logged-in connection and the request, reply and scratch buffers, and
// turns a command and its payload into a judged exchange.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/proxy_connection.h"
#include "plantlink/core/reply_rule.h"
#include "plantlink/core/server_login.h"
#include "plantlink/core/wire.h"
#include "qvtapi.h"

namespace plantlink {

// One exchange: the verdict of the reply rule, the reply frame and its
// header as the frame parser decoded it (all zero when no reply arrived).
struct Exchange {
    ReplyVerdict verdict;
    FrameHeader header{0, 0, 0, 0, 0};
    Bytes frame;
    bool parse() const { return verdict.parse; }
    int32_t result() const { return verdict.result; }
    Bytes payload() const { return framePayload(frame); }
    uint8_t command() const { return header.command; }
    uint8_t flag2() const { return header.flag2; }
    uint8_t resultByte() const { return header.result; }
};

class ServerLink {
public:
    // List mode: up to the first 10 records. Group mode: the one record.
    // Each is kept with the login digest of its password, not the password.
    ServerLink(std::span<const t_serveritem> servers, bool groupMode);

    // Connects and logs in: list mode keeps the least-loaded server, group
    // mode the configured one. 0, or 196 when no server could be connected.
    int32_t connect();
    void disconnect() { connection_.reset(); }
    bool connected() const;
    int32_t serverVersion() const;
    // The record of the connected server (its password field empty); false
    // when not connected.
    bool connectedServer(t_serveritem& server) const;
    // 0 when connected and the server is at least `version`; else 193 or 7.
    int32_t require(int32_t version) const;

    // Sends command with the payload and judges the reply. Not connected:
    // 193 without sending; a request beyond the frame limit: 194 without
    // sending. receiveMs < 0: the command's own receive time-out. The
    // exchange views the reply where it was received: it is valid until the
    // next exchange, disconnect() or connect().
    Exchange exchange(uint8_t command, Bytes payload, size_t itemsSent = 0, uint8_t flag2 = 0, int receiveMs = -1);

    // The scratch buffer for building payloads (cleared).
    CByteBuffer& scratch() {
        scratch_.clear();
        return scratch_;
    }

    // Called after every exchange with the request frame and the reply frame
    // (empty when none arrived), for measurements that replay the same traffic.
    using Observer = std::function<void(Bytes request, Bytes reply)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    std::vector<ServerLogin> servers_;
    bool groupMode_;
    std::unique_ptr<CProxyConnection> connection_;
    CByteBuffer request_;
    CByteBuffer reply_;
    CByteBuffer scratch_;
    Observer observer_;
};

// A server record as a handle keeps it: its texts always terminated.
t_serveritem storedServer(const t_serveritem& server);

}  // namespace plantlink
