#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/cardsim/src/fault_switch.h"
#include "tools/cardsim/src/heartbeat_script.h"
#include "tools/cardsim/src/tcp_server.h"
#include "tools/cardsim/src/traffic_log.h"

namespace cardsim {

// The heartbeat text the screen tool polls with.
inline constexpr std::string_view kHeartbeat = "Heart Pack \n";

// Whether a received command is the heartbeat (trailing blanks and line
// ends are not significant).
bool isHeartbeat(std::string_view command);

// The current heartbeat script, replaced whole when its file changes.
class ScriptHolder {
public:
    explicit ScriptHolder(std::unique_ptr<HeartbeatScript> script) : script_(std::move(script)) {}
    std::shared_ptr<HeartbeatScript> current() const {
        std::lock_guard lock(mutex_);
        return script_;
    }
    void replace(std::unique_ptr<HeartbeatScript> script) {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<HeartbeatScript> script_;
};

struct TextSideConfig {
    // An exchange ends when no byte arrives for this long (the text protocol
    // has no delimiter), or at once when it is exactly the heartbeat text.
    uint32_t gapMs = 30;
    // An exchange never grows beyond this many bytes; the rest starts the next.
    size_t maxExchange = 64 * 1024;
};

// The card's text side: every exchange (the bytes of one command) is logged
// on one line with its outcome; the heartbeat is answered from the script,
// every other command is taken without an answer. The fault switch decides
// at each exchange whether to answer, delay, stay silent or hang up.
class TextSide : public Protocol {
public:
    TextSide(TextSideConfig config, const FaultSwitch& faults, const ScriptHolder& scripts, TrafficLog& log)
        : config_(config), faults_(faults), scripts_(scripts), log_(log) {}

    std::string_view name() const override { return "text"; }
    void serve(ClientConnection& connection) override;

private:
    // The script's reply; with a byte gap, one byte at a time (the trickle fault).
    std::string answerHeartbeat(ClientConnection& connection, uint32_t byteGapMs);

    TextSideConfig config_;
    const FaultSwitch& faults_;
    const ScriptHolder& scripts_;
    TrafficLog& log_;
    std::atomic<uint64_t> heartbeats_{0};
};

}  // namespace cardsim
