// The common reply rule and every command's deviation from it.
#include <gtest/gtest.h>

#include "plantlink/core/commands.h"
#include "plantlink/core/reply_rule.h"
#include "plantlink/tests/support/bytes.h"

using namespace plantlink;
using plantlink::testing::ByteString;

namespace {

// A reply frame of total length `length` (header included).
std::vector<uint8_t> reply(uint8_t command, size_t length, uint8_t result = 0, std::vector<uint8_t> payloadStart = {}) {
    ByteString b;
    // The header carries the full frame length, not the payload length. The result given here is
    // what the rules read back as byte 11.
    b.header(static_cast<uint32_t>(length), command, 0, result);
    b.append(payloadStart);
    // The sizes are unsigned, so without this check a frame already longer than length would ask
    // for a huge number of zeros.
    if (b.bytes.size() < length) b.zeros(length - b.bytes.size());
    // Cuts a frame whose header and payload start exceed the length asked for, so the size always
    // matches the argument.
    b.bytes.resize(length);
    return b.bytes;
}

// A record count as it stands at the start of a payload, directly after the 16 header bytes.
std::vector<uint8_t> n32(int32_t n) { return ByteString().i32(n).bytes; }

// One call of judgeReply with the verdict expected from it. The number that opens most labels is
// the request command, and its usual reply command is 64 higher, as in 91 and 155.
struct Case {
    const char* what;
    uint8_t command;
    // The length that the exchange returned, or -1 for a failed link, in which case the frame is
    // empty.
    long transact;
    std::vector<uint8_t> frame;
    // How many items the request held. It counts for commands that answer with one result per
    // item: 3 items need 16 + 3 * 2 = 22 bytes, so 20 is too short.
    size_t items;
    // Whether the payload may be read. This is separate from the result: the row "78: parse keeps
    // byte 11" expects both a payload to read and the result 12.
    bool parse;
    int32_t result;
};

}  // namespace

// Starts with the common rule and goes on to the commands that depart from it. Under the common
// rule a failed link gives 193 and a frame shorter than a header 196. A bare header or a foreign
// reply command gives the frame's own result, and a longer frame with the right command is parsed.
TEST(ReplyRule, TableOfDeviations) {
    // Many rows sit on either side of a length limit. For 89 a count of 2 needs exactly 20 + 2 *
    // 18 = 56 bytes, and 57 is refused; for 93 it is 20 + 2 * 8 = 36. For 128 each record takes 56
    // bytes, so a count of 2 in 76 bytes is short by one record, and a count of 11 is refused
    // although all its bytes are there. When a limit changes, change the rows on both sides of it.
    const Case cases[] = {
        {"common: link failed", CMD_GET_TAG_ATTR, -1, {}, 0, false, 193},
        {"common: short", CMD_GET_TAG_ATTR, 10, std::vector<uint8_t>(10, 0), 0, false, 196},
        {"common: header only", CMD_GET_TAG_ATTR, 16, reply(129, 16, 9), 0, false, 9},
        {"common: other command", CMD_GET_TAG_ATTR, 30, reply(130, 30, 5), 0, false, 5},
        {"common: parse", CMD_GET_TAG_ATTR, 30, reply(129, 30, 0), 0, true, 0},

        {"72: 16 bytes, any command", CMD_GET_HISTORY, 16, reply(99, 16, 4), 0, false, 4},
        {"72: longer, other command", CMD_GET_HISTORY, 52, reply(99, 52, 0), 0, false, 196},
        {"72: parse", CMD_GET_HISTORY, 52, reply(136, 52, 0), 0, true, 0},
        {"94: longer, other command", CMD_GET_HISTORY_FILTER, 52, reply(136, 52), 0, false, 196},
        {"103: 16 bytes, any command", CMD_GET_HISTORY_BY_NAME, 16, reply(3, 16, 12), 0, false, 12},

        {"68: 16 bytes, other command", CMD_WRITE_SNAPSHOT_STR, 16, reply(133, 16, 0), 0, false, 196},
        {"68: expected command", CMD_WRITE_SNAPSHOT_STR, 16, reply(132, 16, 3), 0, false, 3},
        {"75: other command", CMD_WRITE_SOE, 16, reply(140, 16), 0, false, 196},
        {"78: other command, longer", CMD_GET_SUMMARY, 200, reply(143, 200), 0, false, 196},
        {"78: parse keeps byte 11", CMD_GET_SUMMARY, 200, reply(142, 200, 12), 0, true, 12},
        {"129: other command", CMD_SET_GROUPS, 16, reply(192, 16), 0, false, 196},
        {"87: other command", CMD_QUERY_TAGS, 16, reply(150, 16), 0, false, 196},
        {"87: expected, no ids", CMD_QUERY_TAGS, 16, reply(151, 16, 0), 0, false, 0},

        {"77: header with 141", CMD_DELETE_SOE, 16, reply(141, 16, 2), 0, false, 2},
        {"77: header with another command", CMD_DELETE_SOE, 16, reply(140, 16, 0), 0, false, 196},
        {"77: longer", CMD_DELETE_SOE, 20, reply(141, 20), 0, false, 196},
        {"83: header, any command", CMD_DELETE_HISTORY, 16, reply(1, 16, 6), 0, false, 6},
        {"83: longer", CMD_DELETE_HISTORY, 17, reply(147, 17), 0, false, 196},
        {"113: longer", CMD_DELETE_HISTORY_BY_NAME, 20, reply(177, 20), 0, false, 196},

        {"73: other command gives byte 11", CMD_GET_HISTORY_STR, 200, reply(1, 200, 8), 0, false, 8},
        {"73: header only", CMD_GET_HISTORY_STR, 16, reply(137, 16, 161), 0, false, 161},
        {"73: 107 bytes", CMD_GET_HISTORY_STR, 107, reply(137, 107), 0, false, 196},
        {"81: 108 bytes", CMD_GET_SNAPSHOT_STR, 108, reply(145, 108, 0), 0, true, 0},
        {"82: 17 bytes", CMD_GET_SNAPSHOT_BLOB, 17, reply(146, 17), 0, false, 196},

        {"76: other command", CMD_GET_SOE, 700, reply(141, 700), 0, false, 196},
        {"76: header", CMD_GET_SOE, 16, reply(140, 16, 173), 0, false, 173},
        {"76: 100-byte payload", CMD_GET_SOE, 116, reply(140, 116), 0, false, 173},
        {"76: record", CMD_GET_SOE, 680, reply(140, 680), 0, true, 0},

        {"92: 271 bytes", CMD_GET_SERVER_INFO, 271, reply(156, 271), 0, false, 173},
        {"92: header only", CMD_GET_SERVER_INFO, 16, reply(156, 16, 0), 0, false, 173},
        {"92: 272 bytes", CMD_GET_SERVER_INFO, 272, reply(156, 272), 0, true, 0},
        {"91: header only", CMD_IDLE, 16, reply(155, 16), 0, false, 196},
        {"91: 21 bytes", CMD_IDLE, 21, reply(155, 21), 0, false, 196},
        {"91: 20 bytes", CMD_IDLE, 20, reply(155, 20), 0, true, 0},

        {"89: exact", CMD_GET_MULTIPOINT, 20 + 36, reply(153, 56, 0, n32(2)), 0, true, 0},
        {"89: one byte more", CMD_GET_MULTIPOINT, 57, reply(153, 57, 0, n32(2)), 0, false, 1},
        {"89: count cut", CMD_GET_MULTIPOINT, 18, reply(153, 18), 0, false, 1},
        {"89: header", CMD_GET_MULTIPOINT, 16, reply(153, 16, 9), 0, false, 9},
        {"93: exact", CMD_GET_DIGITAL_SUMMARY, 36, reply(157, 36, 0, n32(2)), 0, true, 0},
        {"93: wrong length", CMD_GET_DIGITAL_SUMMARY, 40, reply(157, 40, 0, n32(2)), 0, false, 196},
        {"93: other command", CMD_GET_DIGITAL_SUMMARY, 36, reply(158, 36, 0, n32(2)), 0, false, 196},

        {"97: 16-byte error reply", CMD_INSERT_TAGS, 16, reply(161, 16, 163), 3, false, 196},
        {"97: short list", CMD_INSERT_TAGS, 20, reply(161, 20), 3, false, 196},
        {"97: enough results", CMD_INSERT_TAGS, 22, reply(161, 22), 3, true, 0},
        {"98: other command, enough bytes", CMD_DELETE_TAGS, 22, reply(1, 22, 7), 3, false, 7},

        {"128: n 0", CMD_GET_GROUPS, 20, reply(192, 20, 0, n32(0)), 0, false, 173},
        {"128: n 11", CMD_GET_GROUPS, 20 + 11 * 56, reply(192, 20 + 11 * 56, 0, n32(11)), 0, false, 173},
        {"128: n 2, one record", CMD_GET_GROUPS, 20 + 56, reply(192, 76, 0, n32(2)), 0, false, 196},
        {"128: n 1", CMD_GET_GROUPS, 76, reply(192, 76, 0, n32(1)), 0, true, 0},

        {"88: header adds nothing", CMD_GET_TAG_LIST, 16, reply(152, 16, 5), 0, false, 0},
        {"88: command not examined", CMD_GET_TAG_LIST, 40, reply(7, 40), 0, true, 0},
        {"90: any reply", CMD_IMPORT_TAGS, 16, reply(1, 16, 9), 0, false, 0},
        {"90: link failed", CMD_IMPORT_TAGS, -1, {}, 0, false, 193},
        {"95: exact 96", CMD_GET_QUALITY_NAME, 96, reply(159, 96), 0, true, 0},
        {"95: not 96", CMD_GET_QUALITY_NAME, 50, reply(159, 50, 4), 0, false, 4},
        {"95: other command", CMD_GET_QUALITY_NAME, 96, reply(158, 96), 0, false, 196},

        {"100: header", CMD_RPC_CALL, 16, reply(164, 16, 3), 0, false, 3},
        {"100: 115 bytes", CMD_RPC_CALL, 115, reply(164, 115), 0, false, 196},
        {"100: 116 bytes", CMD_RPC_CALL, 116, reply(164, 116, 2), 0, false, 2},
        {"100: other command", CMD_RPC_CALL, 200, reply(165, 200, 4), 0, false, 4},
        {"100: stream", CMD_RPC_CALL, 200, reply(164, 200), 0, true, 0},

        {"112: write-history reply", CMD_WRITE_TAG_HISTORY, 20, reply(168, 20), 0, true, 0},
        {"112: own reply command", CMD_WRITE_TAG_HISTORY, 20, reply(176, 20, 11), 0, false, 11},
        {"85: flagged write", CMD_DDS_WRITE, 20, reply(149, 20), 0, true, 0},
        {"86: other command", CMD_DDS_WRITE_NOFLAG, 20, reply(149, 20, 1), 0, false, 1},
    };
    for (const Case& c : cases) {
        const ReplyVerdict v = judgeReply(c.command, c.transact, c.frame, c.items);
        // Both checks let the loop go on, so one run names each row that deviates.
        EXPECT_EQ(v.parse, c.parse) << c.what;
        EXPECT_EQ(v.result, c.result) << c.what;
    }
}

// Keeps the command catalogue and the reply rules in step, so a command added to one table alone
// fails here.
TEST(ReplyRule, EveryCatalogueCommandHasARule) {
    for (const CommandInfo& c : commandCatalogue()) {
        bool listed = false;
        // Searches the rules directly, so that a missing entry is reported whatever the replyRule
        // lookup below makes of it.
        for (const ReplyRule& r : replyRules()) listed = listed || r.command == c.code;
        EXPECT_TRUE(listed) << c.name;
        // The reply command is held in both tables, and the two copies have to agree.
        EXPECT_EQ(replyRule(c.code).reply, c.reply) << c.name;
    }
    // The loop finds commands without a rule; the equal sizes catch the opposite case, a rule left
    // behind for a command the catalogue does not have.
    EXPECT_EQ(replyRules().size(), commandCatalogue().size());
}
