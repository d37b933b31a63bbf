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
#include <thread>
#include <vector>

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

    uint16_t port() const { return port_; }
    t_serveritem server() const;

    // The requests answered by the script so far (logins not included).
    std::vector<Request> requests() const;
    size_t count(uint8_t command) const;
    void forgetRequests();

private:
    void acceptLoop();
    void serve(int fd);

    Script script_;
    int listener_ = -1;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    int client_ = -1;  // the connection being served, so that the destructor can end it
    bool stopping_ = false;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace plantlink::testing
