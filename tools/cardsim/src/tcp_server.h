#pragma once
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/stop_signal.h"
#include "tools/cardsim/src/traffic_log.h"

namespace cardsim {

// "a.b.c.d:port" of a socket address.
std::string endpointText(const sockaddr_in& address);

// What the server knows of one connection while its thread serves it: when
// it last received, and a way to end it from outside. The thread closes
// the socket; the server only shuts it down, and only while it is open.
class ConnectionSlot {
public:
    explicit ConnectionSlot(int fd);
    void touch();
    int64_t lastActivityMs() const { return lastActivityMs_.load(); }
    // Shuts the socket down so that the serving thread ends.
    void evict();
    // Closes the socket (by the serving thread, once).
    void close();

private:
    std::mutex mutex_;
    int fd_;
    std::atomic<int64_t> lastActivityMs_;
};

// One accepted connection as a protocol sees it. Every wait also wakes when
// the simulator stops.
class ClientConnection {
public:
    enum class Read { Data, Timeout, Closed, Stopped };

    ClientConnection(std::shared_ptr<ConnectionSlot> slot, int fd, int number, std::string peer,
                     const platform::StopSignal& stop, int idleTimeoutMs = -1)
        : slot_(std::move(slot)),
          fd_(fd),
          number_(number),
          peer_(std::move(peer)),
          stop_(stop),
          idleTimeoutMs_(idleTimeoutMs) {}
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    int number() const { return number_; }
    const std::string& peer() const { return peer_; }
    // How long the client may stay silent between commands (-1: no limit).
    int idleTimeoutMs() const { return idleTimeoutMs_; }

    // Appends what arrives (at most `limit` bytes) to `into`. timeoutMs < 0
    // waits without limit. A reset by the peer counts as Closed.
    Read readSome(std::string& into, int timeoutMs, size_t limit = 4096);
    // Sends all bytes; false when the peer is gone or the simulator stops.
    bool writeAll(std::string_view bytes);
    // Waits; false when the simulator stopped meanwhile.
    bool pause(uint32_t ms);

private:
    std::shared_ptr<ConnectionSlot> slot_;
    int fd_;
    int number_;
    std::string peer_;
    const platform::StopSignal& stop_;
    int idleTimeoutMs_;
};

// A protocol served on one listening socket: the text side, and later the
// firmware side, each in its own module.
class Protocol {
public:
    virtual ~Protocol() = default;
    virtual std::string_view name() const = 0;
    // Runs in the client's own thread until the client or the simulator ends.
    virtual void serve(ClientConnection& connection) = 0;
};

// A listening TCP socket with one thread per client. When every place is
// taken, a newcomer takes the place of the client that has been silent
// longest (cards' clients reconnect at their next poll), so silent sockets
// can never lock the others out. A client silent for idleTimeoutMs between
// commands is closed as well (-1: never).
class TcpServer {
public:
    TcpServer(Protocol& protocol, TrafficLog& log, const platform::StopSignal& stop, int maxClients,
              int idleTimeoutMs = -1);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Binds and listens; false with a message on failure.
    bool listen(std::string_view endpoint, std::string* error);
    // The bound address (with the port the system chose).
    const sockaddr_in& address() const { return bound_; }
    // Starts accepting in a thread of its own.
    void start();
    // Waits until the stop signal ended the accept loop and every client.
    void join();

private:
    struct ClientThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::shared_ptr<ConnectionSlot> slot;
        int number = 0;
    };
    void acceptLoop();
    void reapFinished(bool all);
    // Ends the client silent longest to make room for a newcomer.
    void evictLongestSilent(const std::string& side);

    Protocol& protocol_;
    TrafficLog& log_;
    const platform::StopSignal& stop_;
    int maxClients_;
    int idleTimeoutMs_;
    int listenFd_ = -1;
    sockaddr_in bound_{};
    int nextNumber_ = 1;
    std::thread acceptThread_;
    std::list<ClientThread> clients_;
};

}  // namespace cardsim
