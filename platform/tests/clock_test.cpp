/*
 * Checks the platform clock and thread ids against the system's own answers. Wall time is
 * bracketed between two readings, sleep is measured on the steady clock, and thread ids are
 * compared with the kernel's, in new threads and in a forked child.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <set>
#include <thread>

TEST(Clock, LocalTimeMatchesTheSystemClock) {
    // Read as the clock does: time() reads the coarse clock, which may still
    // show the last second when the exact one has passed into the next.
    const auto seconds = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
    const time_t before = seconds();
    const platform::LocalTime now = platform::localTimeNow();
    const time_t after = seconds();
    std::tm parts{};
    parts.tm_year = now.year - 1900;
    parts.tm_mon = now.month - 1;
    parts.tm_mday = now.day;
    parts.tm_hour = now.hour;
    parts.tm_min = now.minute;
    parts.tm_sec = now.second;
    // -1 makes mktime work out itself whether daylight saving time applies.
    parts.tm_isdst = -1;
    const time_t back = std::mktime(&parts);
    EXPECT_GE(back, before);
    EXPECT_LE(back, after);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
    // mktime has filled in tm_wday from the date, so this compares against a computed weekday.
    EXPECT_EQ(now.weekday, parts.tm_wday);
}

TEST(Clock, SleepWaitsAtLeastTheGivenTime) {
    const auto start = std::chrono::steady_clock::now();
    platform::sleepMs(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(Clock, ThreadIdsAreTheKernelIdsAndDiffer) {
    EXPECT_EQ(platform::currentThreadId(), static_cast<uint32_t>(::getpid()));  // main thread
    std::set<uint32_t> ids{platform::currentThreadId()};
    for (int i = 0; i < 3; ++i) {
        uint32_t id = 0;
        // The two start out different, so a thread that stored neither value would fail the
        // comparison.
        uint32_t kernel = 1;
        std::thread t([&] {
            id = platform::currentThreadId();
            kernel = static_cast<uint32_t>(::syscall(SYS_gettid));
        });
        t.join();
        EXPECT_EQ(id, kernel);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 4u);
}

TEST(Clock, ForkedChildReportsItsOwnThreadId) {
    const uint32_t parent = platform::currentThreadId();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // An id remembered from before the fork would still be the parent's and fail here. The
        // child reports through its exit status.
        const uint32_t child = platform::currentThreadId();
        ::_exit(child == static_cast<uint32_t>(::getpid()) && child != parent ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
