// A TCP peer on a loopback address for tests, fuzz targets and benchmarks:
// it listens on a free port and hands each connection it accepts to a serve
// function in a thread of the calling process. Everything it and its serve
// functions wait for goes through one stop signal, so stop() (and the
// destructor) end them wherever they wait.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "platform/stop_signal.h"
#include "platform/unique_fd.h"

namespace platform::testing {

class LoopbackListener {
public:
    // Serves one connection; the connection is closed when it returns
    // (unless the function closed it itself, to reset it, say). It should
    // wait only through waitReady() or the receive helpers below with the
    // given stop signal.
    using Serve = std::function<void(UniqueFd& connection, const StopSignal& stop)>;

    struct Options {
        std::string address = "127.0.0.1";
        // Connections to accept; 0: any number, until stopped.
        int connections = 0;
        // How long to wait for each next client; -1: until stopped.
        int acceptPatienceMs = -1;
        // Each connection in a thread of its own instead of one after the
        // other in the listener's thread.
        bool threadPerConnection = false;
        // Called in the listener's thread once it accepts no more.
        std::function<void()> finished;
    };

    explicit LoopbackListener(Serve serve) : LoopbackListener(std::move(serve), Options{}) {}
    // Throws std::runtime_error when it cannot listen.
    LoopbackListener(Serve serve, Options options);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    uint16_t port() const { return port_; }
    const std::string& address() const { return address_; }
    // Triggers the stop signal; the threads end at their next wait.
    void stop() { stop_.trigger(); }
    const StopSignal& stopSignal() const { return stop_; }

private:
    void acceptLoop(int connections, int patienceMs, bool threadPerConnection);

    Serve serve_;
    std::function<void()> finished_;
    std::string address_;
    uint16_t port_ = 0;
    UniqueFd listener_;
    StopSignal stop_;
    std::mutex mutex_;
    std::list<std::thread> workers_;  // with threadPerConnection
    std::thread thread_;
};

// Waits until fd is ready for `events` (poll's), the stop signal fires or
// timeoutMs (-1: no limit) runs out. True only when fd is ready.
bool waitReady(int fd, short events, const StopSignal& stop, int timeoutMs = -1);

// recv() of up to bytes.size() bytes, waiting for the first: the count, 0 at the
// end of the stream, -1 on an error, when stopped or after timeoutMs.
long receiveSome(int fd, std::span<uint8_t> bytes, const StopSignal& stop, int timeoutMs = -1);

// Exactly bytes.size() bytes; false at the end of the stream, on an error or
// when stopped.
bool receiveExactly(int fd, std::span<uint8_t> bytes, const StopSignal& stop);

// Exactly bytes.size() bytes by plain blocking reads, for a benchmark's
// client or peer that must spend no system call more than a bare socket
// does; false at the end of the stream or on an error. It does not wake when
// stopped: the other side closes first.
bool receiveAll(int fd, std::span<uint8_t> bytes);

// Sends all of the bytes (no SIGPIPE); false when the peer went.
bool sendAll(int fd, std::span<const uint8_t> bytes);

// A client connection to a loopback port; an empty one when nothing listens.
UniqueFd connectLoopback(uint16_t port, const std::string& address = "127.0.0.1");

}  // namespace platform::testing
