/*
 * Decides whether the payload of a reply may be parsed and which result code the caller gets
 * otherwise. A constant table assigns each listed command its expected reply command, a kind and a
 * size check; replyRule() finds the row and judgeReply() applies it. The stages run from transport
 * failure over header size and whole-frame size checks to the kind, and checkPayload() comes last.
 * A verdict that starts with false is final, one that starts with true sends the caller on to the
 * payload. Nothing is stored between calls.
 */
#include "plantlink/core/reply_rule.h"

#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/wire.h"
#include "qvtapi.h"

namespace plantlink {

namespace {

// The addition is done in int, so the cast brings the code back to the single byte that the header
// comparison uses.
constexpr uint8_t r(uint8_t code) { return static_cast<uint8_t>(code + kReplyOffset); }

using K = ReplyKind;
using S = SizeCheck;

// The number near the end of a row depends on its check: smallest payload, bytes per entry or
// item, exact frame length, or highest count. The last column is the code reported when that check
// fails; PayloadOnlyIfExact reports the header result instead. CMD_WRITE_TAG_HISTORY expects the
// reply command of CMD_WRITE_HISTORY_BY_NAME.
constexpr ReplyRule kRules[] = {
    {CMD_LOGIN, r(CMD_LOGIN), K::CommandIgnored, false, S::None, 0, 0},
    {CMD_GET_TAG_ATTR, r(CMD_GET_TAG_ATTR), K::Common, false, S::None, 0, 0},
    {CMD_WRITE_SNAPSHOT, r(CMD_WRITE_SNAPSHOT), K::Common, false, S::None, 0, 0},
    {CMD_WRITE_HISTORY, r(CMD_WRITE_HISTORY), K::Common, false, S::None, 0, 0},
    {CMD_WRITE_SNAPSHOT_STR, r(CMD_WRITE_SNAPSHOT_STR), K::CommandRequired, false, S::None, 0, 0},
    {CMD_WRITE_SNAPSHOT_BLOB, r(CMD_WRITE_SNAPSHOT_BLOB), K::CommandRequired, false, S::None, 0, 0},
    {CMD_WRITE_HISTORY_STR, r(CMD_WRITE_HISTORY_STR), K::CommandRequired, false, S::None, 0, 0},
    {CMD_WRITE_HISTORY_BLOB, r(CMD_WRITE_HISTORY_BLOB), K::CommandRequired, false, S::None, 0, 0},
    {CMD_GET_HISTORY, r(CMD_GET_HISTORY), K::ShortAnyCommand, false, S::None, 0, 0},
    {CMD_GET_HISTORY_STR, r(CMD_GET_HISTORY_STR), K::StringRead, false, S::None, 0, 0},
    {CMD_GET_HISTORY_BLOB, r(CMD_GET_HISTORY_BLOB), K::StringRead, false, S::None, 0, 0},
    {CMD_WRITE_SOE, r(CMD_WRITE_SOE), K::CommandRequired, false, S::None, 0, 0},
    {CMD_GET_SOE, r(CMD_GET_SOE), K::CommandRequired, false, S::MinPayload, 664, E_QVTE_NODATA},
    {CMD_DELETE_SOE, r(CMD_DELETE_SOE), K::HeaderOnly, true, S::None, 0, 0},
    {CMD_GET_SUMMARY, r(CMD_GET_SUMMARY), K::CommandRequired, false, S::None, 0, 0},
    {CMD_DELETE_HISTORY_POINTS, r(CMD_DELETE_HISTORY_POINTS), K::Common, false, S::None, 0, 0},
    {CMD_GET_SNAPSHOT, r(CMD_GET_SNAPSHOT), K::Common, false, S::None, 0, 0},
    {CMD_GET_SNAPSHOT_STR, r(CMD_GET_SNAPSHOT_STR), K::StringRead, false, S::None, 0, 0},
    {CMD_GET_SNAPSHOT_BLOB, r(CMD_GET_SNAPSHOT_BLOB), K::StringRead, false, S::None, 0, 0},
    {CMD_DELETE_HISTORY, r(CMD_DELETE_HISTORY), K::HeaderOnly, false, S::None, 0, 0},
    {CMD_GET_CONNECTION_INFO, r(CMD_GET_CONNECTION_INFO), K::Common, false, S::None, 0, 0},
    {CMD_DDS_WRITE, r(CMD_DDS_WRITE), K::Common, false, S::None, 0, 0},
    {CMD_DDS_WRITE_NOFLAG, r(CMD_DDS_WRITE_NOFLAG), K::Common, false, S::None, 0, 0},
    {CMD_QUERY_TAGS, r(CMD_QUERY_TAGS), K::CommandRequired, false, S::None, 0, 0},
    {CMD_GET_TAG_LIST, r(CMD_GET_TAG_LIST), K::CommandIgnored, false, S::None, 0, 0},
    {CMD_GET_MULTIPOINT, r(CMD_GET_MULTIPOINT), K::Common, false, S::CountedEntries, 18, E_DBERR_FAIL},
    {CMD_IMPORT_TAGS, r(CMD_IMPORT_TAGS), K::AnyReply, false, S::None, 0, 0},
    {CMD_IDLE, r(CMD_IDLE), K::Common, false, S::ExactFrame, 20, E_APIE_BADREPLY},
    {CMD_GET_SERVER_INFO, r(CMD_GET_SERVER_INFO), K::Common, false, S::ExactFrame, 272, E_QVTE_NODATA},
    {CMD_GET_DIGITAL_SUMMARY, r(CMD_GET_DIGITAL_SUMMARY), K::CommandRequired, false, S::CountedEntries, 8,
     E_APIE_BADREPLY},
    {CMD_GET_HISTORY_FILTER, r(CMD_GET_HISTORY_FILTER), K::ShortAnyCommand, false, S::None, 0, 0},
    {CMD_GET_QUALITY_NAME, r(CMD_GET_QUALITY_NAME), K::CommandRequired, false, S::PayloadOnlyIfExact, 96, 0},
    {CMD_TAG_SEARCH, r(CMD_TAG_SEARCH), K::Common, false, S::None, 0, 0},
    {CMD_INSERT_TAGS, r(CMD_INSERT_TAGS), K::Common, false, S::ItemsRequested, 2, E_APIE_BADREPLY},
    {CMD_DELETE_TAGS, r(CMD_DELETE_TAGS), K::Common, false, S::ItemsRequested, 2, E_APIE_BADREPLY},
    {CMD_GET_TAG_ATTR_EX, r(CMD_GET_TAG_ATTR_EX), K::Common, false, S::None, 0, 0},
    {CMD_RPC_CALL, r(CMD_RPC_CALL), K::RpcCall, false, S::None, 0, 0},
    {CMD_GET_SNAPSHOT_BY_NAME, r(CMD_GET_SNAPSHOT_BY_NAME), K::Common, false, S::None, 0, 0},
    {CMD_WRITE_SNAPSHOT_BY_NAME, r(CMD_WRITE_SNAPSHOT_BY_NAME), K::Common, false, S::None, 0, 0},
    {CMD_GET_HISTORY_BY_NAME, r(CMD_GET_HISTORY_BY_NAME), K::ShortAnyCommand, false, S::None, 0, 0},
    {CMD_WRITE_HISTORY_BY_NAME, r(CMD_WRITE_HISTORY_BY_NAME), K::Common, false, S::None, 0, 0},
    {CMD_GET_HISTORY_AT_TIMES, r(CMD_GET_HISTORY_AT_TIMES), K::Common, false, S::None, 0, 0},
    {CMD_WRITE_TAG_HISTORY, r(CMD_WRITE_HISTORY_BY_NAME), K::Common, false, S::None, 0, 0},
    {CMD_DELETE_HISTORY_BY_NAME, r(CMD_DELETE_HISTORY_BY_NAME), K::HeaderOnly, false, S::None, 0, 0},
    {CMD_DELETE_HISTORY_POINTS_BY_NAME, r(CMD_DELETE_HISTORY_POINTS_BY_NAME), K::Common, false, S::None, 0, 0},
    {CMD_GET_GROUPS, r(CMD_GET_GROUPS), K::Common, false, S::CountInRange, 10, E_QVTE_NODATA},
    {CMD_SET_GROUPS, r(CMD_SET_GROUPS), K::CommandRequired, false, S::None, 0, 0},
};

// Must equal sizeof(t_serveritem), which record_layout.h asserts.
constexpr size_t kServerItemSize = 56;

ReplyVerdict result(int32_t code) { return {false, code}; }

// Size checks that apply once the payload is about to be parsed.
ReplyVerdict checkPayload(const ReplyRule& rule, std::span<const uint8_t> reply) {
    // The header result also accompanies a payload that may be parsed, so the caller can see a
    // server error together with the data.
    const int32_t byte11 = frameResult(reply);
    const auto payload = framePayload(reply);
    switch (rule.check) {
    case S::MinPayload:
        if (payload.size() < rule.value) return result(rule.code);
        break;
    case S::CountedEntries: {
        if (payload.size() < 4) return result(rule.code);
        // Widened to 64 bits so that a huge count cannot overflow the product. With 18-byte
        // entries and n = 2 the frame must be exactly 20 + 36 = 56 bytes, where 20 covers the
        // header and the count.
        const int64_t n = loadLe<int32_t>(payload.data());
        if (n < 0 || static_cast<int64_t>(reply.size()) != 20 + static_cast<int64_t>(rule.value) * n)
            return result(rule.code);
        break;
    }
    case S::CountInRange: {
        if (payload.size() < 4) return result(rule.code);
        const int32_t n = loadLe<int32_t>(payload.data());
        if (n < 1 || n > static_cast<int32_t>(rule.value)) return result(rule.code);
        // A count out of range gives the code of the rule, cut records give E_APIE_BADREPLY. Two
        // servers need 4 + 2 * 56 = 116 payload bytes; extra bytes are accepted.
        if (payload.size() < 4 + kServerItemSize * static_cast<size_t>(n)) return result(E_APIE_BADREPLY);
        break;
    }
    case S::PayloadOnlyIfExact:
        // Compares the whole frame, not the payload. Another length is no error in itself: the
        // header result becomes the final answer.
        if (reply.size() != rule.value) return result(byte11);
        break;
    // ItemsRequested and ExactFrame have already been tested by judgeReply().
    default:
        break;
    }
    return {true, byte11};
}

}  // namespace

std::span<const ReplyRule> replyRules() { return kRules; }

ReplyRule replyRule(uint8_t command) {
    for (const ReplyRule& rule : kRules)
        if (rule.command == command) return rule;
    // A command without a row is treated as Common, with its reply command derived in the usual
    // way and no size check.
    return {command, r(command), K::Common, false, S::None, 0, 0};
}

ReplyVerdict judgeReply(uint8_t command, long transactResult, std::span<const uint8_t> reply, size_t itemsSent) {
    return judgeReply(replyRule(command), transactResult, reply, itemsSent);
}

ReplyVerdict judgeReply(const ReplyRule& rule, long transactResult, std::span<const uint8_t> reply,
                        size_t itemsSent) {
    if (transactResult < 0) return result(E_APIE_CONNECT);
    // Comes before the header size test, so any completed exchange counts as success, whatever the
    // frame holds.
    if (rule.kind == K::AnyReply) return result(S_DBERR_OK);
    if (reply.size() < kHeaderSize) return result(E_APIE_BADREPLY);
    const size_t length = reply.size();
    const bool expected = frameCommand(reply) == rule.reply;
    const int32_t byte11 = frameResult(reply);

    // Runs before the kind is looked at, so a bare header in answer to a non-empty request gives
    // the code of the rule and hides the header result. Three items of 2 bytes need at least 6
    // bytes behind the header; more is accepted.
    if (rule.check == S::ItemsRequested && length < kHeaderSize + rule.value * itemsSent)
        return result(rule.code);
    if (rule.check == S::ExactFrame && length != rule.value) return result(rule.code);

    switch (rule.kind) {
    case K::Common:
        // A reply with an unexpected command is not parsed, but its header result is still passed
        // on.
        if (length == kHeaderSize || !expected) return result(byte11);
        break;
    case K::ShortAnyCommand:
        // The length is tested first: a bare header is accepted under any command, and only a
        // payload must carry the expected one.
        if (length == kHeaderSize) return result(byte11);
        if (!expected) return result(E_APIE_BADREPLY);
        break;
    case K::CommandRequired:
        // The reverse order of ShortAnyCommand: even a bare header must carry the expected command
        // before its result counts.
        if (!expected) return result(E_APIE_BADREPLY);
        if (length == kHeaderSize) return result(byte11);
        break;
    case K::HeaderOnly:
        // Any payload makes the reply malformed. The command is compared only where the row asks
        // for it, as CMD_DELETE_SOE does.
        if (length != kHeaderSize || (rule.commandChecked && !expected)) return result(E_APIE_BADREPLY);
        return result(byte11);
    case K::StringRead:
        // An unexpected command or a bare header ends with the header result; only an expected
        // reply with a payload under 92 bytes is malformed.
        if (!expected || length == kHeaderSize) return result(byte11);
        if (length < kHeaderSize + 92) return result(E_APIE_BADREPLY);
        break;
    case K::CommandIgnored:
        // For CMD_GET_TAG_LIST a bare header means success whatever its result says; the login
        // reports the result. With a payload the command is not compared.
        if (length == kHeaderSize) return result(rule.command == CMD_GET_TAG_LIST ? S_DBERR_OK : byte11);
        break;
    case K::RpcCall:
        if (length == kHeaderSize) return result(byte11);
        if (length < kHeaderSize + 100) return result(E_APIE_BADREPLY);
        // Exactly 100 payload bytes leave nothing behind that part to parse, so the header result
        // is final; fewer are malformed.
        if (length == kHeaderSize + 100 || !expected) return result(byte11);
        break;
    // Already answered at the top of the function.
    case K::AnyReply:
        break;
    }
    return checkPayload(rule, reply);
}

}  // namespace plantlink
