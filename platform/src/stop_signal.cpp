/*
 * Pairs a one-way flag with a pipe: trigger sets the flag and makes the pipe readable, which ends
 * a sleep in progress and later ones that reach poll.
 */
#include "platform/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace platform {

StopSignal::StopSignal() {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) throw std::runtime_error("cannot create the stop pipe");
}

StopSignal::~StopSignal() {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

bool StopSignal::trigger() {
    // Of several threads just one sees false here, so a single byte is written.
    if (triggered_.exchange(true)) return false;
    const char byte = 1;
    // The byte is never read, so the read end stays readable for every poll.
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1);
    return true;
}

bool StopSignal::sleep(int ms) const {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    pollfd p{pipe_[0], POLLIN, 0};
    for (;;) {
        // Computed anew on each pass, so a poll cut short by a signal waits only for the rest.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return !triggered();
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0) return false;
        if (n < 0 && errno != EINTR) return !triggered();
    }
}

}  // namespace platform
