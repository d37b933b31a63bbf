#include "tools/cardsim/src/stop_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace cardsim {

StopSignal::StopSignal() {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) throw std::runtime_error("cannot create the stop pipe");
}

StopSignal::~StopSignal() {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void StopSignal::trigger() {
    if (triggered_.exchange(true)) return;
    const char byte = 1;
    // The byte is never read, so the read end stays readable for every poll.
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1);
}

}  // namespace cardsim
