#pragma once
// Test peers on loopback that follow a script: answer with given bytes after
// given delays, stay silent, close, reset or flood.
#include <netinet/in.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/stop_signal.h"
#include "platform/testing/loopback_listener.h"

namespace wltest {

using Bytes = std::vector<uint8_t>;

// A 12-byte frame header, little-endian words.
Bytes frameHeader(int32_t kind, int32_t length, int32_t status);
Bytes operator+(Bytes a, const Bytes& b);
Bytes pattern(size_t count, uint8_t first = 0);

struct Step {
    enum class Kind { Expect, Send, Pause, Close, Reset, Flood };
    Kind kind;
    size_t count = 0;  // Expect: bytes (or datagrams) to take in
    Bytes bytes;       // Send
    int ms = 0;        // Pause
};

inline Step expect(size_t count) { return {Step::Kind::Expect, count, {}, 0}; }
inline Step reply(Bytes bytes) { return {Step::Kind::Send, 0, std::move(bytes), 0}; }
inline Step pause(int ms) { return {Step::Kind::Pause, 0, {}, ms}; }
inline Step closeConnection() { return {Step::Kind::Close, 0, {}, 0}; }
// Closes with a reset (linger 0), which leaves the client a pending error.
inline Step resetConnection() { return {Step::Kind::Reset, 0, {}, 0}; }
// Sends the bytes (or, without bytes, 0x55 filler) again and again until
// the peer is stopped or the client goes away.
inline Step flood(Bytes bytes = {}) { return {Step::Kind::Flood, 0, std::move(bytes), 0}; }

// A TCP server that accepts `connections` connections one after the other
// and runs its script on each. After the script it holds a connection open
// until the client closes it (or, for the last one, until stopped).
class TcpPeer {
public:
    explicit TcpPeer(std::vector<Step> script, const std::string& address = "127.0.0.1", int connections = 1);
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    uint16_t port() const { return listener_.port(); }
    // Waits (up to timeoutMs) until at least count bytes came in or the
    // peer ended; returns everything received so far.
    Bytes received(size_t count, int timeoutMs = 5000);
    // Waits until the script has run to its end on the first connection.
    bool finished(int timeoutMs = 5000);
    void stop() { listener_.stop(); }

private:
    void serve(platform::UniqueFd& connection, const platform::StopSignal& stop, bool last);
    void runScript(platform::UniqueFd& connection, const platform::StopSignal& stop);
    bool expectBytes(int connection, size_t count, const platform::StopSignal& stop);
    void markDone();

    std::vector<Step> script_;
    int connections_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Bytes received_;
    int served_ = 0;
    int scriptsRun_ = 0;
    bool done_ = false;  // no more connections will be served
    platform::testing::LoopbackListener listener_;  // last: its thread uses the members above
};

// A UDP socket on loopback, bound on construction.
class UdpPeer {
public:
    explicit UdpPeer(const std::string& address = "127.0.0.1", uint16_t port = 0);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    uint16_t port() const { return port_; }
    const sockaddr_in& address() const { return address_; }

    // One datagram, or nothing within timeoutMs.
    std::optional<Bytes> receive(int timeoutMs, sockaddr_in* from = nullptr);
    void sendTo(const Bytes& datagram, const sockaddr_in& to);
    void sendTo(const Bytes& datagram, const std::string& address, uint16_t port);
    void close();

    // Runs the script in a thread: Expect takes count datagrams (remembering
    // their sender), Send answers the last sender (or `replyTo` when given),
    // Flood sends its bytes (possibly an empty datagram) until stopped.
    void start(std::vector<Step> script, std::optional<sockaddr_in> replyTo = std::nullopt);
    // Waits for the script's end and returns the datagrams it took in.
    std::vector<Bytes> join();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    sockaddr_in address_{};
    platform::StopSignal stop_;
    std::vector<Bytes> datagrams_;
    std::thread thread_;
};

sockaddr_in loopbackAddress(const std::string& address, uint16_t port);

// A UDP port on the address that nobody uses at the moment.
uint16_t freeUdpPort(const std::string& address);

// A loopback address (127.x.y.z) that no other test run uses, so connection
// mutexes named after it are private to the test.
std::string uniqueLoopbackAddress();

}  // namespace wltest
