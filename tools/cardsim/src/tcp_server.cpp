/*
 * Accepts TCP clients and runs the protocol for each one in a thread of its own. The calls go
 * listen(), start(), join(), and join() returns only once the stop signal has been triggered. The
 * client list has no lock: the accept thread alone uses it while running, and join() touches it
 * after that thread has ended. A ConnectionSlot is shared between a client's thread and the accept
 * thread, so that the latter can end a connection it does not own.
 */
#include "tools/cardsim/src/tcp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstring>

#include "platform/host_port.h"

namespace cardsim {

std::string endpointText(const sockaddr_in& address) {
    char host[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
    // The port is stored in network byte order and has to be converted before printing.
    return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

namespace {
// The steady clock does not jump when the system time is set, so comparing two activity times
// stays meaningful.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Accepting counts as activity; a client that has not sent anything yet is therefore not taken for
// the longest silent one right away.
ConnectionSlot::ConnectionSlot(int fd) : fd_(fd), lastActivityMs_(nowMs()) {}

void ConnectionSlot::touch() { lastActivityMs_.store(nowMs()); }

// Shutting down wakes the serving thread, whose next read reports Closed. Closing here instead
// would free the descriptor number for reuse while that thread still works with it. The lock keeps
// close() from slipping in between the test and the shutdown.
void ConnectionSlot::evict() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void ConnectionSlot::close() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    // Makes a later evict() or a second close() do nothing.
    fd_ = -1;
}

ClientConnection::~ClientConnection() {
    if (slot_) slot_->close();
    else ::close(fd_);
}

// When data and the stop signal are both ready, Stopped wins and the data is left unread. One call
// does a single receive of at most 4096 bytes, even for a larger limit. The limit must be above 0,
// as a receive of zero bytes returns 0 and would look like Closed.
ClientConnection::Read ClientConnection::readSome(std::string& into, int timeoutMs, size_t limit) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
    while (true) {
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Read::Closed;
        }
        if (ready == 0) return Read::Timeout;
        if (fds[1].revents != 0) return Read::Stopped;
        break;
    }
    char buffer[4096];
    const size_t wanted = limit < sizeof buffer ? limit : sizeof buffer;
    ssize_t got;
    do {
        got = ::recv(fd_, buffer, wanted, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return Read::Closed;
    into.append(buffer, static_cast<size_t>(got));
    // Only received bytes count as activity; replies sent to a client do not make it look alive.
    if (slot_) slot_->touch();
    return Read::Data;
}

bool ClientConnection::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {stop_.fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[1].revents != 0) return false;
        // MSG_DONTWAIT makes a large send return after a part instead of blocking where the stop
        // signal would go unnoticed. MSG_NOSIGNAL turns a vanished peer into an error return
        // instead of a SIGPIPE, which by default ends the process.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool ClientConnection::pause(uint32_t ms) {
    pollfd stop{stop_.fd(), POLLIN, 0};
    // The timeout of poll serves as the sleep, so the stop signal cuts it short.
    return ::poll(&stop, 1, static_cast<int>(ms)) == 0;
}

TcpServer::TcpServer(Protocol& protocol, TrafficLog& log, const platform::StopSignal& stop, int maxClients,
                     int idleTimeoutMs)
    : protocol_(protocol), log_(log), stop_(stop), maxClients_(maxClients), idleTimeoutMs_(idleTimeoutMs) {}

TcpServer::~TcpServer() {
    // The accept thread polls listenFd_, so it has to end before the descriptor is closed.
    join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool TcpServer::listen(std::string_view endpoint, std::string* error) {
    // Port 0: the system chooses one.
    std::string refusal;
    const auto hostPort = platform::parseHostPort(endpoint, refusal, {.portZero = true});
    if (!hostPort) {
        if (error) *error = refusal;
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(hostPort->port);
    ::inet_pton(AF_INET, hostPort->host.c_str(), &address.sin_addr);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("cannot create a socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // A long queue: clients that connect in bursts are never dropped while
    // the accepting thread starts a client's thread.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        // The message is built before the close, which could change errno.
        if (error) *error = "cannot listen on " + std::string(endpoint) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    socklen_t length = sizeof bound_;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound_), &length);
    // Set only on success, so a failed listen() leaves nothing for the destructor to close.
    listenFd_ = fd;
    return true;
}

void TcpServer::start() { acceptThread_ = std::thread([this] { acceptLoop(); }); }

void TcpServer::join() {
    // Not joinable if start() was never called or join() ran before, which lets the destructor
    // join again without harm.
    if (acceptThread_.joinable()) acceptThread_.join();
    reapFinished(true);
}

// With all set this waits for clients that are still being served; otherwise it joins only threads
// that have set done, their last step, and so hardly waits.
void TcpServer::reapFinished(bool all) {
    for (auto it = clients_.begin(); it != clients_.end();) {
        if (all || it->done->load()) {
            it->thread.join();
            it = clients_.erase(it);
        } else {
            ++it;
        }
    }
}

void TcpServer::evictLongestSilent(const std::string& side) {
    ClientThread* silent = nullptr;
    for (ClientThread& client : clients_)
        if (!client.done->load() && (silent == nullptr || client.slot->lastActivityMs() < silent->slot->lastActivityMs()))
            silent = &client;
    if (silent == nullptr) return;
    log_.write(side + " client " + std::to_string(silent->number) + " closed: all " + std::to_string(maxClients_) +
               " places taken and it was silent longest");
    silent->slot->evict();
}

void TcpServer::acceptLoop() {
    const std::string side(protocol_.name());
    while (true) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
        // The timeout of half a second lets finished threads be joined even when no newcomer
        // arrives.
        const int ready = ::poll(fds, 2, 500);
        reapFinished(false);
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents != 0) break;
        if (ready <= 0 || (fds[0].revents & POLLIN) == 0) continue;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const std::string peerText = endpointText(peer);
        // The evicted thread is not waited for, so the list can hold more than maxClients_ entries
        // until a later round reaps it.
        if (static_cast<int>(clients_.size()) >= maxClients_) evictLongestSilent(side);
        const int number = nextNumber_++;
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto slot = std::make_shared<ConnectionSlot>(fd);
        log_.write(side + " client " + std::to_string(number) + " connected from " + peerText);
        // The locals are captured by value because they are gone by the next round, while the
        // thread runs on.
        clients_.push_back({std::thread([this, fd, number, peerText, done, side, slot] {
                                {
                                    // The inner block destroys the connection, and so closes the
                                    // socket, before the disconnect is logged and done is set.
                                    ClientConnection connection(slot, fd, number, peerText, stop_, idleTimeoutMs_);
                                    protocol_.serve(connection);
                                }
                                log_.write(side + " client " + std::to_string(number) + " disconnected");
                                done->store(true);
                            }),
                            done, slot, number});
    }
    // Joined here so that join() returns only after every client has ended.
    reapFinished(true);
}

}  // namespace cardsim
