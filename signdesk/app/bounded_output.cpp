#include "signdesk/app/bounded_output.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace signdesk::app {
namespace {

struct Channel {
    int fd = -1;
    std::string pending;        // handed over, not yet written
    bool writing = false;       // the writer holds a piece of it
    bool gone = false;          // the reader went away: nothing more is written
    uint64_t written = 0;
    uint64_t dropped = 0;
    uint64_t droppedReported = 0;
};

// One writer for both streams; it lives as long as the process (the
// streams may be written to from exit handlers and static destructors).
class Writer {
public:
    explicit Writer(size_t capacity) : capacity_(capacity) {
        channels_[0].fd = STDOUT_FILENO;
        channels_[1].fd = STDERR_FILENO;
        std::thread([this] { run(); }).detach();
    }

    size_t put(int index, const char* data, size_t size) {
        {
            std::lock_guard lock(mutex_);
            Channel& c = channels_[static_cast<size_t>(index)];
            if (c.gone || c.pending.size() + size > capacity_) {
                c.dropped += size;
            } else {
                c.pending.append(data, size);
            }
        }
        wake_.notify_all();
        return size;  // taken: the caller's stream never sees an error
    }

    bool drain(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, timeout, [this] { return allWritten(); });
    }

    OutputFigures figures(int index) {
        std::lock_guard lock(mutex_);
        const Channel& c = channels_[static_cast<size_t>(index)];
        return {c.written, c.dropped};
    }

private:
    bool allWritten() const {
        for (const Channel& c : channels_)
            if (c.writing || !c.pending.empty() || (!c.gone && c.dropped != c.droppedReported)) return false;
        return true;
    }

    // Writes everything or stops at an error; false when the reader has gone.
    static bool writeAll(int fd, const std::string& text, uint64_t& written) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
            written += static_cast<uint64_t>(n);
        }
        return true;
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !allWritten(); });
            for (Channel& c : channels_) {
                std::string piece;
                if (!c.gone && !c.pending.empty()) {
                    piece.swap(c.pending);
                } else if (!c.gone && c.dropped != c.droppedReported) {
                    // Caught up after a loss: say how much was lost, once.
                    piece = "signdesk: " + std::to_string(c.dropped - c.droppedReported) +
                            " bytes of output were dropped: the reader did not keep up\n";
                    c.droppedReported = c.dropped;
                } else {
                    continue;
                }
                c.writing = true;
                uint64_t written = 0;
                lock.unlock();
                const bool ok = writeAll(c.fd, piece, written);
                lock.lock();
                c.writing = false;
                c.written += written;
                if (!ok) {
                    c.gone = true;
                    c.dropped += piece.size() - written + c.pending.size();
                    c.pending.clear();
                }
            }
            if (allWritten()) idle_.notify_all();
        }
    }

    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::array<Channel, 2> channels_;
};

Writer* writer = nullptr;

ssize_t writeToChannel(void* cookie, const char* data, size_t size) {
    return static_cast<ssize_t>(writer->put(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), data, size));
}

void drainAtExit() { drainOutput(std::chrono::seconds(1)); }

std::FILE* channelStream(int index, int buffering) {
    cookie_io_functions_t functions{};
    functions.write = writeToChannel;
    std::FILE* stream = fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(index)), "w", functions);
    if (stream) std::setvbuf(stream, nullptr, buffering, buffering == _IONBF ? 0 : 4096);
    return stream;
}

}  // namespace

void installBoundedOutput(size_t bufferBytes) {
    if (writer) return;
    // A reader that went away makes writes fail with EPIPE instead.
    ::signal(SIGPIPE, SIG_IGN);
    std::fflush(stdout);
    std::fflush(stderr);
    writer = new Writer(bufferBytes);
    std::FILE* out = channelStream(0, _IOLBF);
    std::FILE* err = channelStream(1, _IOLBF);
    // glibc's standard streams are plain variables, there to be replaced.
    if (out) stdout = out;
    if (err) stderr = err;
    std::atexit(drainAtExit);
    std::at_quick_exit(drainAtExit);
}

bool drainOutput(std::chrono::milliseconds timeout) {
    if (!writer) return true;
    std::fflush(stdout);
    std::fflush(stderr);
    return writer->drain(timeout);
}

OutputFigures outputFigures(int fd) {
    if (!writer || (fd != STDOUT_FILENO && fd != STDERR_FILENO)) return {};
    return writer->figures(fd == STDOUT_FILENO ? 0 : 1);
}

}  // namespace signdesk::app
