// Recorded tagserver traffic served again on loopback, so that the client
// library and the raw baseline talk to the same server doing the same work.
//
// ReplayServer reads one request frame at a time (its length from the
// header) and answers it with the next recorded reply: on each connection
// first the replies of the prelude once (a cache being filled), then those
// of the recording, going round it; a login request is answered with the
// given login reply instead. RawReplayClient sends the recorded request bytes and reads each
// reply's recorded length: the same bytes and round trips as the client
// library, with no protocol work on the client side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/testing/loopback_listener.h"
#include "platform/unique_fd.h"

namespace bench {

struct RecordedExchange {
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
};
using Recording = std::vector<RecordedExchange>;

class ReplayServer {
public:
    ReplayServer(std::vector<uint8_t> loginReply, Recording recording, Recording prelude = {});
    ~ReplayServer() = default;
    ReplayServer(const ReplayServer&) = delete;
    ReplayServer& operator=(const ReplayServer&) = delete;

    uint16_t port() const { return listener_.port(); }

private:
    void answer(int fd);

    std::vector<uint8_t> loginReply_;
    Recording recording_;
    Recording prelude_;
    platform::testing::LoopbackListener listener_;  // last: its thread uses the members above
};

class RawReplayClient {
public:
    RawReplayClient(uint16_t port, const Recording& recording);

    bool ok() const { return static_cast<bool>(socket_); }
    // One pass over the recording; false when the link failed.
    bool replay();
    size_t bytesPerReplay() const;

private:
    const Recording& recording_;
    platform::UniqueFd socket_;
    std::vector<uint8_t> buffer_;
};

}  // namespace bench
