// Framed request/reply round trips and bulk send throughput of the stream
// transport over loopback, each beside a plain socket doing the same
// exchange against the same peer in the same run. Prints both and the ratio.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "wirelink.h"

namespace {

// TCP may deliver a message in pieces, so this loops until size bytes are in. A closed connection
// and an error both give false; size 0 succeeds without a call to recv.
bool readAll(int fd, void* buffer, size_t size) {
    auto* p = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // send may take just part of the data, so the rest goes round again. MSG_NOSIGNAL turns a
        // write to a closed connection into an error return instead of a signal that ends the
        // process.
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes the word lowest byte first, whatever the host's byte order: 768 becomes 00 03 00 00. The
// unsigned copy keeps the shifts well defined for negative values.
void putWord(uint8_t* at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t word(const uint8_t* at) {
    uint32_t v = 0;
    // The cast comes before the shift because a byte of 0x80 or more moved up 24 bits would not
    // fit a signed int.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// A loopback peer: answers framed requests with a reply of the asked size,
// or (drain) takes in whatever comes. One thread per connection.
class Peer {
public:
    // Port 0 in the zeroed address lets the system choose a free port, which getsockname then
    // reads back. Listening starts before the thread does, so a client can connect as soon as the
    // constructor returns.
    explicit Peer(bool drain) : drain_(drain) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 8);
        socklen_t size = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] {
            for (;;) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd < 0) return;
                // Just the acceptor thread touches workers_ until the destructor has joined it, so
                // the vector needs no lock.
                workers_.emplace_back([this, fd] { serve(fd); });
            }
        });
    }
    ~Peer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // The shutdown wakes the blocked accept. The acceptor is joined first so that workers_ can
        // no longer grow while it is walked. A worker ends when its client closes, so clients must
        // be closed before the peer is destroyed.
        acceptor_.join();
        for (auto& w : workers_) w.join();
    }
    uint16_t port() const { return port_; }

private:
    void serve(int fd) {
        std::vector<uint8_t> buffer(1 << 20);
        if (drain_) {
            while (::recv(fd, buffer.data(), buffer.size(), 0) > 0) {
            }
        } else {
            uint8_t header[12];
            while (readAll(fd, header, 12)) {
                // The header is three words: a kind, the payload length at 4 and the wanted reply
                // size at 8.
                const int32_t length = word(header + 4);
                const int32_t replySize = word(header + 8);
                // Both sizes are checked against the 1 MiB buffer before the payload is read into
                // it; a bad size ends the connection.
                if (length < 0 || replySize < 0 || static_cast<size_t>(length) > buffer.size() ||
                    static_cast<size_t>(replySize) > buffer.size() || !readAll(fd, buffer.data(), length))
                    break;
                uint8_t answer[12];
                putWord(answer, FRAME_REQUEST);
                putWord(answer + 4, replySize);
                putWord(answer + 8, 0);
                std::vector<uint8_t> message(answer, answer + 12);
                // The reply body is the front of the receive buffer, so equal sizes echo the
                // request. Header and body leave in one send, as two small writes could be held up
                // by Nagle's algorithm and delayed acknowledgements.
                message.insert(message.end(), buffer.begin(), buffer.begin() + replySize);
                if (!writeAll(fd, message.data(), message.size())) break;
            }
        }
        ::close(fd);
    }

    bool drain_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

// Returns a connected socket that the caller must close, or -1.
int plainConnect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Link {
    Link(uint16_t port, bool framed) {
        const DRV_TCP_CONFIG config{framed ? 1 : 0, 1024, nullptr, port};
        // The steps stop at the first failure. A non-null conn therefore means ops was set, which
        // the destructor relies on; callers must check ok before using the link.
        ok = DRV_Get(DRV_TCP, &ops) == 0 && ops->create(&config, &conn) == 0 && ops->connect(conn, "127.0.0.1") == 0;
    }
    ~Link() {
        if (conn != nullptr) ops->destroy(conn);
    }
    const DRV_OPS* ops = nullptr;
    DRV_CONN* conn = nullptr;
    bool ok = false;
};

void WirelinkFramedRequest(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    Peer peer(false);
    // Declared after the peer and so destroyed before it: the connection closes first, which lets
    // the peer's worker end and be joined.
    Link link(peer.port(), true);
    if (!link.ok) return state.SkipWithError("connect failed");
    std::vector<uint8_t> data(size, 0x5A), reply(size);
    for (auto _ : state) {
        int32_t received = 0;
        // The call asks for as many bytes as it sends, and a shorter answer counts as a failure.
        if (link.ops->request(link.conn, data.data(), size, reply.data(), size, &received) != 0 || received != size)
            return state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void PlainSocketFramedRequest(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    Peer peer(false);
    const int fd = plainConnect(peer.port());
    if (fd < 0) return state.SkipWithError("connect failed");
    // Header and payload are built once, outside the timed loop. For size 8 the message is 20
    // bytes, and its second and third words both hold 8.
    std::vector<uint8_t> message(12 + size, 0x5A), reply(size);
    putWord(message.data(), FRAME_REQUEST);
    putWord(message.data() + 4, size);
    putWord(message.data() + 8, size);
    for (auto _ : state) {
        uint8_t header[12];
        // The body length is taken from the reply header, where the peer puts the size asked for,
        // which is the size of reply.
        if (!writeAll(fd, message.data(), message.size()) || !readAll(fd, header, 12) || word(header) != FRAME_REQUEST ||
            !readAll(fd, reply.data(), word(header + 4)))
            return state.SkipWithError("exchange failed");
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations());
}

void WirelinkBulkSend(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    Peer peer(true);
    Link link(peer.port(), false);
    if (!link.ok) return state.SkipWithError("connect failed");
    std::vector<uint8_t> data(size, 0x33);
    for (auto _ : state) {
        if (link.ops->send(link.conn, data.data(), size) != 0) return state.SkipWithError("send failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void PlainSocketBulkSend(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    Peer peer(true);
    const int fd = plainConnect(peer.port());
    if (fd < 0) return state.SkipWithError("connect failed");
    std::vector<uint8_t> data(size, 0x33);
    // An iteration ends when the system has taken the bytes, not when the peer has read them. Once
    // the socket buffers are full, the peer's draining sets the pace.
    for (auto _ : state) {
        if (!writeAll(fd, data.data(), data.size())) return state.SkipWithError("send failed");
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * size);
}

// Each figure right beside its baseline, so drifting load hits both alike.
BENCHMARK(WirelinkFramedRequest)->Arg(8)->UseRealTime();
// Real time is used because much of an exchange is spent waiting for the peer's thread, which this
// thread's CPU time would miss. A figure needs a twin with the same argument to get a ratio.
BENCHMARK(PlainSocketFramedRequest)->Arg(8)->UseRealTime();
BENCHMARK(WirelinkFramedRequest)->Arg(768)->UseRealTime();
BENCHMARK(PlainSocketFramedRequest)->Arg(768)->UseRealTime();
BENCHMARK(WirelinkBulkSend)->Arg(64 << 10)->UseRealTime();
BENCHMARK(PlainSocketBulkSend)->Arg(64 << 10)->UseRealTime();

// Prints the usual table, then each wirelink figure as a ratio to its
// plain-socket twin (time per operation; 1.00 = as fast as a bare socket).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as means are left out. Repetitions share one name, so the last one's
            // time stays.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nwirelink / plain socket (time per operation):\n");
        for (const auto& [name, time] : seconds_) {
            if (name.rfind("Wirelink", 0) != 0) continue;
            // WirelinkBulkSend/65536/real_time looks up PlainSocketBulkSend/65536/real_time, so
            // the names must differ in the prefix alone.
            const std::string twin = "PlainSocket" + name.substr(std::strlen("Wirelink"));
            const auto found = seconds_.find(twin);
            // A twin that was filtered out or has no time gives no line, which also avoids
            // dividing by zero.
            if (found == seconds_.end() || found->second <= 0) continue;
            // Times are in nanoseconds by default, hence the division by 1000: 30000 against 20000
            // prints 30.00 us, 20.00 us and ratio 1.50.
            std::printf("  %-40s %10.2f us  vs %10.2f us  ratio %.2f\n", name.c_str(), time / 1000.0,
                        found->second / 1000.0, time / found->second);
        }
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
