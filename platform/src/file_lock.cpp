#include "platform/file_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

struct flock wholeFile(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;  // to the end of the file, however long it grows
    range.l_pid = 0;  // required for open-file-description locks
    return range;
}

bool isBusy(int error) { return error == EAGAIN || error == EACCES; }

int tryLock(int fd) {
    struct flock range = wholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0 ? 0 : errno;
}

int waitForLock(int fd) {
    struct flock range = wholeFile(F_WRLCK);
    while (::fcntl(fd, F_OFD_SETLKW, &range) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// True when what keeps the lock from us is a read lock.
bool heldForReading(int fd) {
    struct flock range = wholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type == F_RDLCK;
}

// Open-file-description locks have no timed wait: the lock is tried again
// after a pause that starts with a yield and grows to a millisecond, so a
// short hold costs little latency and a long one little processor time.
void pauseBeforeRetry(unsigned attempt, Clock::duration left) {
    if (attempt < 2) {
        ::sched_yield();
        return;
    }
    const std::chrono::microseconds step(20L << std::min(attempt - 2, 6u));
    const Clock::duration pause = std::min<Clock::duration>({Clock::duration(step), Clock::duration(std::chrono::milliseconds(1)), left});
    std::this_thread::sleep_for(pause);
}

bool isPowerOfTwo(unsigned n) { return n != 0 && (n & (n - 1)) == 0; }

std::atomic<uint64_t> g_forkGeneration{0};
void countFork() { g_forkGeneration.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

int lockOpenFile(int fd, int64_t timeoutMs, ReadLocks readLocks) {
    int rc = tryLock(fd);
    if (rc == 0 || !isBusy(rc)) return rc;
    // Without a limit and with nobody to give way to, the kernel's own wait
    // is the cheapest.
    if (timeoutMs < 0 && readLocks == ReadLocks::Wait) return waitForLock(fd);
    const bool limited = timeoutMs >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    for (unsigned attempt = 0;; ++attempt) {
        // Looked at on the first miss and then less and less often: the
        // question costs a system call.
        if (readLocks == ReadLocks::GiveWay && (attempt == 0 || isPowerOfTwo(attempt)) && heldForReading(fd))
            return kHeldForReading;
        const auto left = limited ? deadline - Clock::now() : Clock::duration(std::chrono::milliseconds(1));
        if (left <= Clock::duration::zero()) return kWaitTimeout;
        pauseBeforeRetry(attempt, left);
        rc = tryLock(fd);
        if (rc == 0 || !isBusy(rc)) return rc;
    }
}

int unlockOpenFile(int fd) {
    struct flock range = wholeFile(F_UNLCK);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0 ? 0 : errno;
}

uint64_t forkGeneration() {
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, countFork); });
    return g_forkGeneration.load(std::memory_order_relaxed);
}

}  // namespace platform
