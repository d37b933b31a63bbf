/*
 * Makes one TCP connection attempt with a time limit and turns its outcome into words. The socket
 * is closed again at once; nothing is sent.
 */
#include "tools/cardctl/src/connection_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cardctl {

namespace {
// The error numbers are those of connect, plus the ETIMEDOUT that the caller sets when its own
// wait runs out.
std::string describeError(int error, int32_t port, int timeoutMs) {
    switch (error) {
        case ECONNREFUSED:
            return "connection refused (nothing listens on port " + std::to_string(port) + " there)";
        // Three characters keep one decimal: 2500 ms becomes "2.500000" and then "2.5".
        case ETIMEDOUT:
            return "no answer within " + std::to_string(timeoutMs / 1000.0).substr(0, 3) +
                   " s (card switched off or unreachable?)";
        case EHOSTUNREACH: return "host unreachable";
        case ENETUNREACH: return "network unreachable";
        default: return std::strerror(error);
    }
}
}  // namespace

std::string connectionProblem(const std::string& address, int32_t port, int timeoutMs) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) return "not a dotted IPv4 address";
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::strerror(errno);
    int error = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        error = errno;
        // A non-blocking connect usually reports EINPROGRESS and goes on in the background, which
        // lets poll limit the wait to timeoutMs.
        if (error == EINPROGRESS) {
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, timeoutMs) <= 0) {
                error = ETIMEDOUT;
            } else {
                // The socket also becomes ready when the connection failed, so SO_ERROR has to
                // tell the two apart; it is 0 on success.
                socklen_t length = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
        }
    }
    ::close(fd);
    return error == 0 ? std::string() : describeError(error, port, timeoutMs);
}

}  // namespace cardctl
