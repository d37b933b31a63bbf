/*
 * Wraps one IPv4 socket descriptor and supplies the block transfers that run over it. Socket calls
 * give back 0 or an errno value, while reads return an outcome holding the byte count, how the
 * read ended and its error, so bytes that came in before a failure still count. A socket has to be
 * opened before any other step. The blocking reads carry no timer of their own for silence: they
 * rely on the receive time-out set on the socket, which surfaces as EAGAIN.
 */
#include "wirelink/src/socket.h"

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

namespace wirelink {

namespace {

bool isTimeout(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

using Clock = std::chrono::steady_clock;

}  // namespace

int Socket::open(int type, int protocol) {
    // Reopening drops the old descriptor first, so it can't leak; if the new socket fails, the
    // object is left closed.
    close();
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) return errno;
    fd_ = fd;
    return 0;
}

void Socket::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Resetting to -1 makes a second close harmless; otherwise it could close an unrelated
        // descriptor that had been given the same number.
        fd_ = -1;
    }
}

int Socket::setInt(int level, int name, int value) {
    return ::setsockopt(fd_, level, name, &value, sizeof value) == 0 ? 0 : errno;
}

int Socket::setTimeout(int name, int milliseconds) {
    // Splits the time into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us. A
    // value of 0 means the socket waits without limit.
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    return ::setsockopt(fd_, SOL_SOCKET, name, &tv, sizeof tv) == 0 ? 0 : errno;
}

int Socket::bind(const sockaddr_in& address) {
    return ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
}

int Socket::connect(const sockaddr_in& address) {
    for (;;) {
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
        if (errno != EINTR) return errno;
        // An interrupted connect goes on in the background: wait for it.
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, -1) < 0 && errno != EINTR) return errno;
        const int pending = pendingError();
        if (pending != EINTR) return pending;
    }
}

// Reading SO_ERROR also clears it, so each pending error is reported once.
int Socket::pendingError() const {
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

int sendBlock(const Socket& socket, std::initializer_list<std::span<const uint8_t>> parts, const sockaddr_in* to) {
    if (const int pending = socket.pendingError(); pending != 0) return pending;
    size_t total = 0;
    for (const auto& part : parts) total += part.size();
    size_t sent = 0;
    while (sent < total) {
        std::array<iovec, 4> iov{};
        size_t count = 0;
        // Finds where to resume after a partial send. With parts of 12 and 100 bytes and 50 sent,
        // the first part is passed over, skip drops to 38, and the second goes out from byte 38
        // with 62 left. Empty parts are passed over too.
        size_t skip = sent;
        for (const auto& part : parts) {
            if (skip >= part.size()) {
                skip -= part.size();
                continue;
            }
            if (count == iov.size()) break;
            iov[count].iov_base = const_cast<uint8_t*>(part.data() + skip);
            iov[count].iov_len = part.size() - skip;
            skip = 0;
            ++count;
        }
        msghdr message{};
        message.msg_iov = iov.data();
        message.msg_iovlen = count;
        if (to != nullptr) {
            message.msg_name = const_cast<sockaddr_in*>(to);
            message.msg_namelen = sizeof *to;
        }
        // MSG_NOSIGNAL turns a write to a closed stream into EPIPE instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::sendmsg(socket.fd(), &message, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ECONNRESET;
        sent += static_cast<size_t>(n);
    }
    return 0;
}

ReadOutcome readStream(const Socket& socket, std::span<uint8_t> buffer, bool bytewise, int limitMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
    ReadOutcome outcome;
    while (outcome.count < buffer.size()) {
        // The limit is checked only between receives, so a blocked one can overrun it by up to a
        // receive time-out; a limitMs of 0 turns it off.
        if (limitMs > 0 && Clock::now() >= until) {
            outcome.end = ReadEnd::Overdue;
            outcome.error = ETIMEDOUT;
            return outcome;
        }
        const size_t want = bytewise ? 1 : buffer.size() - outcome.count;
        const ssize_t n = ::recv(socket.fd(), buffer.data() + outcome.count, want, 0);
        if (n > 0) {
            outcome.count += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            outcome.end = ReadEnd::Closed;
            return outcome;
        }
        if (errno == EINTR) continue;
        outcome.error = errno;
        outcome.end = isTimeout(errno) ? ReadEnd::TimedOut : ReadEnd::Failed;
        return outcome;
    }
    return outcome;
}

ReadOutcome readDatagrams(const Socket& socket, std::span<uint8_t> buffer, sockaddr_in* lastSender, uint32_t pauseMs,
                          int timeoutMs) {
    ReadOutcome outcome;
    auto lastProgress = Clock::now();
    // Each receive takes one datagram; whatever exceeds the space left is lost.
    while (outcome.count < buffer.size()) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t n = ::recvfrom(socket.fd(), buffer.data() + outcome.count, buffer.size() - outcome.count, 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (n < 0) {
            if (errno == EINTR) continue;
            outcome.error = errno;
            outcome.end = isTimeout(errno) ? ReadEnd::TimedOut : ReadEnd::Failed;
            return outcome;
        }
        if (lastSender != nullptr && fromSize == sizeof from) *lastSender = from;
        // An empty datagram returns 0 and isn't a close. Since it restarts the socket's own
        // time-out, lastProgress is what stops a run of them from holding the read open.
        if (n > 0) {
            outcome.count += static_cast<size_t>(n);
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress >= std::chrono::milliseconds(timeoutMs)) {
            outcome.error = EAGAIN;
            outcome.end = ReadEnd::TimedOut;
            return outcome;
        }
        if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return outcome;
}

void discardWaitingInput(const Socket& socket, int budgetMs) {
    const auto giveUp = Clock::now() + std::chrono::milliseconds(budgetMs);
    for (;;) {
        pollfd p{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        // A pending error is left for the send's pending-error check.
        if (ready <= 0 || (p.revents & POLLERR) != 0 || (p.revents & POLLIN) == 0) return;
        uint8_t byte = 0;
        // One byte is enough to drop a whole datagram, because the rest of it is discarded.
        if (::recv(socket.fd(), &byte, 1, MSG_DONTWAIT) < 0 && errno != EINTR) return;
        // Without this budget, a peer that keeps sending could hold the loop here forever.
        if (Clock::now() >= giveUp) return;
    }
}

}  // namespace wirelink
