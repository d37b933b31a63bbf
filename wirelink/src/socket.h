#pragma once
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace wirelink {

// An owned socket descriptor (IPv4), closed on destruction. Functions that
// can fail return 0 or the errno value of the failed call.
class Socket {
public:
    Socket() = default;
    ~Socket() { close(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int open(int type, int protocol);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    int setInt(int level, int name, int value);
    int setTimeout(int name, int milliseconds);
    int bind(const sockaddr_in& address);
    int connect(const sockaddr_in& address);
    // The socket's pending error (SO_ERROR), read and thereby cleared.
    int pendingError() const;

private:
    int fd_ = -1;
};

// Sends the parts as one block: first the pending-error check (a pending
// error is returned and nothing is sent), then repeated sends of what is not
// yet out. On a datagram socket the block is one datagram, to `to` when
// given. An empty block sends nothing. Returns 0 or the errno value.
int sendBlock(const Socket& socket, std::initializer_list<std::span<const uint8_t>> parts,
              const sockaddr_in* to = nullptr);

// How a read into a buffer ended.
enum class ReadEnd {
    Complete,  // the buffer is full
    TimedOut,  // one receive time-out passed without data
    Closed,    // the peer closed the stream
    Failed,    // a socket error (in `error`)
    Overdue,   // the read's time limit passed while data kept coming
};

struct ReadOutcome {
    size_t count = 0;
    ReadEnd end = ReadEnd::Complete;
    int error = 0;
};

// Stream socket: receives until the buffer is full, asking for all missing
// bytes at once, or (bytewise) one byte per call so the read stops exactly
// where the peer's data stops. A limitMs above 0 ends a read still going
// that long after it began (Overdue).
ReadOutcome readStream(const Socket& socket, std::span<uint8_t> buffer, bool bytewise, int limitMs = 0);

// Datagram socket: receives datagrams (each at most the remaining space, the
// rest of a longer one is dropped) at successive positions until the buffer
// is full, pausing pauseMs after each. `lastSender`, when given, gets every
// sender's address. Empty datagrams add nothing and do not extend the wait:
// once timeoutMs passed without a byte the read ends as timed out.
ReadOutcome readDatagrams(const Socket& socket, std::span<uint8_t> buffer, sockaddr_in* lastSender,
                          uint32_t pauseMs, int timeoutMs);

// Drops every datagram already waiting on the socket. A peer that keeps
// sending cannot hold the caller longer than budgetMs.
void discardWaitingInput(const Socket& socket, int budgetMs);

}  // namespace wirelink
