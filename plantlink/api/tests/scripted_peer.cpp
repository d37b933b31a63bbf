/*
 * Plays the server's side of the protocol inside a test: bytes from a connection are parsed into
 * frames, and each request gets a framed answer. Logins receive a fixed payload and are not
 * recorded; for other commands the test's script decides the reply. The record of requests is
 * shared between serve and the accessors under one mutex, so a test can read it while connections
 * are served.
 */
#include "plantlink/api/tests/scripted_peer.h"

#include <algorithm>
#include <cstring>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/frame_parser.h"

namespace plantlink::testing {

namespace {

// Load 0 and a server version new enough for every command.
constexpr int32_t kLoginPayload[2] = {0, 20000};

}  // namespace

ScriptedPeer::ScriptedPeer(Script script)
    : script_(std::move(script)),
      listener_([this](platform::UniqueFd& connection, const platform::StopSignal& stop) {
          // The callback captures this, so the object must not move while the listener runs.
          serve(connection.get(), stop);
      }) {}

ScriptedPeer::~ScriptedPeer() = default;

t_serveritem ScriptedPeer::server() const {
    t_serveritem s{};
    std::strcpy(s.ip, "127.0.0.1");
    std::strcpy(s.user, "tester");
    s.port = port();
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

void ScriptedPeer::serve(int fd, const platform::StopSignal& stop) {
    CFrameParser parser;
    std::vector<uint8_t> chunk(8192);
    CByteBuffer out;
    for (;;) {
        const long n = platform::testing::receiveSome(fd, chunk, stop);
        if (n <= 0) return;
        std::span<const uint8_t> input(chunk.data(), static_cast<size_t>(n));
        // One chunk may complete several frames. Only the first feed passes the bytes; later
        // rounds pass an empty span to draw out what the parser kept, since passing them again
        // would duplicate input.
        while (parser.feed(input) == CFrameParser::Status::Complete) {
            input = {};  // further frames of the chunk are already kept by the parser
            // The payload is copied because resetFrame discards the frame it points into.
            Request request{frameCommand(parser.frame()),
                            {framePayload(parser.frame()).begin(), framePayload(parser.frame()).end()}};
            parser.resetFrame();
            const uint8_t reply = static_cast<uint8_t>(request.command + kReplyOffset);
            if (request.command == CMD_LOGIN) {
                buildFrame(out, reply, {reinterpret_cast<const uint8_t*>(kLoginPayload), sizeof kLoginPayload});
            } else {
                // Runs without the lock, so a script may itself call count or requests; it does
                // not yet see the current request there.
                const Reply r = script_(request);
                {
                    // Recording comes before sending, so a client that holds its reply finds the
                    // request already counted.
                    std::lock_guard lock(mutex_);
                    requests_.push_back(std::move(request));
                }
                // With otherCommand set, the reply carries a command one higher than the matching
                // one.
                buildFrame(out, static_cast<uint8_t>(reply + (r.otherCommand ? 1 : 0)), r.payload, 0, r.flag2,
                           r.result);
            }
            if (!platform::testing::sendAll(fd, out.bytes())) return;
        }
    }
}

}  // namespace plantlink::testing
