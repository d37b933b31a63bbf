// Fault switches: ways the simulator can spoil its replies.
//   garbage   random bytes (with stray sync bytes) before the reply
//   split     the reply sent in 1-byte segments
//   badcrc    a header with a wrong checksum (and a few bytes) before the reply
//   close     half of the reply, then the connection is closed
//   silence   no reply at all (the connection stays open)
//   wrongcmd  the reply carries another command code
//   extra     one zero byte appended to the reply payload
//   trimN     the reply payload cut to N bytes (e.g. "trim100")
//   trickleN  the reply sent one byte every N milliseconds (e.g. "trickle900"),
//             each byte within the client's receive time-out, the whole never
// A rule is "KIND [COMMAND [COUNT]]": COMMAND 0 (or "*") means every command
// but the login, COUNT how many replies it spoils (0 or absent: all).
// The control file holds rules one a line, plus "load N", "version N" and
// "clear"; it replaces the current rules whenever it changes or on SIGHUP.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagsim {

enum class FaultKind { Garbage, Split, BadCrc, Close, Silence, WrongCommand, Extra, Trim, Trickle };

struct FaultRule {
    FaultKind kind;
    int command = 0;   // 0: every command but the login
    int remaining = 0; // 0: unlimited
    int size = 0;      // trim: payload bytes kept; trickle: milliseconds between bytes
};

std::optional<FaultRule> parseFaultRule(std::string_view text);
std::string_view faultName(FaultKind kind);

// Values a control file may change while the simulator runs.
struct ServerSettings {
    std::atomic<int32_t> load{0};
    std::atomic<int32_t> version{10016};
};

class Faults {
public:
    void setRules(std::vector<FaultRule> rules);
    // The faults that apply to one reply to `command` (counts are consumed).
    std::vector<FaultKind> take(int command);
    // The same, with the rules' parameters.
    std::vector<FaultRule> takeRules(int command);

    // Control file: re-read when its modification time or size changed, or
    // when forced (SIGHUP). Returns problems found in it.
    void setControlFile(std::string path) { controlPath_ = std::move(path); }
    std::vector<std::string> pollControlFile(ServerSettings& settings, bool force);

private:
    std::mutex mutex_;
    std::vector<FaultRule> rules_;
    std::string controlPath_;
    int64_t controlStamp_ = -1;
    int64_t controlSize_ = -1;
};

}  // namespace tagsim
