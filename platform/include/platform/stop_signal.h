// A one-way switch for threads that wait in poll(): its descriptor turns
// readable, and stays readable, once the signal is triggered, so that every
// waiting thread wakes and every later wait returns at once.
#pragma once
#include <atomic>

namespace platform {

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // True for the one call that triggered it.
    bool trigger();
    bool triggered() const { return triggered_.load(); }
    // Poll it for POLLIN beside the descriptors a thread waits on.
    int fd() const { return pipe_[0]; }
    // Sleeps ms milliseconds, or less when triggered; false when triggered.
    bool sleep(int ms) const;

private:
    int pipe_[2] = {-1, -1};
    std::atomic<bool> triggered_{false};
};

}  // namespace platform
