#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using platform::NamedMutex;

namespace {

std::string uniqueName(const char* what) {
    return std::string("Global\\test-") + what + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Runs `body` in a child process and returns its exit status.
template <typename Body>
pid_t spawn(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// A pipe the child writes one byte to once it holds the lock.
struct Signal {
    int fds[2];
    Signal() { EXPECT_EQ(::pipe(fds), 0); }
    ~Signal() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void raise() { (void)!::write(fds[1], "x", 1); }
    void await() {
        char c;
        ASSERT_EQ(::read(fds[0], &c, 1), 1);
    }
};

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
    EXPECT_EQ(mutex->lock(50), platform::kWaitTimeout);
    ::kill(child, SIGKILL);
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
