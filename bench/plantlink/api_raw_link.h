// A raw loopback TCP link that replays a recorded traffic pattern: for each
// exchange the client sends `sent` bytes and a responder thread answers with
// `received` bytes once it has read them. The baseline of the client
// benchmarks: the same bytes and round trips with no protocol work.
#pragma once

#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

using Traffic = std::vector<std::pair<size_t, size_t>>;  // (sent, received) per exchange

class RawLoopbackLink {
public:
    explicit RawLoopbackLink(Traffic traffic);
    ~RawLoopbackLink();
    RawLoopbackLink(const RawLoopbackLink&) = delete;
    RawLoopbackLink& operator=(const RawLoopbackLink&) = delete;

    // One replay of the whole pattern; false when the link failed.
    bool replay();
    size_t bytesPerReplay() const;
    bool ok() const { return client_ >= 0; }

private:
    void serve(int fd);
    Traffic traffic_;
    int client_ = -1;
    std::thread responder_;
    std::vector<char> buffer_;
};

}  // namespace bench
