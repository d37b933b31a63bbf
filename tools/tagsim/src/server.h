// The simulator's TCP server: one thread accepts, one thread serves each
// connection (request frames in, reply frames out, faults applied).
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/stop_signal.h"
#include "tools/tagsim/src/server_context.h"

namespace tagsim {

class Server {
public:
    explicit Server(ServerContext& ctx, int maxClients = 64) : ctx_(ctx), maxClients_(maxClients) {}
    ~Server();

    // Binds and listens; false with a message on failure.
    bool listen(const std::string& host, uint16_t port, std::string& error);
    uint16_t port() const { return port_; }
    void start();
    // Stops accepting, ends every connection and waits for the threads.
    void stop();

private:
    struct Client {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void acceptLoop();
    void serve(Client& client);
    void reapFinished();

    ServerContext& ctx_;
    int maxClients_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::thread acceptThread_;
    std::mutex clientsMutex_;
    std::list<std::unique_ptr<Client>> clients_;
    platform::StopSignal stopping_;
};

}  // namespace tagsim
