#include "wirelink/tests/scripted_peer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>

namespace wltest {

namespace {

using platform::testing::waitReady;

// The text comes from errno, so this has to directly follow the system call it checks.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Limits how long a script step waits for its client, so a client that never comes does not hold
// the thread for good.
constexpr int kPeerPatienceMs = 10000;

}  // namespace

// Builds 12 bytes from three words, lowest byte first whatever the machine's own order. A length
// of 65 becomes 41 00 00 00 in hex, and -1 becomes FF FF FF FF.
Bytes frameHeader(int32_t kind, int32_t length, int32_t status) {
    Bytes bytes;
    for (int32_t word : {kind, length, status}) {
        const auto v = static_cast<uint32_t>(word);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The values wrap at 256: ten bytes from 250 run from 250 to 255 and then from 0 to 3.
Bytes pattern(size_t count, uint8_t first) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

sockaddr_in loopbackAddress(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    check(::inet_pton(AF_INET, address.c_str(), &a.sin_addr) == 1, "inet_pton");
    return a;
}

// The system picks the port, and the socket is closed again so that the caller can bind the number
// itself. Nothing reserves it in between.
uint16_t freeUdpPort(const std::string& address) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    check(fd >= 0, "socket");
    sockaddr_in a = loopbackAddress(address, 0);
    check(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0, "bind");
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(fd);
    return ntohs(a.sin_port);
}

std::string uniqueLoopbackAddress() {
    static std::atomic<uint32_t> counter{0};
    std::random_device device;
    std::mt19937 random(device() ^ static_cast<uint32_t>(::getpid()));
    const uint32_t value = (random() + counter++ * 7919u) % (250u * 250u * 250u);
    return "127." + std::to_string(1 + value / 62500) + "." + std::to_string(1 + value / 250 % 250) + "." +
           std::to_string(1 + value % 250);
}

// ---- TCP ----

TcpPeer::TcpPeer(std::vector<Step> script, const std::string& address, int connections)
    : script_(std::move(script)),
      connections_(connections),
      listener_([this](platform::UniqueFd& connection, const platform::StopSignal& stop) {
                    serve(connection, stop, ++served_ == connections_);
                },
                {.address = address,
                 .connections = connections,
                 .acceptPatienceMs = kPeerPatienceMs,
                 .finished = [this] { markDone(); }}) {}

TcpPeer::~TcpPeer() { stop(); }

void TcpPeer::markDone() {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

// Returns a copy of all bytes so far, over all connections. That can be more than count, or fewer
// if the time ran out or the peer ended.
Bytes TcpPeer::received(size_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return received_.size() >= count || done_; });
    return received_;
}

// Also true when the peer ended without serving anyone, since nothing more can happen then. It
// says that a script is over, not that its steps succeeded.
bool TcpPeer::finished(int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return scriptsRun_ > 0 || done_; });
}

void TcpPeer::serve(platform::UniqueFd& connection, const platform::StopSignal& stop, bool last) {
    runScript(connection, stop);
    // Hold the connection until the client closes it or the test ends.
    while (connection) {
        if (!waitReady(connection.get(), last ? 0 : POLLIN, stop, -1)) break;
        uint8_t byte;
        const ssize_t n = ::recv(connection.get(), &byte, 1, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
    }
}

bool TcpPeer::expectBytes(int connection, size_t count, const platform::StopSignal& stop) {
    uint8_t buffer[4096];
    while (count > 0) {
        const long n = platform::testing::receiveSome(connection, {buffer, std::min(count, sizeof buffer)}, stop,
                                                      kPeerPatienceMs);
        if (n <= 0) return false;
        std::lock_guard lock(mutex_);
        received_.insert(received_.end(), buffer, buffer + n);
        count -= static_cast<size_t>(n);
        changed_.notify_all();
    }
    return true;
}

void TcpPeer::runScript(platform::UniqueFd& connection, const platform::StopSignal& stop) {
    const auto finish = [this] {
        std::lock_guard lock(mutex_);
        ++scriptsRun_;
        changed_.notify_all();
    };
    for (const Step& step : script_) {
        switch (step.kind) {
        case Step::Kind::Expect:
            if (!expectBytes(connection.get(), step.count, stop)) return finish();
            break;
        case Step::Kind::Send:
            if (!platform::testing::sendAll(connection.get(), step.bytes)) return finish();
            break;
        case Step::Kind::Pause:
            if (!stop.sleep(step.ms)) return finish();
            break;
        case Step::Kind::Close:
            ::shutdown(connection.get(), SHUT_RDWR);
            break;
        case Step::Kind::Reset: {
            linger l{1, 0};
            ::setsockopt(connection.get(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
            ::shutdown(connection.get(), SHUT_RD);
            connection.reset();  // the close sends the reset
            return finish();
        }
        case Step::Kind::Flood: {
            const Bytes filler = step.bytes.empty() ? Bytes(4096, 0x55) : step.bytes;
            while (waitReady(connection.get(), POLLOUT, stop, kPeerPatienceMs)) {
                if (::send(connection.get(), filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
                    errno != EAGAIN)
                    break;
            }
            break;
        }
        }
    }
    finish();
}

// ---- UDP ----

UdpPeer::UdpPeer(const std::string& address, uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    check(fd_ >= 0, "socket");
    address_ = loopbackAddress(address, port);
    check(::bind(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) == 0, "bind");
    socklen_t size = sizeof address_;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &size);
    port_ = ntohs(address_.sin_port);
}

UdpPeer::~UdpPeer() {
    stop_.trigger();
    if (thread_.joinable()) thread_.join();
    close();
}

void UdpPeer::close() {
    if (fd_ >= 0) ::close(fd_);
    // A test may close the socket early; the -1 makes the destructor's second call do nothing.
    fd_ = -1;
}

// Nothing is returned on time-out, stop or error, and from is then left alone. An empty datagram
// is a valid result with zero bytes.
std::optional<Bytes> UdpPeer::receive(int timeoutMs, sockaddr_in* from) {
    if (!waitReady(fd_, POLLIN, stop_, timeoutMs)) return std::nullopt;
    // Larger than any UDP payload over IPv4, so no datagram is cut.
    Bytes buffer(65536);
    sockaddr_in sender{};
    socklen_t size = sizeof sender;
    const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sender), &size);
    if (n < 0) return std::nullopt;
    if (from != nullptr) *from = sender;
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

void UdpPeer::sendTo(const Bytes& datagram, const sockaddr_in& to) {
    // Throwing is fine here, on the caller's thread. The sends inside the script ignore their
    // result, since an exception leaving the thread would end the process.
    check(::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
              static_cast<ssize_t>(datagram.size()),
          "sendto");
}

void UdpPeer::sendTo(const Bytes& datagram, const std::string& address, uint16_t port) {
    sendTo(datagram, loopbackAddress(address, port));
}

// With replyTo the target is fixed. Without it, replies go to the sender of the latest awaited
// datagram, so such a script has to expect one before it sends. A second start needs a join first,
// because assigning over a running thread ends the program.
void UdpPeer::start(std::vector<Step> script, std::optional<sockaddr_in> replyTo) {
    thread_ = std::thread([this, script = std::move(script), replyTo] {
        sockaddr_in sender = replyTo.value_or(sockaddr_in{});
        for (const Step& step : script) {
            switch (step.kind) {
            case Step::Kind::Expect:
                // The count means datagrams here, while the TCP peer counts bytes.
                for (size_t i = 0; i < step.count; ++i) {
                    sockaddr_in from{};
                    auto datagram = receive(kPeerPatienceMs, &from);
                    if (!datagram) return;
                    datagrams_.push_back(std::move(*datagram));
                    if (!replyTo) sender = from;
                }
                break;
            case Step::Kind::Send:
                ::sendto(fd_, step.bytes.data(), step.bytes.size(), 0, reinterpret_cast<sockaddr*>(&sender),
                         sizeof sender);
                break;
            case Step::Kind::Pause:
                if (!stop_.sleep(step.ms)) return;
                break;
            case Step::Kind::Flood:
                while (waitReady(fd_, POLLOUT, stop_, kPeerPatienceMs)) {
                    ::sendto(fd_, step.bytes.data(), step.bytes.size(), MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&sender), sizeof sender);
                    // Empty datagrams pace themselves; others go as fast as possible.
                    if (step.bytes.empty() && !stop_.sleep(1)) return;
                }
                // A flood is the last step that runs here; the TCP script goes on with its next
                // step instead.
                return;
            // UDP has no connection to end, so both steps only finish the script and the socket
            // stays open.
            case Step::Kind::Close:
            case Step::Kind::Reset:
                return;
            }
        }
    });
}

// The join makes the unlocked list readable from the test's thread. It does not raise the stop
// signal, so a script has to end by itself.
std::vector<Bytes> UdpPeer::join() {
    if (thread_.joinable()) thread_.join();
    return datagrams_;
}

}  // namespace wltest
