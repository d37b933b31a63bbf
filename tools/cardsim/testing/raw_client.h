/*
 * Connects a blocking IPv4 socket to a loopback port and exchanges raw bytes over it. The
 * constructor records whether the connection succeeded, and read() gathers input until a silence,
 * a byte count or the end of the stream. That end is remembered, so a test can tell a silent peer
 * from one that closed.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace cardsim::testing {

// A plain TCP client for talking to cardsim byte by byte in tests.
class RawClient {
public:
    explicit RawClient(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        // MSG_NOSIGNAL makes a write to a closed connection return false where SIGPIPE would end
        // the test process. A partial send counts as a failure too.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until `quietMs` pass without a byte (or `wanted` bytes arrived).
    std::string read(int quietMs, size_t wanted = SIZE_MAX) {
        std::string bytes;
        while (bytes.size() < wanted) {
            pollfd ready{fd_, POLLIN, 0};
            // The timeout starts anew for each chunk, so quietMs limits the gap between arrivals
            // and not the total time.
            if (::poll(&ready, 1, quietMs) <= 0) break;
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            // 0 is an orderly close; an error such as a reset is recorded as a close as well.
            if (got <= 0) {
                closedByPeer_ = true;
                break;
            }
            // A chunk is added whole, so the result can exceed wanted by up to 4095 bytes.
            bytes.append(buffer, static_cast<size_t>(got));
        }
        return bytes;
    }
    bool closedByPeer() const { return closedByPeer_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closedByPeer_ = false;
};

}  // namespace cardsim::testing
