/*
 * Tests a named mutex that excludes threads and processes but lets its holder take it again: timed
 * waits, takeover from a dead holder, handles that come and go, forks, and the names of the lock
 * files. Handles opened under one name in one process share a single hold with a depth, owned by a
 * thread, so real contention needs another thread or a child started with spawn(). Children answer
 * by exit code, and a Signal tells the parent when a child's hold is in place. The environment
 * registered below must be set up before any mutex is opened, as it provides the runtime
 * directory.
 */
#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/tests/child_process.h"
#include "platform/testing/runtime_directory_environment.h"

using platform::NamedMutex;
using namespace platformtest;

namespace {

// Every test process keeps its lock files in a runtime directory of its own.
[[maybe_unused]] auto* const g_runtime =
    ::testing::AddGlobalTestEnvironment(new platform::testing::RuntimeDirectoryEnvironment);

std::string uniqueName(const char* what) {
    return std::string("Global\\test-") + what + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

TEST(NamedMutex, TimedWaitAgainstAnotherProcessGives1460) {
    const std::string name = uniqueName("timeout");
    Signal held, release;
    const pid_t child = spawn([&] {
        auto m = NamedMutex::open(name);
        if (!m || m->lock() != 0) return 2;
        held.raise();
        release.await();
        return m->unlock() == 0 ? 0 : 3;
    });
    held.await();
    auto mutex = NamedMutex::open(name);
    ASSERT_TRUE(mutex);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mutex->lock(100), platform::kWaitTimeout);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Leaves five milliseconds of slack below the 100 asked for, so that a slightly early wake-up
    // does not fail the test.
    EXPECT_GE(waited, std::chrono::milliseconds(95));
    EXPECT_EQ(mutex->lock(0), platform::kWaitTimeout);
    release.raise();
    EXPECT_EQ(WEXITSTATUS(waitFor(child)), 0);
    EXPECT_EQ(mutex->lock(1000), 0);
    EXPECT_EQ(mutex->unlock(), 0);
}

TEST(NamedMutex, HolderKilledWhileHoldingIsTakenOverByTheNextWaiter) {
    const std::string name = uniqueName("abandoned");
    Signal held;
    const pid_t child = spawn([&] {
        auto m = NamedMutex::open(name);
        if (!m || m->lock() != 0) return 2;
        held.raise();
        ::pause();
        return 0;
    });
    held.await();
    auto mutex = NamedMutex::open(name);
    ASSERT_TRUE(mutex);
    // Shows that the child really holds it; without this the takeover below would prove nothing.
    EXPECT_EQ(mutex->lock(50), platform::kWaitTimeout);
    ::kill(child, SIGKILL);
    // Waiting for the child first makes sure the holder is gone before the lock is tried again.
    EXPECT_TRUE(WIFSIGNALED(waitFor(child)));
    EXPECT_EQ(mutex->lock(2000), 0);
    EXPECT_EQ(mutex->unlock(), 0);
    // Consistent again: usable as normal afterwards, from another process too.
    const pid_t second = spawn([&] {
        auto m = NamedMutex::open(name);
        return (m && m->lock(1000) == 0 && m->unlock() == 0) ? 0 : 4;
    });
    EXPECT_EQ(WEXITSTATUS(waitFor(second)), 0);
}

TEST(NamedMutex, ExcludesProcessesSoNoIncrementIsLost) {
    const std::string name = uniqueName("counter");
    // The children inherit shared anonymous memory as the same page, where an ordinary variable
    // would become a copy in each. It has to be mapped before the first spawn().
    auto* counter = static_cast<long*>(
        ::mmap(nullptr, sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(counter, MAP_FAILED);
    *counter = 0;
    constexpr int kProcesses = 4;
    constexpr int kRounds = 2000;
    pid_t children[kProcesses];
    for (auto& child : children) {
        child = spawn([&] {
            auto m = NamedMutex::open(name);
            if (!m) return 2;
            for (int i = 0; i < kRounds; ++i) {
                if (m->lock() != 0) return 3;
                // volatile makes the compiler do a real load and a real store, so the yield falls
                // between the two and a missing exclusion would show.
                volatile long* c = counter;
                const long v = *c;
                if (i % 97 == 0) std::this_thread::yield();
                *c = v + 1;
                m->unlock();
            }
            return 0;
        });
    }
    for (pid_t child : children) EXPECT_EQ(WEXITSTATUS(waitFor(child)), 0);
    // 4 processes of 2000 rounds give 8000; a lost update would make it less.
    EXPECT_EQ(*counter, long{kProcesses} * kRounds);
    ::munmap(counter, sizeof(long));
}

TEST(NamedMutex, OwnerMayTakeItAgainAndOtherThreadsWait) {
    const std::string name = uniqueName("recursive");
    auto a = NamedMutex::open(name);
    auto b = NamedMutex::open(name);  // a second handle on the same mutex
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->lock(0), 0);
    EXPECT_EQ(b->lock(0), 0);  // same thread: taken again
    std::atomic<int> other{-1};
    std::thread([&] { other = b->lock(50); }).join();
    EXPECT_EQ(other, platform::kWaitTimeout);
    // Gives back one level: the depth goes from 2 to 1, and the other thread must still time out.
    EXPECT_EQ(b->unlock(), 0);
    std::thread([&] { other = a->lock(50); }).join();
    EXPECT_EQ(other, platform::kWaitTimeout);  // still held once
    EXPECT_EQ(a->unlock(), 0);
    std::thread([&] {
        other = a->lock(50);
        a->unlock();
    }).join();
    EXPECT_EQ(other, 0);
}

TEST(NamedMutex, UnlockWithoutHoldingIsRefused) {
    auto m = NamedMutex::open(uniqueName("unheld"));
    ASSERT_TRUE(m);
    EXPECT_NE(m->unlock(), 0);
}

TEST(NamedMutex, DifferentNamesAreDifferentMutexes) {
    auto a = NamedMutex::open(uniqueName("one"));
    auto b = NamedMutex::open(uniqueName("two"));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->lock(0), 0);
    int rc = -1;
    // On the same thread a second lock would succeed even if both names led to one mutex, because
    // the holder may take it again. Only another thread can tell them apart.
    std::thread([&] {
        rc = b->lock(0);
        if (rc == 0) b->unlock();
    }).join();
    EXPECT_EQ(rc, 0);
    a->unlock();
    EXPECT_NE(platform::namedMutexFileName("a"), platform::namedMutexFileName("b"));
    EXPECT_EQ(platform::namedMutexFileName("same"), platform::namedMutexFileName("same"));
}

}  // namespace

namespace {

TEST(NamedMutex, DestroyingAHeldHandleGivesTheMutexBack) {
    const std::string name = uniqueName("destroyed");
    auto held = NamedMutex::open(name);
    ASSERT_TRUE(held);
    ASSERT_EQ(held->lock(), 0);
    ASSERT_EQ(held->lock(), 0);  // twice: the whole depth goes with the handle
    held.reset();
    const pid_t other = spawn([&] {
        auto m = NamedMutex::open(name);
        return (m && m->lock(0) == 0 && m->unlock() == 0) ? 0 : 4;
    });
    EXPECT_EQ(exitCodeOf(other), 0) << "the lock stayed taken after its handle was destroyed";
    // A handle of the same name in this process takes it at once as well.
    auto again = NamedMutex::open(name);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->lock(0), 0);
    EXPECT_EQ(again->unlock(), 0);
}

TEST(NamedMutex, DestroyingOneOfTwoHandlesKeepsWhatTheOtherHolds) {
    const std::string name = uniqueName("two-handles");
    auto a = NamedMutex::open(name);
    auto b = NamedMutex::open(name);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->lock(), 0);
    ASSERT_EQ(b->lock(), 0);
    // Drops a's level alone: the depth goes from 2 to 1, and the level b took keeps the other
    // process out.
    a.reset();
    const pid_t other = spawn([&] {
        auto m = NamedMutex::open(name);
        return m && m->lock(0) == platform::kWaitTimeout ? 0 : 4;
    });
    EXPECT_EQ(exitCodeOf(other), 0) << "b still holds it";
    EXPECT_EQ(b->unlock(), 0);
}

TEST(NamedMutex, ForkedChildDoesNotShareItsParentsHold) {
    const std::string name = uniqueName("fork");
    auto mutex = NamedMutex::open(name);
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex->lock(), 0);
    // The child inherits the handle, and with it the parent's lock file
    // description: it must still wait for the parent.
    const pid_t child = spawn([&] {
        // The inherited handle must time out, so must one opened afresh, and an unlock must be
        // refused because the child holds nothing. Each failure has its own exit code.
        if (mutex->lock(50) != platform::kWaitTimeout) return 2;
        auto fresh = NamedMutex::open(name);
        if (!fresh || fresh->lock(50) != platform::kWaitTimeout) return 3;
        return mutex->unlock() == EPERM ? 0 : 4;
    });
    EXPECT_EQ(exitCodeOf(child), 0);
    // A child that destroys the inherited handle leaves the parent's hold.
    const pid_t destroyer = spawn([&] {
        // Resets the child's copy of the pointer; the parent's handle stays usable for its unlock
        // further down.
        mutex.reset();
        auto fresh = NamedMutex::open(name);
        return fresh && fresh->lock(50) == platform::kWaitTimeout ? 0 : 6;
    });
    EXPECT_EQ(exitCodeOf(destroyer), 0);
    EXPECT_EQ(mutex->unlock(), 0);
    const pid_t after = spawn([&] { return mutex->lock(1000) == 0 && mutex->unlock() == 0 ? 0 : 5; });
    EXPECT_EQ(exitCodeOf(after), 0);
}

TEST(NamedMutex, LockFileNamesAreReadableDistinctAndShort) {
    struct Case {
        std::string name;
        std::string file;
    };
    const Case cases[] = {
        {"192.168.1.100", "mutex-192.168.1.100"},
        {"Global\\/var/log/x.log", "mutex-Global%5c%2fvar%2flog%2fx.log"},
        {"..", "mutex-.."},
        {"a b%", "mutex-a%20b%25"},
    };
    // An escaped byte becomes a percent sign and two lower-case hex digits: the backslash turns
    // into %5c, the space into %20.
    for (const auto& c : cases) EXPECT_EQ(platform::namedMutexFileName(c.name), c.file);
    // These two agree in their first 299 characters, so merely cutting them to fit into 200 would
    // give one file for both.
    const std::string longA(300, 'a');
    const std::string longB = std::string(299, 'a') + "b";
    EXPECT_LE(platform::namedMutexFileName(longA).size(), 200u);
    EXPECT_NE(platform::namedMutexFileName(longA), platform::namedMutexFileName(longB));
    // The percent sign is escaped as well: a/b becomes a%2fb, while a%2fb becomes a%252fb.
    EXPECT_NE(platform::namedMutexFileName("a/b"), platform::namedMutexFileName("a%2fb"));
}

}  // namespace
