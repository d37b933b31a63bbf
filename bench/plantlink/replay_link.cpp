/*
 * Plays recorded exchanges over loopback TCP, with a server thread on one side and a bare client
 * on the other. The server takes one connection at a time and chooses each reply by the command
 * byte and by how far that connection has got; it does not compare requests with the recording.
 * The client counts on replies of the recorded lengths in the recorded order, so it needs a server
 * with the same recording whose prelude is empty or already used up on its connection. It holds
 * the recording by reference, so the caller must keep that alive.
 */
#include "replay_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace bench {

namespace {

constexpr size_t kHeaderSize = 16;
constexpr uint8_t kLoginCommand = 64;

bool sendAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

bool receiveAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t k = ::recv(fd, p, n, 0);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

// Turns off Nagle's algorithm, which can hold a small write back until earlier data is
// acknowledged and would add waiting to the measured round trips.
void noDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

ReplayServer::ReplayServer(std::vector<uint8_t> loginReply, Recording recording, Recording prelude)
    : loginReply_(std::move(loginReply)), recording_(std::move(recording)), prelude_(std::move(prelude)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0) ::close(listener_);
        // With -1 here no thread is started, port() stays 0 and the destructor has nothing to do.
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ReplayServer::~ReplayServer() {
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);  // ends a waiting accept
    // The listener is closed only after the join, so its descriptor number cannot be reused while
    // the thread still calls accept on it. The join also waits for answer(), so a connected client
    // has to close before the server is destroyed.
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

// Connections are served one after another, each until its client closes.
void ReplayServer::serve() {
    for (;;) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        noDelay(fd);
        answer(fd);
        ::close(fd);
    }
}

void ReplayServer::answer(int fd) {
    std::vector<uint8_t> request(kHeaderSize);
    // Both positions are local, so every new connection starts again with the prelude and the
    // first recorded reply.
    size_t next = 0;
    size_t preludeNext = 0;
    for (;;) {
        if (!receiveAll(fd, request.data(), kHeaderSize)) return;
        uint32_t length = 0;
        std::memcpy(&length, request.data() + 4, sizeof length);
        // The length covers the header too: 40 means 24 more bytes, 16 means none. A smaller value
        // would wrap round in the subtraction below, so the connection is ended.
        if (length < kHeaderSize) return;
        request.resize(length);
        if (!receiveAll(fd, request.data() + kHeaderSize, length - kHeaderSize)) return;
        const std::vector<uint8_t>* reply = &loginReply_;
        // With a prelude of 2 and a recording of 3, requests 1 and 2 get the prelude, 3 to 5 the
        // recording, and 6 its first reply again. A login moves neither position.
        if (request[8] != kLoginCommand && preludeNext < prelude_.size()) {
            reply = &prelude_[preludeNext++].reply;
        } else if (request[8] != kLoginCommand) {
            if (recording_.empty()) return;
            reply = &recording_[next].reply;
            next = (next + 1) % recording_.size();
        }
        if (!sendAll(fd, reply->data(), reply->size())) return;
    }
}

RawReplayClient::RawReplayClient(uint16_t port, const Recording& recording) : recording_(recording) {
    size_t largest = 1;
    // Each reply is read over the one before, so the buffer needs room only for the longest.
    for (const auto& e : recording_) largest = std::max(largest, e.reply.size());
    buffer_.resize(largest);
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (socket_ >= 0 && ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket_);
        socket_ = -1;
    }
    if (socket_ >= 0) noDelay(socket_);
}

RawReplayClient::~RawReplayClient() {
    if (socket_ >= 0) ::close(socket_);
}

bool RawReplayClient::replay() {
    for (const auto& e : recording_) {
        // The reply is read in full before the next request goes out, which makes each exchange
        // one round trip, with nothing sent ahead.
        if (!sendAll(socket_, e.request.data(), e.request.size()) ||
            !receiveAll(socket_, buffer_.data(), e.reply.size()))
            return false;
    }
    return true;
}

size_t RawReplayClient::bytesPerReplay() const {
    size_t n = 0;
    for (const auto& e : recording_) n += e.request.size() + e.reply.size();
    return n;
}

}  // namespace bench
