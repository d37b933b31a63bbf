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

#include "stop_signal.h"
#include "traffic_log.h"

namespace cardsim {

// "a.b.c.d:port" (dotted IPv4; port 0 lets the system choose).
std::optional<sockaddr_in> parseEndpoint(std::string_view text);
std::string endpointText(const sockaddr_in& address);

// One accepted connection as a protocol sees it. Every wait also wakes when
// the simulator stops.
class ClientConnection {
public:
    enum class Read { Data, Timeout, Closed, Stopped };

    ClientConnection(int fd, int number, std::string peer, const StopSignal& stop)
        : fd_(fd), number_(number), peer_(std::move(peer)), stop_(stop) {}
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    int number() const { return number_; }
    const std::string& peer() const { return peer_; }

    // Appends what arrives (at most `limit` bytes) to `into`. timeoutMs < 0
    // waits without limit. A reset by the peer counts as Closed.
    Read readSome(std::string& into, int timeoutMs, size_t limit = 4096);
    // Sends all bytes; false when the peer is gone or the simulator stops.
    bool writeAll(std::string_view bytes);
    // Waits; false when the simulator stopped meanwhile.
    bool pause(uint32_t ms);

private:
    int fd_;
    int number_;
    std::string peer_;
    const StopSignal& stop_;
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

// A listening TCP socket with one thread per client.
class TcpServer {
public:
    TcpServer(Protocol& protocol, TrafficLog& log, const StopSignal& stop, int maxClients);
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
    };
    void acceptLoop();
    void reapFinished(bool all);

    Protocol& protocol_;
    TrafficLog& log_;
    const StopSignal& stop_;
    int maxClients_;
    int listenFd_ = -1;
    sockaddr_in bound_{};
    int nextNumber_ = 1;
    std::thread acceptThread_;
    std::list<ClientThread> clients_;
};

}  // namespace cardsim
