#include "platform/clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <pthread.h>

#include <chrono>
#include <mutex>
#include <ctime>
#include <thread>

namespace platform {

LocalTime localTimeNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    const time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     static_cast<int>(now.tv_nsec / 1000000),
                     parts.tm_wday};
}

void sleepMs(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {
// The id is asked of the kernel once per thread: the call costs as much as a
// log write. A forked child's only thread gets a new id, so fork clears it.
thread_local uint32_t t_threadId = 0;
void forgetThreadIdInChild() { t_threadId = 0; }
}  // namespace

uint32_t currentThreadId() {
    if (t_threadId == 0) {
        static std::once_flag registered;
        std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, forgetThreadIdInChild); });
        t_threadId = static_cast<uint32_t>(::syscall(SYS_gettid));
    }
    return t_threadId;
}

}  // namespace platform
