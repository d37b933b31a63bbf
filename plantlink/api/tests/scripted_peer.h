// A tagserver stand-in whose replies come from a script: a loopback TCP
// server in a thread of the calling process that accepts any login and
// answers every other request with what the script returns for it. It says
// what no sound server says (bare headers, pages that repeat, garbage
// values), for the tests and the fuzz target of the operations.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/testing/loopback_listener.h"
#include "qvtapi.h"

namespace plantlink::testing {

class ScriptedPeer {
public:
    struct Reply {
        bool otherCommand = false;  // the request's reply command + 1
        uint8_t flag2 = 0;
        uint8_t result = 0;
        std::vector<uint8_t> payload;
    };
    struct Request {
        uint8_t command = 0;
        std::vector<uint8_t> payload;
    };
    // Called in the peer's thread, one request at a time.
    using Script = std::function<Reply(const Request&)>;

    explicit ScriptedPeer(Script script);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    uint16_t port() const { return listener_.port(); }
    t_serveritem server() const;

    // The requests answered by the script so far (logins not included).
    std::vector<Request> requests() const;
    size_t count(uint8_t command) const;
    void forgetRequests();

private:
    void serve(int fd, const platform::StopSignal& stop);

    Script script_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    platform::testing::LoopbackListener listener_;  // last: its thread uses the members above
};

}  // namespace plantlink::testing
