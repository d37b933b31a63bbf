// Framed request/reply round trips and bulk send throughput of the stream
// transport over loopback, each beside a plain socket doing the same
// exchange against the same peer in the same run. Prints both and the ratio.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <cstdint>
#include <vector>

#include "bench/common/ratio_reporter.h"
#include "platform/testing/loopback_listener.h"
#include "wirelink.h"

namespace {

using platform::StopSignal;
using platform::UniqueFd;
using platform::testing::LoopbackListener;
namespace loopback = platform::testing;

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

// The peers read as a bare server does (blocking; each client closes before
// its peer goes), so that the peer costs both clients no more than it must.

// Answers framed requests with a reply of the asked size.
void answerFrames(UniqueFd& connection, const StopSignal&) {
    std::vector<uint8_t> buffer(1 << 20);
    uint8_t header[12];
    while (loopback::receiveAll(connection.get(), header)) {
        const int32_t length = word(header + 4);
        const int32_t replySize = word(header + 8);
        if (length < 0 || replySize < 0 || static_cast<size_t>(length) > buffer.size() ||
            static_cast<size_t>(replySize) > buffer.size() ||
            !loopback::receiveAll(connection.get(), {buffer.data(), static_cast<size_t>(length)}))
            break;
        uint8_t answer[12];
        putWord(answer, FRAME_REQUEST);
        putWord(answer + 4, replySize);
        putWord(answer + 8, 0);
        std::vector<uint8_t> message(answer, answer + 12);
        message.insert(message.end(), buffer.begin(), buffer.begin() + replySize);
        if (!loopback::sendAll(connection.get(), message)) break;
    }
}

// Takes in whatever comes.
void drain(UniqueFd& connection, const StopSignal&) {
    std::vector<uint8_t> buffer(1 << 20);
    while (::recv(connection.get(), buffer.data(), buffer.size(), 0) > 0) {
    }
}

// A loopback peer, one thread per connection.
LoopbackListener::Options perConnection() { return {.threadPerConnection = true}; }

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
    LoopbackListener peer(answerFrames, perConnection());
    Link link(peer.port(), true);
    if (!link.ok) return state.SkipWithError("connect failed");
    std::vector<uint8_t> data(size, 0x5A), reply(size);
    for (auto _ : state) {
        int32_t received = 0;
        if (link.ops->request(link.conn, data.data(), size, reply.data(), size, &received) != 0 || received != size)
            return state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void PlainSocketFramedRequest(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    LoopbackListener peer(answerFrames, perConnection());
    const UniqueFd fd = loopback::connectLoopback(peer.port());
    if (!fd) return state.SkipWithError("connect failed");
    std::vector<uint8_t> message(12 + size, 0x5A), reply(size);
    putWord(message.data(), FRAME_REQUEST);
    putWord(message.data() + 4, size);
    putWord(message.data() + 8, size);
    for (auto _ : state) {
        uint8_t header[12];
        if (!loopback::sendAll(fd.get(), message) || !loopback::receiveAll(fd.get(), header) ||
            word(header) != FRAME_REQUEST ||
            !loopback::receiveAll(fd.get(), {reply.data(), static_cast<size_t>(word(header + 4))}))
            return state.SkipWithError("exchange failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void WirelinkBulkSend(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    LoopbackListener peer(drain, perConnection());
    Link link(peer.port(), false);
    if (!link.ok) return state.SkipWithError("connect failed");
    std::vector<uint8_t> data(size, 0x33);
    for (auto _ : state) {
        if (link.ops->send(link.conn, data.data(), size) != 0) return state.SkipWithError("send failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * size);
}

void PlainSocketBulkSend(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    LoopbackListener peer(drain, perConnection());
    const UniqueFd fd = loopback::connectLoopback(peer.port());
    if (!fd) return state.SkipWithError("connect failed");
    std::vector<uint8_t> data(size, 0x33);
    for (auto _ : state) {
        if (!loopback::sendAll(fd.get(), data)) return state.SkipWithError("send failed");
    }
    state.SetItemsProcessed(state.iterations());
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

}  // namespace

// Each wirelink figure as a ratio to its plain-socket twin (operations per
// second; 1.00 = as fast as a bare socket).
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"WirelinkFramedRequest/8/", "PlainSocketFramedRequest/8/"},
                                 {"WirelinkFramedRequest/768/", "PlainSocketFramedRequest/768/"},
                                 {"WirelinkBulkSend/", "PlainSocketBulkSend/"}});
}
