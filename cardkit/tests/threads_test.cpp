// Many threads creating, using and destroying clients at once.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "cardkit/tests/peer_fixture.h"

namespace cardkit::testing {
namespace {

using CardkitThreads = PeerTest;

// Six threads share one simulated card and repeatedly create two clients, exchange a heartbeat on
// each and destroy both. Workers record held numbers in a mutex-guarded set and count failures in
// atomics, which the test body checks after joining every thread. The environment can change the
// number of rounds; unset, non-numeric, zero or negative text gives the fallback.
int iterationsFromEnvironment(int fallback) {
    // CARDKIT_STRESS_ITERATIONS raises the count for a longer soak by hand.
    const char* text = std::getenv("CARDKIT_STRESS_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

TEST_F(CardkitThreads, HandleNumbersAreNeverLostOrHandedOutTwice) {
    constexpr int kThreads = 6;
    constexpr int kClientsPerThread = 2;
    const int iterations = iterationsFromEnvironment(60);
    const std::string expected = "\nled dtm data 1 42\n";
    CardsimProcess card({.arguments = {"--max-clients", "200"}, .script = "led dtm data 1 42\n"});
    ASSERT_TRUE(card.running()) << card.startError();

    std::mutex mutex;
    std::set<int32_t> inUse;
    std::atomic<int> duplicates{0}, failedCreates{0}, failedExchanges{0}, aboveBound{0};

    auto worker = [&](unsigned seed) {
        std::mt19937 random(seed);
        for (int round = 0; round < iterations; ++round) {
            // Zero marks a slot without a client, so the later loops skip a create that failed.
            int32_t handles[kClientsPerThread] = {};
            for (int32_t& handle : handles) {
                handle = CreateClient("127.0.0.1", card.port());
                if (handle <= 0) {
                    ++failedCreates;
                    continue;
                }
                // At most kThreads * kClientsPerThread clients are open at any
                // time, so the smallest free number never goes beyond that.
                if (handle > kThreads * kClientsPerThread) ++aboveBound;
                std::lock_guard lock(mutex);
                if (!inUse.insert(handle).second) ++duplicates;
            }
            for (int32_t handle : handles) {
                if (handle <= 0) continue;
                char reply[64];
                // The reply area is exactly the expected 19 bytes, so the call need not wait for
                // the time-out to find the end of the reply.
                int32_t size = static_cast<int32_t>(expected.size());
                if (CARD_Get_Info_Cmd(handle, kHeartbeat, kHeartbeatLength, reply, &size) != 0 ||
                    std::string(reply, static_cast<size_t>(size)) != expected)
                    ++failedExchanges;
            }
            // Varies the release order, so that the first client created is not always the first
            // one freed.
            if (random() % 2) std::swap(handles[0], handles[1]);
            for (int32_t handle : handles) {
                if (handle <= 0) continue;
                {
                    // The number must leave the set before Destroy gives it back. Otherwise
                    // another thread could receive the same number and insert it while it was
                    // still listed, which would count as a false duplicate.
                    std::lock_guard lock(mutex);
                    inUse.erase(handle);
                }
                Destroy(handle);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < kThreads; ++i) threads.emplace_back(worker, i + 1);
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(duplicates.load(), 0);
    EXPECT_EQ(failedCreates.load(), 0);
    EXPECT_EQ(failedExchanges.load(), 0);
    EXPECT_EQ(aboveBound.load(), 0);
    // Every number came back: the next client is number 1 again.
    EXPECT_EQ(open(card), 1);
    // The client opened above still holds 1, so the smallest free number is 2.
    EXPECT_EQ(open(card), 2);
}

}  // namespace
}  // namespace cardkit::testing
