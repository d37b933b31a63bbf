// How a reply frame is judged before its payload is read: the common rule
// and every command's deviation from it, as one table.
//
// Common rule: link failure -> 193; fewer than 16 bytes -> 196; exactly 16
// bytes, or a reply command other than the expected one -> header byte 11;
// otherwise the payload is parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plantlink {

enum class ReplyKind : uint8_t {
    Common,
    ShortAnyCommand,   // 16 bytes -> byte 11 whatever the command; longer with another command -> 196
    CommandRequired,   // another command -> 196 whatever the length
    HeaderOnly,        // must be exactly 16 bytes (with `reply` when commandChecked) -> byte 11, else 196
    StringRead,        // byte 11 always; payload only with the expected command and >= 108 bytes; 17-107 -> 196
    CommandIgnored,    // the reply command is not examined; 16 bytes or less carry nothing
    AnyReply,          // any reply is success
    RpcCall,           // 16 -> byte 11; 17-115 -> 196; 116, or another command -> byte 11; else parse
};

enum class SizeCheck : uint8_t {
    None,
    ExactFrame,          // frame length must be `value`, else `code` (checked first)
    ItemsRequested,      // frame shorter than 16 + 2 * items sent -> `code` (before byte 11)
    MinPayload,          // payload shorter than `value` -> `code`
    CountedEntries,      // frame must be 20 + `value` * n (n = int32 at payload 0), else `code`
    CountInRange,        // n (int32 at payload 0) must be 1..`value` and its records present, else `code`
    PayloadOnlyIfExact,  // payload is read only from a frame of exactly `value` bytes
};

struct ReplyRule {
    uint8_t command;
    uint8_t reply;          // the expected reply command
    ReplyKind kind;
    bool commandChecked;    // HeaderOnly: the reply command must be `reply`
    SizeCheck check;
    uint32_t value;
    int32_t code;           // result of a failed size check
};

// The rule of a command (the common rule with reply = code + 64 for codes
// that the table does not list).
ReplyRule replyRule(uint8_t command);
// The table itself: every command that deviates, plus the plain ones.
std::span<const ReplyRule> replyRules();

struct ReplyVerdict {
    bool parse = false;   // the payload should be read
    int32_t result = 0;   // parse: header byte 11; otherwise the call's result
};

// transactResult is the transact() result (-1 on link failure); reply the
// received frame; itemsSent the number of items of the request (for the
// per-item result lists).
ReplyVerdict judgeReply(uint8_t command, long transactResult, std::span<const uint8_t> reply, size_t itemsSent = 0);
ReplyVerdict judgeReply(const ReplyRule& rule, long transactResult, std::span<const uint8_t> reply,
                        size_t itemsSent = 0);

}  // namespace plantlink
