/*
 * Carries request and reply frames over one TCP socket. connectAndLogin() opens the socket with a
 * bounded connect, sends the login frame and keeps the load figure and version from the reply;
 * later exchanges go through transact(), which runs sendAll() and then receiveFrame(). Received
 * bytes land in chunk_ or, once a header is known, in the parser's frame buffer. A failed exchange
 * ends in close(), so a negative socket_ marks a lost link. Nothing here takes a lock, so calls on
 * one object must not overlap.
 */
#include "plantlink/core/proxy_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <tuple>

#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/wire.h"
#include "plantlink/core/wire_layouts.h"
#include "platform/secret_memory.h"

namespace plantlink {

namespace {

// A failed query gives -2, which no real time-out equals, so the next applyTimeout() is sure to
// set the option. 1 s and 500000 us come back as 1500.
int readTimeoutMs(int fd, int option) {
    timeval tv{};
    socklen_t len = sizeof tv;
    if (getsockopt(fd, SOL_SOCKET, option, &tv, &len) != 0) return -2;
    return static_cast<int>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

bool setBlocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

}  // namespace

CProxyConnection::CProxyConnection(const ServerLogin& server, int connectTimeoutMs)
    : server_(server), connectTimeoutMs_(connectTimeoutMs) {}

CProxyConnection::~CProxyConnection() { close(); }

// May be called repeatedly: socket_ goes to -1, so a later call or the destructor cannot close a
// descriptor number that has since been reused. The parser is reset so that half a frame is not
// continued with bytes of the next connection.
void CProxyConnection::close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    parser_.reset();
}

bool CProxyConnection::openSocket() {
    const t_serveritem& server = server_.record();
    const std::string_view ip = fieldText(server.ip);
    if (ip.empty() || ip == "0.0.0.0" || server.port == 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server.port);
    // Dotted IPv4 text only; no name resolution.
    if (inet_pton(AF_INET, std::string(ip).c_str(), &addr.sin_addr) != 1) return false;

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A blocking connect() would wait as long as the system likes; non-blocking, poll() can bound
    // it by connectTimeoutMs_.
    bool ok = setBlocking(fd, false);
    if (ok && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ok = errno == EINPROGRESS;
        if (ok) {
            pollfd p{fd, POLLOUT, 0};
            int rc;
            do rc = ::poll(&p, 1, connectTimeoutMs_);
            while (rc < 0 && errno == EINTR);
            int error = 0;
            socklen_t len = sizeof error;
            // A refused connection also makes the socket writable, so only SO_ERROR tells success
            // from failure. rc is 0 when the time-out ran out.
            ok = rc == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    // sendAll() and receiveFrame() rely on blocking calls that SO_SNDTIMEO and SO_RCVTIMEO cut
    // short.
    ok = ok && setBlocking(fd, true);
    if (!ok) {
        ::close(fd);
        return false;
    }
    // The cached values must describe this socket. Left over from an earlier one, they could make
    // applyTimeout() skip a setting that the new socket lacks.
    receiveTimeout_ = readTimeoutMs(fd, SO_RCVTIMEO);
    sendTimeout_ = readTimeoutMs(fd, SO_SNDTIMEO);
    socket_ = fd;
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!chunk_) chunk_.reset(new uint8_t[kReceiveChunk]);
    return true;
}

// The figures are cleared first so that a failed attempt does not show those of an earlier login.
// Once login() has sent its request the digest is gone, so a second call on the same object fails.
bool CProxyConnection::connectAndLogin() {
    close();
    load_ = 0;
    version_ = 0;
    loginResult_ = -1;
    if (!openSocket()) return false;
    if (!login()) {
        close();
        return false;
    }
    return true;
}

bool CProxyConnection::login() {
    if (!server_.usable()) return false;
    wire::LoginRequest request{};
    setField(request.user, fieldText(server_.record().user));
    static_assert(sizeof request.digest == std::tuple_size_v<PasswordDigest>);
    std::memcpy(request.digest, server_.digest().data(), sizeof request.digest);
    request.nul = 0;
    const bool built =
        buildFrame(loginRequest_, CMD_LOGIN, {reinterpret_cast<const uint8_t*>(&request), sizeof request});
    platform::wipe(&request, sizeof request);
    const long sent = built ? transact(loginRequest_, loginReply_, kLoginSendTimeoutMs, connectTimeoutMs_) : -1;
    // The digest logs in as well as the password would: no copy stays behind.
    // A connection logs in once; its handle keeps the digest for the next.
    platform::wipe(loginRequest_.data(), loginRequest_.capacity());
    // Done before the outcome is examined, so a failed login drops the digest too.
    server_.forget();
    if (sent < 0) return false;
    const auto frame = loginReply_.bytes();
    loginResult_ = replyHeader_.result;
    if (frame.size() > kHeaderSize && frame.size() >= kHeaderSize + 4) load_ = loadLe<int32_t>(frame.data() + 16);
    // A reply too short for a figure leaves it at the 0 set by connectAndLogin(); the version
    // needs 24 bytes.
    if (frame.size() >= 24) version_ = loadLe<int32_t>(frame.data() + 20);
    return loginResult_ == 0;
}

// Wipes the whole chunk, as its filled length is not recorded. Replies copied into a caller's
// buffer are the caller's to wipe.
void CProxyConnection::forgetReceived() {
    if (chunk_) platform::wipe(chunk_.get(), kReceiveChunk);
}

// Skips the system call while the time-out stays the same. 2500 ms becomes 2 s and 500000 us. The
// cache changes only after success, so a failed setting is tried again; cached must be the member
// that belongs to option.
bool CProxyConnection::applyTimeout(int option, int timeoutMs, int& cached) {
    if (cached == timeoutMs) return true;
    timeval tv{};
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    if (setsockopt(socket_, SOL_SOCKET, option, &tv, sizeof tv) != 0) return false;
    cached = timeoutMs;
    return true;
}

bool CProxyConnection::sendAll(const CByteBuffer& request, int timeoutMs) {
    if (!applyTimeout(SO_SNDTIMEO, timeoutMs, sendTimeout_)) return false;
    const uint8_t* p = request.data();
    size_t left = request.size();
    // One send call normally takes the whole frame; a partial send (a full
    // socket buffer) continues until the time-out ends it.
    while (left > 0) {
        // Without MSG_NOSIGNAL, a peer that has closed the connection would raise SIGPIPE, which
        // by default ends the process.
        const ssize_t n = ::send(socket_, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

long CProxyConnection::receiveFrame(CByteBuffer& reply, Bytes& frame, int firstTimeoutMs) {
    using Clock = std::chrono::steady_clock;
    int timeout = firstTimeoutMs;
    Clock::time_point firstBytes{};
    uint64_t received = 0;
    for (;;) {
        if (received > 0) {
            // The reply's deadline moves on with every 16 KiB that arrives.
            const auto allowedMs = std::min<uint64_t>(
                kReplyRestLimitMs, kFollowOnReceiveMs + received * 1000 / kReplyBytesPerSecond);
            // Counted from the first bytes, not the latest ones, so a peer that trickles single
            // bytes cannot keep the call alive indefinitely.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  firstBytes + std::chrono::milliseconds(allowedMs) - Clock::now())
                                  .count();
            // A socket time-out of 0 means waiting without limit, so less than 1 ms left has to
            // count as expired.
            if (left < 1) return -1;
            timeout = static_cast<int>(std::min<int64_t>(timeout, left));
        }
        if (!applyTimeout(SO_RCVTIMEO, timeout, receiveTimeout_)) return -1;
        // Once a header has announced the length, the rest of the frame is
        // received straight into the frame buffer: no bytes of a following
        // frame are read, and a large reply is not copied chunk by chunk.
        const bool direct = parser_.collecting();
        const std::span<uint8_t> into = direct ? parser_.spaceForRest() : std::span<uint8_t>(chunk_.get(), kReceiveChunk);
        if (into.empty()) return -1;
        ssize_t n;
        do n = ::recv(socket_, into.data(), into.size(), 0);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return -1;  // error, time-out or end of stream
        // The server's time to prepare the reply counts against firstTimeoutMs alone; the overall
        // deadline starts here.
        if (received == 0) firstBytes = Clock::now();
        received += static_cast<uint64_t>(n);
        const auto chunk = static_cast<size_t>(n);
        // Direct bytes already lie in the parser's buffer and only their count is reported; bytes
        // in chunk_ still have to be fed in.
        switch (direct ? parser_.collected(chunk) : parser_.feed(into.first(chunk))) {
        case CFrameParser::Status::Complete: {
            // Copied before the parser lets go of the frame; login() and replyHeader() read this
            // copy.
            replyHeader_ = parser_.header();
            // The usual reply arrives in one receive: it is read where it
            // lies until the next one.
            if (parser_.frameEndsChunk()) {
                frame = parser_.frame();
                parser_.resetFrame();
                return static_cast<long>(frame.size());
            }
            if (!parser_.takeFrame(reply)) return -1;
            frame = reply.bytes();
            return static_cast<long>(reply.size());
        }
        case CFrameParser::Status::Failed:
            return -1;
        case CFrameParser::Status::NeedMore:
            break;
        }
        timeout = kFollowOnReceiveMs;
    }
}

// Frames are matched to requests by order alone. After a time-out a late reply could be taken for
// the answer to the next request, hence the close on every failure.
long CProxyConnection::transact(const CByteBuffer& request, CByteBuffer& reply, Bytes& frame, int sendTimeoutMs,
                                int receiveTimeoutMs) {
    frame = {};
    if (socket_ < 0) return -1;
    if (!sendAll(request, sendTimeoutMs)) {
        close();
        return -1;
    }
    const long length = receiveFrame(reply, frame, receiveTimeoutMs);
    if (length < 0) close();
    return length;
}

long CProxyConnection::transact(const CByteBuffer& request, CByteBuffer& reply, int sendTimeoutMs,
                                int receiveTimeoutMs) {
    Bytes frame;
    const long length = transact(request, reply, frame, sendTimeoutMs, receiveTimeoutMs);
    // Equal pointers mean the frame was already taken into reply; otherwise it still lies in
    // chunk_ and is copied. When the exchange fails, reply is not cleared here, so callers check
    // the length first.
    if (length >= 0 && frame.data() != reply.data()) {
        reply.clear();
        if (!reply.append(frame)) {
            // The link itself may be intact here, but -1 promises callers a closed socket.
            close();
            return -1;
        }
    }
    return length;
}

}  // namespace plantlink
