#include "bench/plantlink/replay_link.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace bench {

using platform::testing::receiveAll;
using platform::testing::sendAll;

namespace {

constexpr size_t kHeaderSize = 16;
constexpr uint8_t kLoginCommand = 64;

// Turns off Nagle's algorithm, which can hold a small write back until earlier data is
// acknowledged and would add waiting to the measured round trips.
void noDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

// Connections are served one after another, each until its client closes.
ReplayServer::ReplayServer(std::vector<uint8_t> loginReply, Recording recording, Recording prelude)
    : loginReply_(std::move(loginReply)),
      recording_(std::move(recording)),
      prelude_(std::move(prelude)),
      listener_([this](platform::UniqueFd& connection, const platform::StopSignal&) {
          noDelay(connection.get());
          answer(connection.get());
      }) {}

// Plain blocking reads, as a bare server's: each client closes before the
// server goes.
void ReplayServer::answer(int fd) {
    std::vector<uint8_t> request(kHeaderSize);
    size_t next = 0;
    size_t preludeNext = 0;
    for (;;) {
        if (!receiveAll(fd, {request.data(), kHeaderSize})) return;
        uint32_t length = 0;
        std::memcpy(&length, request.data() + 4, sizeof length);
        if (length < kHeaderSize) return;
        request.resize(length);
        if (!receiveAll(fd, {request.data() + kHeaderSize, length - kHeaderSize})) return;
        const std::vector<uint8_t>* reply = &loginReply_;
        if (request[8] != kLoginCommand && preludeNext < prelude_.size()) {
            reply = &prelude_[preludeNext++].reply;
        } else if (request[8] != kLoginCommand) {
            if (recording_.empty()) return;
            reply = &recording_[next].reply;
            next = (next + 1) % recording_.size();
        }
        if (!sendAll(fd, *reply)) return;
    }
}

RawReplayClient::RawReplayClient(uint16_t port, const Recording& recording)
    : recording_(recording), socket_(platform::testing::connectLoopback(port)) {
    size_t largest = 1;
    for (const auto& e : recording_) largest = std::max(largest, e.reply.size());
    buffer_.resize(largest);
    if (socket_) noDelay(socket_.get());
}

bool RawReplayClient::replay() {
    for (const auto& e : recording_) {
        if (!sendAll(socket_.get(), e.request) || !receiveAll(socket_.get(), {buffer_.data(), e.reply.size()}))
            return false;
    }
    return true;
}

size_t RawReplayClient::bytesPerReplay() const {
    size_t n = 0;
    for (const auto& e : recording_) n += e.request.size() + e.reply.size();
    return n;
}

}  // namespace bench
