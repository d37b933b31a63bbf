#include "plantlink/api/tests/scripted_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/frame_parser.h"

namespace plantlink::testing {

namespace {

// Load 0 and a server version new enough for every command.
constexpr int32_t kLoginPayload[2] = {0, 20000};

bool sendAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

ScriptedPeer::ScriptedPeer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;  // port() stays 0: nothing to connect to
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { acceptLoop(); });
}

ScriptedPeer::~ScriptedPeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Wakes the blocked accept() or recv() of the peer's thread.
        if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
        if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    }
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

t_serveritem ScriptedPeer::server() const {
    t_serveritem s{};
    std::strcpy(s.ip, "127.0.0.1");
    std::strcpy(s.user, "tester");
    s.port = port_;
    return s;
}

std::vector<ScriptedPeer::Request> ScriptedPeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t ScriptedPeer::count(uint8_t command) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.command == command; }));
}

void ScriptedPeer::forgetRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void ScriptedPeer::acceptLoop() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                if (fd >= 0) ::close(fd);
                return;
            }
            if (fd < 0) continue;
            client_ = fd;
        }
        serve(fd);
        std::lock_guard lock(mutex_);
        client_ = -1;
        ::close(fd);
    }
}

void ScriptedPeer::serve(int fd) {
    CFrameParser parser;
    std::vector<uint8_t> chunk(8192);
    CByteBuffer out;
    for (;;) {
        ssize_t n;
        do n = ::recv(fd, chunk.data(), chunk.size(), 0);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return;
        std::span<const uint8_t> input(chunk.data(), static_cast<size_t>(n));
        while (parser.feed(input) == CFrameParser::Status::Complete) {
            input = {};  // further frames of the chunk are already kept by the parser
            Request request{frameCommand(parser.frame()),
                            {framePayload(parser.frame()).begin(), framePayload(parser.frame()).end()}};
            parser.resetFrame();
            const uint8_t reply = static_cast<uint8_t>(request.command + kReplyOffset);
            if (request.command == CMD_LOGIN) {
                buildFrame(out, reply, {reinterpret_cast<const uint8_t*>(kLoginPayload), sizeof kLoginPayload});
            } else {
                const Reply r = script_(request);
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back(std::move(request));
                }
                buildFrame(out, static_cast<uint8_t>(reply + (r.otherCommand ? 1 : 0)), r.payload, 0, r.flag2,
                           r.result);
            }
            if (!sendAll(fd, out.bytes())) return;
        }
    }
}

}  // namespace plantlink::testing
