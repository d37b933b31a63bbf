/*
 * Connects the process to itself over loopback TCP and pushes a fixed pattern of byte counts
 * through that connection. The constructor keeps the client end and hands the accepted end to a
 * thread; replay() and that thread then walk the same traffic_ list in step, one writing what the
 * other reads. Only the counts matter, the contents of the bytes are never looked at. The
 * destructor shuts the client end down, which ends the thread's blocked read, and only then joins
 * the thread.
 */
#include "api_raw_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace bench {

namespace {

// send may take only part of the bytes, so the loop moves on by what was taken. MSG_NOSIGNAL turns
// a closed peer into an error return instead of a SIGPIPE that would end the process.
bool sendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

bool receiveAll(int fd, char* p, size_t n) {
    while (n > 0) {
        const ssize_t k = ::recv(fd, p, n, 0);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

void noDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

RawLoopbackLink::RawLoopbackLink(Traffic traffic) : traffic_(std::move(traffic)) {
    // One buffer serves both directions, so it takes the largest count of either: (10, 300) and
    // (50, 20) give 300 bytes. Starting at 1 keeps it non-empty for an empty pattern.
    size_t largest = 1;
    for (const auto& [s, r] : traffic_) largest = std::max({largest, s, r});
    buffer_.resize(largest);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 from the zero initialisation, so the kernel picks a free one;
    // getsockname writes it back into address for the connect below.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return;
    }
    client_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The listen backlog completes the connection, so connect returns before accept is called and
    // one thread can set up both ends.
    if (::connect(client_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(client_);
        client_ = -1;
        ::close(listener);
        return;
    }
    const int server = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    noDelay(client_);
    noDelay(server);
    responder_ = std::thread([this, server] { serve(server); });
}

RawLoopbackLink::~RawLoopbackLink() {
    if (client_ >= 0) {
        ::shutdown(client_, SHUT_RDWR);
        ::close(client_);
    }
    if (responder_.joinable()) responder_.join();
}

void RawLoopbackLink::serve(int fd) {
    // The thread has a buffer of its own because replay() uses buffer_ at the same time; traffic_
    // is shared, but both sides only read it.
    std::vector<char> buffer(buffer_.size());
    for (;;) {
        for (const auto& [sent, received] : traffic_) {
            if (!receiveAll(fd, buffer.data(), sent) || !sendAll(fd, buffer.data(), received)) {
                ::close(fd);
                return;
            }
        }
    }
}

bool RawLoopbackLink::replay() {
    for (const auto& [sent, received] : traffic_) {
        if (!sendAll(client_, buffer_.data(), sent) || !receiveAll(client_, buffer_.data(), received)) return false;
    }
    return true;
}

size_t RawLoopbackLink::bytesPerReplay() const {
    size_t n = 0;
    for (const auto& [s, r] : traffic_) n += s + r;
    return n;
}

}  // namespace bench
