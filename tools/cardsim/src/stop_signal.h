#pragma once
#include <atomic>

namespace cardsim {

// A one-way switch that every waiting thread can poll: its descriptor turns
// readable, and stays readable, once trigger() was called.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void trigger();
    bool triggered() const { return triggered_.load(); }
    int fd() const { return pipe_[0]; }

private:
    int pipe_[2] = {-1, -1};
    std::atomic<bool> triggered_{false};
};

}  // namespace cardsim
