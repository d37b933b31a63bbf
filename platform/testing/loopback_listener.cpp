/*
 * Runs a small TCP peer in its own process: the constructor binds and listens, then starts a
 * thread that accepts clients and passes each one to the serve function. Waits in the accept loop
 * and in receiveSome() go through waitReady(), which polls the stop signal beside the socket, so
 * one trigger ends them. The destructor relies on that: it triggers the signal, then joins the
 * threads.
 */
#include "platform/testing/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::testing {

namespace {

sockaddr_in loopback(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    // inet_pton takes numbers only, so a host name such as "localhost" throws here instead of
    // being looked up.
    if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1)
        throw std::runtime_error("not a dotted IPv4 address: " + address);
    return a;
}

}  // namespace

LoopbackListener::LoopbackListener(Serve serve, Options options)
    : serve_(std::move(serve)), finished_(std::move(options.finished)), address_(std::move(options.address)) {
    listener_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Port 0 lets the kernel pick a free port; getsockname() below writes the chosen one back into
    // `a`.
    sockaddr_in a = loopback(address_, 0);
    socklen_t size = sizeof a;
    if (!listener_ || ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_.get(), 16) != 0 ||
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&a), &size) != 0)
        throw std::runtime_error("cannot listen on " + address_ + ": " + std::strerror(errno));
    port_ = ntohs(a.sin_port);
    // Started last, since the loop uses the members set above, and a throw before this point
    // leaves no thread to join.
    thread_ = std::thread(
        [this, options] { acceptLoop(options.connections, options.acceptPatienceMs, options.threadPerConnection); });
}

LoopbackListener::~LoopbackListener() {
    stop();
    if (thread_.joinable()) thread_.join();
    // Only the listener's thread adds workers, so once it is joined the list can no longer grow
    // during this walk.
    for (std::thread& worker : workers_) worker.join();
}

void LoopbackListener::acceptLoop(int connections, int patienceMs, bool threadPerConnection) {
    for (int accepted = 0; connections == 0 || accepted < connections; ++accepted) {
        if (!waitReady(listener_.get(), POLLIN, stop_, patienceMs)) break;
        UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) break;
        if (!threadPerConnection) {
            serve_(connection, stop_);
            continue;
        }
        std::lock_guard lock(mutex_);
        // release() gives up ownership here, so the end of this loop pass does not close the
        // descriptor the worker now owns.
        workers_.emplace_back([this, fd = connection.release()] {
            UniqueFd own(fd);
            serve_(own, stop_);
        });
    }
    // Closed before finished_ runs, so a client that connects after that call is refused. Workers
    // may still be serving then.
    listener_.reset();
    if (finished_) finished_();
}

bool waitReady(int fd, short events, const StopSignal& stop, int timeoutMs) {
    pollfd p[2] = {{fd, events, 0}, {stop.fd(), POLLIN, 0}};
    for (;;) {
        const int n = ::poll(p, 2, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        // The stop signal wins when both are ready; a timeout gives n == 0 and so false.
        return n > 0 && p[1].revents == 0 && p[0].revents != 0;
    }
}

long receiveSome(int fd, std::span<uint8_t> bytes, const StopSignal& stop, int timeoutMs) {
    // Bytes already there are taken at once; the wait (one more system call)
    // only when there are none, which keeps a benchmark's peer as quick as a
    // blocking one.
    for (;;) {
        const ssize_t n = ::recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        if (!waitReady(fd, POLLIN, stop, timeoutMs)) return -1;
    }
}

bool receiveExactly(int fd, std::span<uint8_t> bytes, const StopSignal& stop) {
    while (!bytes.empty()) {
        const long n = receiveSome(fd, bytes, stop);
        if (n <= 0) return false;
        // If 10 bytes arrive as 4 and 6, the span shrinks to 6 and then to 0, which ends the loop.
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

bool receiveAll(int fd, std::span<uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::recv(fd, bytes.data(), bytes.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

bool sendAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

UniqueFd connectLoopback(uint16_t port, const std::string& address) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in a = loopback(address, port);
    if (!fd || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return {};
    return fd;
}

}  // namespace platform::testing
