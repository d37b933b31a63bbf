// The command catalogue of the tagserver protocol: codes, names, the reply
// command each expects, the least server version and the receive time-out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace plantlink {

enum Command : uint8_t {
    CMD_LOGIN = 64,
    CMD_GET_TAG_ATTR = 65,
    CMD_WRITE_SNAPSHOT = 66,
    CMD_WRITE_HISTORY = 67,
    CMD_WRITE_SNAPSHOT_STR = 68,
    CMD_WRITE_SNAPSHOT_BLOB = 69,
    CMD_WRITE_HISTORY_STR = 70,
    CMD_WRITE_HISTORY_BLOB = 71,
    CMD_GET_HISTORY = 72,
    CMD_GET_HISTORY_STR = 73,
    CMD_GET_HISTORY_BLOB = 74,
    CMD_WRITE_SOE = 75,
    CMD_GET_SOE = 76,
    CMD_DELETE_SOE = 77,
    CMD_GET_SUMMARY = 78,
    CMD_DELETE_HISTORY_POINTS = 79,
    CMD_GET_SNAPSHOT = 80,
    CMD_GET_SNAPSHOT_STR = 81,
    CMD_GET_SNAPSHOT_BLOB = 82,
    CMD_DELETE_HISTORY = 83,
    CMD_GET_CONNECTION_INFO = 84,
    CMD_DDS_WRITE = 85,          // the caller's flag non-zero
    CMD_DDS_WRITE_NOFLAG = 86,   // the caller's flag zero
    CMD_QUERY_TAGS = 87,
    CMD_GET_TAG_LIST = 88,
    CMD_GET_MULTIPOINT = 89,
    CMD_IMPORT_TAGS = 90,
    CMD_IDLE = 91,
    CMD_GET_SERVER_INFO = 92,
    CMD_GET_DIGITAL_SUMMARY = 93,
    CMD_GET_HISTORY_FILTER = 94,
    CMD_GET_QUALITY_NAME = 95,
    CMD_TAG_SEARCH = 96,
    CMD_INSERT_TAGS = 97,
    CMD_DELETE_TAGS = 98,
    CMD_GET_TAG_ATTR_EX = 99,
    CMD_RPC_CALL = 100,
    CMD_GET_SNAPSHOT_BY_NAME = 101,
    CMD_WRITE_SNAPSHOT_BY_NAME = 102,
    CMD_GET_HISTORY_BY_NAME = 103,
    CMD_WRITE_HISTORY_BY_NAME = 104,
    CMD_GET_HISTORY_AT_TIMES = 105,
    CMD_WRITE_TAG_HISTORY = 112,
    CMD_DELETE_HISTORY_BY_NAME = 113,
    CMD_DELETE_HISTORY_POINTS_BY_NAME = 114,
    CMD_GET_GROUPS = 128,
    CMD_SET_GROUPS = 129,
};

// Which receive time-out the first receive of a reply uses.
enum class ReceiveWait : uint8_t { Long, Short };

struct CommandInfo {
    uint8_t code;
    std::string_view name;
    uint8_t reply;              // reply command the client expects
    int32_t minServerVersion;   // 0: any
    ReceiveWait wait;
};

// Every command, in code order.
std::span<const CommandInfo> commandCatalogue();
// The entry of a code, or nullopt for a code outside the catalogue.
std::optional<CommandInfo> commandInfo(uint8_t code);

// Server versions at which commands appear or change.
inline constexpr int32_t kVersionQueryLongPatterns = 9569;
inline constexpr int32_t kVersionTagSearch = 9856;
inline constexpr int32_t kVersionTagAdmin = 9985;
inline constexpr int32_t kVersionRpc = 10016;

}  // namespace plantlink
