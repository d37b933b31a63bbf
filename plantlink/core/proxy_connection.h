// CProxyConnection: one TCP connection to a tagserver proxy, logged in.
// Strictly synchronous: transact() sends one request frame and reads exactly
// one reply frame. Any send or receive failure or time-out closes the
// socket; the object then reports that it is not connected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/frame_parser.h"
#include "plantlink/core/link_timeouts.h"
#include "plantlink/core/server_login.h"
#include "plantlink/core/wire.h"
#include "qvtapi.h"

namespace plantlink {

class CProxyConnection {
public:
    explicit CProxyConnection(const ServerLogin& server, int connectTimeoutMs = kConnectTimeoutMs);
    ~CProxyConnection();
    CProxyConnection(const CProxyConnection&) = delete;
    CProxyConnection& operator=(const CProxyConnection&) = delete;

    // Opens the connection and logs in; false (socket closed) on any failure.
    // The login digest is wiped after the login: a connection logs in once.
    bool connectAndLogin();

    // Sends request and reads one complete frame into reply. Returns the
    // reply length, or -1 after closing the socket.
    long transact(const CByteBuffer& request, CByteBuffer& reply, int sendTimeoutMs, int receiveTimeoutMs);
    // The same, without copying a reply that lies whole in one received
    // chunk: frame then views the receive buffer, valid until the next
    // transact() or forgetReceived() or the connection's end; otherwise it
    // views reply, which holds the frame.
    long transact(const CByteBuffer& request, CByteBuffer& reply, Bytes& frame, int sendTimeoutMs,
                  int receiveTimeoutMs);

    bool isConnected() const { return socket_ >= 0; }
    void close();

    // The record it was built from, its password field empty.
    const t_serveritem& server() const { return server_.record(); }
    int32_t loadFigure() const { return load_; }
    int32_t serverVersion() const { return version_; }
    // The header of the last reply that transact() returned.
    const FrameHeader& replyHeader() const { return replyHeader_; }
    // Result byte of the last login reply (-1 when none arrived).
    int loginResult() const { return loginResult_; }
    // Overwrites what the receive buffer still holds of earlier replies (a
    // group list carries the members' passwords).
    void forgetReceived();

private:
    bool openSocket();
    bool login();
    bool sendAll(const CByteBuffer& request, int timeoutMs);
    long receiveFrame(CByteBuffer& reply, Bytes& frame, int firstTimeoutMs);
    bool applyTimeout(int option, int timeoutMs, int& cached);

    ServerLogin server_;
    int connectTimeoutMs_;
    int socket_ = -1;
    int32_t load_ = 0;
    int32_t version_ = 0;
    int loginResult_ = -1;
    int receiveTimeout_ = -1;  // last applied values, -2 when unknown
    int sendTimeout_ = -1;
    CFrameParser parser_;
    FrameHeader replyHeader_;
    std::unique_ptr<uint8_t[]> chunk_;
    CByteBuffer loginRequest_;
    CByteBuffer loginReply_;
};

}  // namespace plantlink
