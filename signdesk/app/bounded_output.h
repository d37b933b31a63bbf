#pragma once
// Standard output and standard error of the window. The GUI thread never
// waits on them and never dies of them: SIGPIPE is ignored, and `stdout`
// and `stderr` become streams that hand their text to a writer thread
// through a bounded buffer. When the reader does not keep up (a pipe nobody
// reads, a stopped terminal) what does not fit is dropped and counted, and
// the count is written once the reader has caught up; a reader that has
// gone (EPIPE) gets nothing more.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace signdesk::app {

inline constexpr size_t kOutputBufferBytes = 64 * 1024;  // per stream

struct OutputFigures {
    uint64_t written = 0;  // bytes that reached the descriptor
    uint64_t dropped = 0;  // bytes dropped for want of room, or after the reader went
};

// Once, at the start of the window: from then on every write to stdout and
// stderr goes through the writer thread. What is still waiting is written
// at exit and quick_exit, for at most a second.
void installBoundedOutput(size_t bufferBytes = kOutputBufferBytes);

// Waits until what was handed over has been written, at most `timeout`;
// false when some is left.
bool drainOutput(std::chrono::milliseconds timeout);

// The figures of standard output (1) or standard error (2).
OutputFigures outputFigures(int fd);

}  // namespace signdesk::app
