// cardkit beside a raw loopback socket, both talking to one cardsim process:
// a heartbeat exchange whose reply fills the reply area (so neither waits for
// the one-second end of an unframed reply), and opening and closing a client.
#include <sys/socket.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cardkit.h"
#include "bench/common/ratio_reporter.h"
#include "platform/testing/loopback_listener.h"
#include "tools/cardsim/testing/cardsim_process.h"

namespace {

using cardsim::testing::CardsimProcess;

// Twelve characters plus the terminating zero, so sizeof would give 13; both heartbeat loops pass
// a literal 12 to keep the zero off the wire. Change the text and those lengths must follow.
constexpr char kHeartbeat[] = "Heart Pack \n";
// Nineteen bytes: the script line given to the card in main (18 with its newline) after a leading
// newline. Both heartbeat loops take this size as the end of a reply.
const std::string kReply = "\nled dtm data 1 42\n";
// Not owned: points at the process object local to main, set before the benchmarks run.
CardsimProcess* card = nullptr;

void RawSocketHeartbeat(benchmark::State& state) {
    const platform::UniqueFd connection = platform::testing::connectLoopback(card->port());
    const int fd = connection.get();
    char reply[64];
    for (auto _ : state) {
        ::send(fd, kHeartbeat, 12, 0);
        size_t got = 0;
        while (got < kReply.size()) {
            const ssize_t n = ::recv(fd, reply + got, kReply.size() - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got != kReply.size()) state.SkipWithError("short reply");
    }
    state.SetItemsProcessed(state.iterations());
}

void CardkitHeartbeat(benchmark::State& state) {
    const int32_t handle = CreateClient("127.0.0.1", card->port());
    char reply[64];
    for (auto _ : state) {
        // Set again on every pass, because the call gets its address and the check below reads it
        // back as the received length.
        int32_t size = static_cast<int32_t>(kReply.size());
        if (CARD_Get_Info_Cmd(handle, kHeartbeat, 12, reply, &size) != 0 || size != static_cast<int32_t>(kReply.size()))
            state.SkipWithError("heartbeat failed");
    }
    Destroy(handle);
    state.SetItemsProcessed(state.iterations());
}

void RawSocketConnectClose(benchmark::State& state) {
    for (auto _ : state) {
        if (!platform::testing::connectLoopback(card->port())) state.SkipWithError("connect failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void CardkitCreateDestroy(benchmark::State& state) {
    for (auto _ : state) {
        const int32_t handle = CreateClient("127.0.0.1", card->port());
        if (handle <= 0) state.SkipWithError("CreateClient failed");
        Destroy(handle);
    }
    state.SetItemsProcessed(state.iterations());
}

// Wall-clock rates are needed here: the thread sleeps while the card process answers, and CPU time
// would leave that wait out.
BENCHMARK(RawSocketHeartbeat)->UseRealTime();
BENCHMARK(CardkitHeartbeat)->UseRealTime();
BENCHMARK(RawSocketConnectClose)->UseRealTime();
BENCHMARK(CardkitCreateDestroy)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    CardsimProcess peer({.arguments = {"--log", "/dev/null"}, .script = "led dtm data 1 42\n"});
    if (!peer.running()) {
        std::fprintf(stderr, "cardkit_bench: %s\n", peer.startError().c_str());
        return 1;
    }
    card = &peer;
    InitSdk();
    // Names are matched as prefixes, since UseRealTime appends a suffix to the reported name.
    const int code = bench::runWithRatios(argc, argv,
                                          {{"CardkitHeartbeat", "RawSocketHeartbeat"},
                                           {"CardkitCreateDestroy", "RawSocketConnectClose"}});
    ReleaseSdk();
    return code;
}
