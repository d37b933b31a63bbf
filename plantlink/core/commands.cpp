/*
 * Holds one constant table with a row for each request code of the protocol and offers it in two
 * ways: whole, as a span, or one row at a time by code. A row tells a caller which reply code to
 * expect, which server version is needed at least and which receive time-out to use. Nothing is
 * sent or enforced here; the table is built at compile time and not changed afterwards, so it can
 * be read from several threads without a lock.
 */
#include "plantlink/core/commands.h"

namespace plantlink {

namespace {

// Usual reply code of a request: 64 more than its own, so CMD_LOGIN (64) is answered by 128. The
// highest code here, 129, gives 193 and still fits a byte; from 192 on the sum would wrap round to
// 0. Request and reply codes overlap: 128 is also the request CMD_GET_GROUPS, so a number alone
// does not tell which of the two it is.
constexpr uint8_t r(uint8_t code) { return static_cast<uint8_t>(code + 64); }

// Rows are in ascending code order, but a code is not an index, since there are gaps such as 106
// to 111. Names are not unique either: both DDS write codes are called CMD_DDS_WRITE, so look rows
// up by code. The reply is stored in each row because it does not always follow the rule:
// CMD_WRITE_TAG_HISTORY (112) expects 168, the reply to code 104, and not 176.
constexpr CommandInfo kCatalogue[] = {
    {CMD_LOGIN, "CMD_LOGIN", r(CMD_LOGIN), 0, ReceiveWait::Long},
    {CMD_GET_TAG_ATTR, "CMD_GET_TAG_ATTR", r(CMD_GET_TAG_ATTR), 0, ReceiveWait::Long},
    {CMD_WRITE_SNAPSHOT, "CMD_WRITE_SNAPSHOT", r(CMD_WRITE_SNAPSHOT), 0, ReceiveWait::Long},
    {CMD_WRITE_HISTORY, "CMD_WRITE_HISTORY", r(CMD_WRITE_HISTORY), 0, ReceiveWait::Long},
    {CMD_WRITE_SNAPSHOT_STR, "CMD_WRITE_SNAPSHOT_STR", r(CMD_WRITE_SNAPSHOT_STR), 0, ReceiveWait::Long},
    {CMD_WRITE_SNAPSHOT_BLOB, "CMD_WRITE_SNAPSHOT_BLOB", r(CMD_WRITE_SNAPSHOT_BLOB), 0, ReceiveWait::Long},
    {CMD_WRITE_HISTORY_STR, "CMD_WRITE_HISTORY_STR", r(CMD_WRITE_HISTORY_STR), 0, ReceiveWait::Long},
    {CMD_WRITE_HISTORY_BLOB, "CMD_WRITE_HISTORY_BLOB", r(CMD_WRITE_HISTORY_BLOB), 0, ReceiveWait::Long},
    {CMD_GET_HISTORY, "CMD_GET_HISTORY", r(CMD_GET_HISTORY), 0, ReceiveWait::Long},
    {CMD_GET_HISTORY_STR, "CMD_GET_HISTORY_STR", r(CMD_GET_HISTORY_STR), 0, ReceiveWait::Long},
    {CMD_GET_HISTORY_BLOB, "CMD_GET_HISTORY_BLOB", r(CMD_GET_HISTORY_BLOB), 0, ReceiveWait::Long},
    {CMD_WRITE_SOE, "CMD_WRITE_SOE", r(CMD_WRITE_SOE), 0, ReceiveWait::Long},
    {CMD_GET_SOE, "CMD_GET_SOE", r(CMD_GET_SOE), 0, ReceiveWait::Long},
    {CMD_DELETE_SOE, "CMD_DELETE_SOE", r(CMD_DELETE_SOE), 0, ReceiveWait::Long},
    {CMD_GET_SUMMARY, "CMD_GET_SUMMARY", r(CMD_GET_SUMMARY), 0, ReceiveWait::Long},
    {CMD_DELETE_HISTORY_POINTS, "CMD_DELETE_HISTORY_POINTS", r(CMD_DELETE_HISTORY_POINTS), 0, ReceiveWait::Long},
    {CMD_GET_SNAPSHOT, "CMD_GET_SNAPSHOT", r(CMD_GET_SNAPSHOT), 0, ReceiveWait::Long},
    {CMD_GET_SNAPSHOT_STR, "CMD_GET_SNAPSHOT_STR", r(CMD_GET_SNAPSHOT_STR), 0, ReceiveWait::Long},
    {CMD_GET_SNAPSHOT_BLOB, "CMD_GET_SNAPSHOT_BLOB", r(CMD_GET_SNAPSHOT_BLOB), 0, ReceiveWait::Long},
    {CMD_DELETE_HISTORY, "CMD_DELETE_HISTORY", r(CMD_DELETE_HISTORY), 0, ReceiveWait::Long},
    {CMD_GET_CONNECTION_INFO, "CMD_GET_CONNECTION_INFO", r(CMD_GET_CONNECTION_INFO), 0, ReceiveWait::Long},
    {CMD_DDS_WRITE, "CMD_DDS_WRITE", r(CMD_DDS_WRITE), 0, ReceiveWait::Long},
    {CMD_DDS_WRITE_NOFLAG, "CMD_DDS_WRITE", r(CMD_DDS_WRITE_NOFLAG), 0, ReceiveWait::Long},
    {CMD_QUERY_TAGS, "CMD_QUERY_TAGS", r(CMD_QUERY_TAGS), 0, ReceiveWait::Long},
    {CMD_GET_TAG_LIST, "CMD_GET_TAG_LIST", r(CMD_GET_TAG_LIST), 0, ReceiveWait::Long},
    {CMD_GET_MULTIPOINT, "CMD_GET_MULTIPOINT", r(CMD_GET_MULTIPOINT), 0, ReceiveWait::Long},
    {CMD_IMPORT_TAGS, "CMD_IMPORT_TAGS", r(CMD_IMPORT_TAGS), 0, ReceiveWait::Long},
    {CMD_IDLE, "CMD_IDLE", r(CMD_IDLE), 0, ReceiveWait::Short},
    {CMD_GET_SERVER_INFO, "CMD_GET_SERVER_INFO", r(CMD_GET_SERVER_INFO), 0, ReceiveWait::Short},
    {CMD_GET_DIGITAL_SUMMARY, "CMD_GET_DIGITAL_SUMMARY", r(CMD_GET_DIGITAL_SUMMARY), 0, ReceiveWait::Long},
    {CMD_GET_HISTORY_FILTER, "CMD_GET_HISTORY_FILTER", r(CMD_GET_HISTORY_FILTER), 0, ReceiveWait::Long},
    {CMD_GET_QUALITY_NAME, "CMD_GET_QUALITY_NAME", r(CMD_GET_QUALITY_NAME), 0, ReceiveWait::Long},
    {CMD_TAG_SEARCH, "CMD_TAG_SEARCH", r(CMD_TAG_SEARCH), kVersionTagSearch, ReceiveWait::Long},
    {CMD_INSERT_TAGS, "CMD_INSERT_TAGS", r(CMD_INSERT_TAGS), kVersionTagAdmin, ReceiveWait::Long},
    {CMD_DELETE_TAGS, "CMD_DELETE_TAGS", r(CMD_DELETE_TAGS), kVersionTagAdmin, ReceiveWait::Long},
    {CMD_GET_TAG_ATTR_EX, "CMD_GET_TAG_ATTR_EX", r(CMD_GET_TAG_ATTR_EX), 0, ReceiveWait::Long},
    {CMD_RPC_CALL, "CMD_RPC_CALL", r(CMD_RPC_CALL), kVersionRpc, ReceiveWait::Long},
    {CMD_GET_SNAPSHOT_BY_NAME, "CMD_GET_SNAPSHOT_BY_NAME", r(CMD_GET_SNAPSHOT_BY_NAME), 0, ReceiveWait::Long},
    {CMD_WRITE_SNAPSHOT_BY_NAME, "CMD_WRITE_SNAPSHOT_BY_NAME", r(CMD_WRITE_SNAPSHOT_BY_NAME), 0, ReceiveWait::Long},
    {CMD_GET_HISTORY_BY_NAME, "CMD_GET_HISTORY_BY_NAME", r(CMD_GET_HISTORY_BY_NAME), 0, ReceiveWait::Long},
    {CMD_WRITE_HISTORY_BY_NAME, "CMD_WRITE_HISTORY_BY_NAME", r(CMD_WRITE_HISTORY_BY_NAME), 0, ReceiveWait::Long},
    {CMD_GET_HISTORY_AT_TIMES, "CMD_GET_HISTORY_AT_TIMES", r(CMD_GET_HISTORY_AT_TIMES), 0, ReceiveWait::Long},
    // Per-item results come only with the write-history reply command.
    {CMD_WRITE_TAG_HISTORY, "CMD_WRITE_TAG_HISTORY", r(CMD_WRITE_HISTORY_BY_NAME), 0, ReceiveWait::Long},
    {CMD_DELETE_HISTORY_BY_NAME, "CMD_DELETE_HISTORY_BY_NAME", r(CMD_DELETE_HISTORY_BY_NAME), 0, ReceiveWait::Long},
    {CMD_DELETE_HISTORY_POINTS_BY_NAME, "CMD_DELETE_HISTORY_POINTS_BY_NAME", r(CMD_DELETE_HISTORY_POINTS_BY_NAME), 0,
     ReceiveWait::Long},
    // The short wait applies while a group-mode connect asks for the group.
    {CMD_GET_GROUPS, "CMD_GET_GROUPS", r(CMD_GET_GROUPS), 0, ReceiveWait::Long},
    {CMD_SET_GROUPS, "CMD_SET_GROUPS", r(CMD_SET_GROUPS), 0, ReceiveWait::Long},
};

}  // namespace

// The span points at the static table, so it stays valid for the whole run.
std::span<const CommandInfo> commandCatalogue() { return kCatalogue; }

// Expects a request code. A reply code may find nothing or hit the row of an unrelated request, as
// 128 would.
std::optional<CommandInfo> commandInfo(uint8_t code) {
    for (const CommandInfo& c : kCatalogue)
        if (c.code == code) return c;
    // Reached for codes in a gap, such as 106, and for those outside the range, such as 63.
    return std::nullopt;
}

}  // namespace plantlink
