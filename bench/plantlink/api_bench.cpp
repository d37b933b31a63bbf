// The client path on loopback: snapshot reads of 1,000, 10,000 and 100,000
// tags (with name resolution, cached, by name with the same names each call
// as a polling caller reads them, by name with names changed on each call)
// and a history read of 100,000 values. Each call's traffic is recorded once
// from tagsim; then the client and a raw socket baseline both talk to a
// replay server answering with those canned replies, so the two sides differ
// only in the client's own work. Beside them, a libmodbus client and server
// on loopback read holding registers 125 at a time, against our snapshot
// read of 125 tags per call (also served by the replay server). Rates are
// per wall-clock second (the servers work in other threads); the closing
// table prints each as a ratio to its baseline.
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plantlink/api/api_handle.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "bench/common/alternating_turns.h"
#include "bench/common/ratio_reporter.h"
#include "bench/plantlink/replay_link.h"
#include "tools/tagsim/testing/tagsim_process.h"

using namespace plantlink;
using tagsim::testing::TagsimProcess;

namespace {

constexpr int kTags = 100000;  // the plant; snapshots read the first n
constexpr int kSnapshotSizes[] = {1000, 10000, kTags};
constexpr int kHistoryValues = 100000;
constexpr int kRegisters = 125;

std::string plantText() {
    std::string text;
    char line[96];
    for (int i = 1; i <= kTags; ++i) {
        std::snprintf(line, sizeof line, "%d | PLANT.T%06d.PV | float64 | DCS1 | | | | 0 | %d.5\n", i, i, i);
        text += line;
    }
    return text;
}

std::vector<char> tagNames(int n) {
    std::vector<char> names(static_cast<size_t>(n) * 80, 0);
    for (int i = 0; i < n; ++i) std::snprintf(names.data() + i * 80, 80, "PLANT.T%06d.PV", i + 1);
    return names;
}

// The recording peers and handles of the run, started once.
struct Bench {
    TagsimProcess plant{TagsimProcess::Setup{plantText(), {"--history-hours", "0"}}};
    TagsimProcess history{TagsimProcess::Setup{"1 | FAST | float64 | DCS1\n",
                                         {"--history-hours", "28", "--history-step", "1", "--page-size", "10000"}}};
    std::unique_ptr<CQvtApi> api;
    std::unique_ptr<CQvtApi> historyApi;
    std::vector<char> names = tagNames(kTags);
    std::vector<t_value> values = std::vector<t_value>(std::max(kTags, kHistoryValues));

    Bench() {
        t_serveritem s = plant.server();
        api = std::make_unique<CQvtApi>(std::span<const t_serveritem>(&s, 1), false);
        api->connect();
        t_serveritem h = history.server();
        historyApi = std::make_unique<CQvtApi>(std::span<const t_serveritem>(&h, 1), false);
        historyApi->connect();
    }

    static Bench& get() {
        static Bench b;
        return b;
    }
};

int32_t snapshotCached(CQvtApi& api, std::vector<char>& names, std::vector<t_value>& values, int n) {
    int32_t r = 0;
    for (int first = 0; first < n && r == 0; first += 512)
        r = api.values().getSnapshot(names.data() + first * 80, values.data() + first, std::min(512, n - first));
    return r;
}

int32_t snapshotByName(CQvtApi& api, std::vector<char>& names, std::vector<t_value>& values, int n) {
    int32_t r = 0;
    for (int first = 0; first < n && r == 0; first += 512)
        r = api.values().getSnapshotByName(names.data() + first * 80, values.data() + first, std::min(512, n - first));
    return r;
}

int32_t historyRead(CQvtApi& api, std::vector<t_value>& values) {
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    int32_t count = 0;
    const int32_t r =
        api.history().getHistory("FAST", now - 28 * 3600, now, 0, hdtRaw, {}, values.data(), kHistoryValues, &count);
    return r == 0 && count == kHistoryValues ? 0 : (r ? r : -1);
}

// The frames of one call against tagsim, recorded from the handle.
template <typename Call>
bench::Recording record(CQvtApi& api, Call call) {
    bench::Recording recording;
    api.link().setObserver([&](Bytes request, Bytes reply) {
        recording.push_back({{request.begin(), request.end()}, {reply.begin(), reply.end()}});
    });
    call();
    api.link().setObserver({});
    return recording;
}

// The login reply of a server of the given version and no load.
std::vector<uint8_t> loginReply(int32_t version) {
    CByteBuffer payload;
    payload.appendValue(int32_t{0});
    payload.appendValue(version);
    CByteBuffer frame;
    buildFrame(frame, CMD_LOGIN + kReplyOffset, payload.bytes());
    return {frame.data(), frame.data() + frame.size()};
}

// A replay server of one recording, with a handle logged in to it.
struct Replay {
    bench::ReplayServer server;
    std::unique_ptr<CQvtApi> api;

    Replay(const CQvtApi& recordedFrom, bench::Recording recording, bench::Recording prelude)
        : server(loginReply(recordedFrom.serverVersion()), std::move(recording), std::move(prelude)) {
        t_serveritem s{};
        std::snprintf(s.ip, sizeof s.ip, "127.0.0.1");
        std::snprintf(s.user, sizeof s.user, "tester");
        s.port = server.port();
        api = std::make_unique<CQvtApi>(std::span<const t_serveritem>(&s, 1), false);
        api->connect();
    }
};

void check(benchmark::State& state, int32_t r) {
    if (r != 0) state.SkipWithError(("call failed: " + std::to_string(r)).c_str());
}

// Times `call` on a handle served by the replay of its recording; `warmUp`
// runs once untimed first, answered by the prelude.
using NoWarmUp = int32_t (*)(CQvtApi&);
int32_t noWarmUp(CQvtApi&) { return 0; }

template <typename Call, typename WarmUp = NoWarmUp>
void runClient(benchmark::State& state, const CQvtApi& recordedFrom, bench::Recording recording, int64_t items,
               Call call, bench::Recording prelude = {}, WarmUp warmUp = noWarmUp) {
    Replay replay(recordedFrom, std::move(recording), std::move(prelude));
    if (!replay.api->connected()) {
        state.SkipWithError("no replay link");
        return;
    }
    check(state, warmUp(*replay.api));
    for (auto _ : state) check(state, call(*replay.api));
    state.SetItemsProcessed(state.iterations() * items);
}

// Times the raw baseline on the replay of the same recording.
void runRaw(benchmark::State& state, bench::Recording recording, int64_t items) {
    bench::ReplayServer server({}, recording);
    bench::RawReplayClient link(server.port(), recording);
    if (!link.ok()) {
        state.SkipWithError("no loopback link");
        return;
    }
    for (auto _ : state)
        if (!link.replay()) state.SkipWithError("link failed");
    state.SetItemsProcessed(state.iterations() * items);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(link.bytesPerReplay()));
}

bench::Recording firstCallRecording(int n) {
    Bench& b = Bench::get();
    b.api->tags().clearTagCache();
    return record(*b.api, [&] { snapshotCached(*b.api, b.names, b.values, n); });
}

bench::Recording cachedRecording(int n) {
    Bench& b = Bench::get();
    snapshotCached(*b.api, b.names, b.values, n);
    return record(*b.api, [&] { snapshotCached(*b.api, b.names, b.values, n); });
}

bench::Recording byNameRecording(int n) {
    Bench& b = Bench::get();
    return record(*b.api, [&] { snapshotByName(*b.api, b.names, b.values, n); });
}

// The history read with the tag already cached, as every read after the
// first; the first read's own lookup is the prelude.
bench::Recording historyRecording() {
    Bench& b = Bench::get();
    historyRead(*b.historyApi, b.values);
    return record(*b.historyApi, [&] { historyRead(*b.historyApi, b.values); });
}

bench::Recording historyPrelude() {
    Bench& b = Bench::get();
    b.historyApi->tags().clearTagCache();
    return record(*b.historyApi, [&] { historyRead(*b.historyApi, b.values); });
}

// ---- Snapshots of n tags (the benchmark's argument) ----

void BM_SnapshotFirstCall(benchmark::State& state) {
    Bench& b = Bench::get();
    const int n = static_cast<int>(state.range(0));
    runClient(state, *b.api, firstCallRecording(n), n, [&](CQvtApi& api) {
        state.PauseTiming();
        api.tags().clearTagCache();  // every name is resolved again
        state.ResumeTiming();
        return snapshotCached(api, b.names, b.values, n);
    });
}

void BM_SnapshotFirstCall_RawLoopback(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    runRaw(state, firstCallRecording(n), n);
}

void BM_SnapshotCached(benchmark::State& state) {
    Bench& b = Bench::get();
    const int n = static_cast<int>(state.range(0));
    bench::Recording prelude = firstCallRecording(n);
    bench::Recording recording = cachedRecording(n);
    auto call = [&](CQvtApi& api) { return snapshotCached(api, b.names, b.values, n); };
    runClient(state, *b.api, std::move(recording), n, call, std::move(prelude), call);
}

void BM_SnapshotCached_RawLoopback(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    runRaw(state, cachedRecording(n), n);
}

void BM_SnapshotByName(benchmark::State& state) {
    Bench& b = Bench::get();
    const int n = static_cast<int>(state.range(0));
    runClient(state, *b.api, byNameRecording(n), n,
              [&](CQvtApi& api) { return snapshotByName(api, b.names, b.values, n); });
}

// The same by-name reads with the first name of every batch changed on each
// call (one letter's case, back and forth), so that no kept request serves
// them: a caller whose names change between reads. The recorded replies
// still answer, as the raw baseline's do (the replay reads only lengths).
void BM_SnapshotByNameNewNames(benchmark::State& state) {
    Bench& b = Bench::get();
    const int n = static_cast<int>(state.range(0));
    std::vector<char> names = b.names;
    runClient(state, *b.api, byNameRecording(n), n, [&](CQvtApi& api) {
        for (int first = 0; first < n; first += 512) names[static_cast<size_t>(first) * 80] ^= 0x20;
        return snapshotByName(api, names, b.values, n);
    });
}

void BM_SnapshotByName_RawLoopback(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    runRaw(state, byNameRecording(n), n);
}

// ---- History of 100,000 values ----

void BM_History100k(benchmark::State& state) {
    Bench& b = Bench::get();
    bench::Recording prelude = historyPrelude();
    bench::Recording recording = historyRecording();
    auto call = [&](CQvtApi& api) { return historyRead(api, b.values); };
    runClient(state, *b.historyApi, std::move(recording), kHistoryValues, call, std::move(prelude), call);
}

void BM_History100k_RawLoopback(benchmark::State& state) { runRaw(state, historyRecording(), kHistoryValues); }

// ---- 125 values per call: ours beside libmodbus ----

void BM_Snapshot125(benchmark::State& state) {
    Bench& b = Bench::get();
    b.api->tags().clearTagCache();
    bench::Recording prelude = record(*b.api, [&] { snapshotCached(*b.api, b.names, b.values, kRegisters); });
    bench::Recording recording = cachedRecording(kRegisters);
    auto call = [&](CQvtApi& api) { return snapshotCached(api, b.names, b.values, kRegisters); };
    runClient(state, *b.api, std::move(recording), kRegisters, call, std::move(prelude), call);
}

// A libmodbus server on a loopback port the system chose, in its own thread.
class ModbusServer {
public:
    ModbusServer() {
        ctx_ = modbus_new_tcp("127.0.0.1", 0);
        map_ = modbus_mapping_new(0, 0, 10000, 0);
        if (!ctx_ || !map_) return;
        for (int i = 0; i < 10000; ++i) map_->tab_registers[i] = static_cast<uint16_t>(i);
        listener_ = modbus_tcp_listen(ctx_, 1);
        if (listener_ < 0) return;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            if (modbus_tcp_accept(ctx_, &listener_) < 0) return;
            uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
            for (;;) {
                const int n = modbus_receive(ctx_, query);
                if (n < 0) break;
                if (n > 0) modbus_reply(ctx_, query, n, map_);
            }
        });
    }
    ~ModbusServer() {
        if (thread_.joinable()) thread_.join();
        if (ctx_) {
            modbus_close(ctx_);
            modbus_free(ctx_);
        }
        if (map_) modbus_mapping_free(map_);
    }
    int port() const { return port_; }

private:
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

void BM_Modbus125(benchmark::State& state) {
    ModbusServer server;
    modbus_t* client = server.port() ? modbus_new_tcp("127.0.0.1", server.port()) : nullptr;
    if (client == nullptr || modbus_connect(client) != 0) {
        state.SkipWithError("no modbus link");
        if (client) modbus_free(client);
        return;
    }
    uint16_t registers[kRegisters];
    int address = 0;
    for (auto _ : state) {
        if (modbus_read_registers(client, address, kRegisters, registers) != kRegisters) state.SkipWithError("read");
        address = (address + kRegisters) % (10000 - kRegisters);
    }
    state.SetItemsProcessed(state.iterations() * kRegisters);
    modbus_close(client);  // ends the server's loop
    modbus_free(client);
}

// Each client benchmark runs right beside its baseline, size by size, in
// kRepetitions alternating turns (client first, then the baseline first, ...):
// the ratio is the median of the turns' ratios (bench/common/ratio_reporter.h),
// which a spell of load on the shared machine moves far less than one turn.
constexpr int kRepetitions = 5;
constexpr double kSecondsPerTurn = 0.2;

using Function = bench::BenchmarkBody;

void registerTurn(int turn, const std::string& ours, Function client, const std::string& base, Function raw,
                  int n, benchmark::TimeUnit unit) {
    bench::registerTurn(turn, ours, client, base, raw, [&](benchmark::internal::Benchmark* b) {
        if (n > 0) b->Arg(n);
        b->Unit(unit)->UseRealTime()->MinTime(kSecondsPerTurn);
    });
}

void registerCases() {
    const struct {
        const char* name;
        Function client;
        Function raw;
    } kinds[] = {{"BM_SnapshotFirstCall", BM_SnapshotFirstCall, BM_SnapshotFirstCall_RawLoopback},
                 {"BM_SnapshotCached", BM_SnapshotCached, BM_SnapshotCached_RawLoopback},
                 {"BM_SnapshotByName", BM_SnapshotByName, BM_SnapshotByName_RawLoopback}};
    for (int turn = 0; turn < kRepetitions; ++turn) {
        for (const auto& kind : kinds)
            for (const int n : kSnapshotSizes)
                registerTurn(turn, kind.name, kind.client, kind.name + std::string("_RawLoopback"), kind.raw, n,
                             benchmark::kMillisecond);
        registerTurn(turn, "BM_History100k", BM_History100k, "BM_History100k_RawLoopback",
                     BM_History100k_RawLoopback, 0, benchmark::kMillisecond);
        registerTurn(turn, "BM_Snapshot125", BM_Snapshot125, "BM_Modbus125", BM_Modbus125, 0,
                     benchmark::kMicrosecond);
    }
    // After the others, as many turns; their baselines are the by-name raw
    // replays' turns.
    for (int turn = 0; turn < kRepetitions; ++turn)
        for (const int n : kSnapshotSizes)
            benchmark::RegisterBenchmark("BM_SnapshotByNameNewNames", BM_SnapshotByNameNewNames)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(kSecondsPerTurn);
}

}  // namespace

int main(int argc, char** argv) {
    if (!Bench::get().plant.running() || !Bench::get().history.running()) {
        std::fprintf(stderr, "api_bench: tagsim did not start\n");
        return 1;
    }
    registerCases();
    // Names up to the size and its '/': a size's prefix must not match a
    // larger size.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* kind : {"BM_SnapshotFirstCall", "BM_SnapshotCached", "BM_SnapshotByName"})
        for (const int n : kSnapshotSizes) {
            const std::string size = "/" + std::to_string(n) + "/";
            pairs.emplace_back(kind + size, kind + std::string("_RawLoopback") + size);
        }
    for (const int n : kSnapshotSizes) {
        const std::string size = "/" + std::to_string(n) + "/";
        pairs.emplace_back("BM_SnapshotByNameNewNames" + size, "BM_SnapshotByName_RawLoopback" + size);
    }
    pairs.emplace_back("BM_History100k", "BM_History100k_RawLoopback");
    pairs.emplace_back("BM_Snapshot125", "BM_Modbus125");
    return bench::runWithRatios(argc, argv, std::move(pairs));
}
