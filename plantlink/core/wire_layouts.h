// Fixed payload layouts of the command catalogue, byte for byte (packed,
// little-endian). Read and written with Reader::read / CByteBuffer::appendValue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plantlink/core/record_layout.h"

namespace plantlink::wire {

#pragma pack(push, 1)

// CMD_LOGIN request (49 bytes).
struct LoginRequest {
    char user[16];
    char digest[32];  // MD5 of the password, upper-case hex
    char nul;
};

// CMD_WRITE_SNAPSHOT / CMD_WRITE_HISTORY entry (24 bytes).
struct WriteEntry {
    int32_t id;
    int32_t time;
    uint8_t value[8];
    int16_t quality;
    uint16_t type;
    uint8_t zero[4];
};

// Head of the string and blob writes 68-71 (92 bytes), then the data.
struct StringHead {
    char name[80];
    int32_t time;
    int16_t quality;
    int16_t error;
    int32_t length;  // without the NUL of a string
};

// CMD_GET_HISTORY request (20 bytes).
struct HistoryRequest {
    int32_t id;
    int32_t start;
    int32_t end;
    int32_t interval;
    int32_t type;  // QvtHistoryDataType
};

// History and summary entry (16 bytes).
struct HistoryEntry {
    int32_t time;
    int16_t quality;
    uint16_t type;
    uint8_t value[8];
};

// CMD_GET_HISTORY_STR / _BLOB request (88 bytes).
struct StringHistoryRequest {
    char name[80];
    int32_t time;
    int32_t mode;  // QvtHistoryReadType
};

// CMD_GET_SOE request (144 bytes).
struct SoeReadRequest {
    int32_t time;
    int32_t milliseconds;
    int32_t classid;
    int32_t mode;  // QvtHistoryReadType
    char source[64];
    char device[64];
};

// CMD_DELETE_SOE request (148 bytes).
struct SoeDeleteRequest {
    int32_t startTime;
    int32_t startMs;
    int32_t endTime;
    int32_t endMs;
    char source[64];
    char device[64];
    int32_t classid;
};

// CMD_GET_SUMMARY request (96 bytes); CMD_GET_HISTORY_BY_NAME uses the same
// layout with a history data type in `type`.
struct RangeRequest {
    char name[80];
    int32_t start;
    int32_t end;
    int32_t interval;
    int32_t type;
};

// CMD_DELETE_HISTORY_POINTS entry (8 bytes).
struct PointEntry {
    int32_t id;
    int32_t time;
};

// CMD_GET_SNAPSHOT reply entry (24 bytes).
struct SnapshotEntry {
    uint8_t unused[4];
    int32_t time;
    uint8_t value[8];
    int16_t quality;
    uint16_t type;
    int16_t error;
    uint8_t unused2[2];
};

// CMD_DELETE_HISTORY / CMD_DELETE_HISTORY_BY_NAME request (88 bytes).
struct DeleteRangeRequest {
    char name[80];
    int32_t start;
    int32_t end;
};

// CMD_QUERY_TAGS request, current (168 bytes) and old (40 bytes) servers.
struct QueryRequest {
    char name[80];
    char desc[80];
    int32_t dataType;
    int32_t tagType;
};
struct QueryRequestOld {
    char name[16];
    char desc[16];
    int32_t dataType;
    int32_t tagType;
};

// CMD_GET_MULTIPOINT reply entry (18 bytes).
struct MultiPointEntry {
    int32_t time;
    int16_t quality;
    int16_t error;
    uint16_t type;
    uint8_t value[8];
};

// CMD_GET_DIGITAL_SUMMARY request (100 bytes).
struct DigitalSummaryRequest {
    char name[80];
    int32_t start;
    int32_t end;
    int32_t interval;
    int32_t value;
    int32_t arraySize;
};

// CMD_GET_HISTORY_FILTER request head (28 bytes), then the expression.
struct HistoryFilterHead {
    int32_t id;
    int32_t start;
    int32_t end;
    int32_t interval;
    int32_t type;
    int32_t wanted;
    int32_t expressionLength;
};

// CMD_GET_QUALITY_NAME request (18 bytes).
struct QualityRequest {
    int16_t quality;
    char dbname[16];
};

// CMD_RPC_CALL call header (100 bytes).
struct RpcHeader {
    int32_t compressed;
    char name[80];
    uint8_t zero[16];
};

#pragma pack(pop)

static_assert(sizeof(LoginRequest) == 49);
static_assert(sizeof(WriteEntry) == 24 && offsetof(WriteEntry, quality) == 16 && offsetof(WriteEntry, type) == 18);
static_assert(sizeof(StringHead) == 92 && offsetof(StringHead, length) == 88);
static_assert(sizeof(HistoryRequest) == 20);
static_assert(sizeof(HistoryEntry) == 16 && offsetof(HistoryEntry, value) == 8);
static_assert(sizeof(StringHistoryRequest) == 88);
static_assert(sizeof(SoeReadRequest) == 144 && offsetof(SoeReadRequest, device) == 80);
static_assert(sizeof(SoeDeleteRequest) == 148 && offsetof(SoeDeleteRequest, classid) == 144);
static_assert(sizeof(RangeRequest) == 96);
static_assert(sizeof(PointEntry) == 8);
static_assert(sizeof(SnapshotEntry) == 24 && offsetof(SnapshotEntry, time) == 4 &&
              offsetof(SnapshotEntry, quality) == 16 && offsetof(SnapshotEntry, error) == 20);
static_assert(sizeof(DeleteRangeRequest) == 88);
static_assert(sizeof(QueryRequest) == 168 && sizeof(QueryRequestOld) == 40);
static_assert(sizeof(MultiPointEntry) == 18 && offsetof(MultiPointEntry, type) == 8 &&
              offsetof(MultiPointEntry, value) == 10);
static_assert(sizeof(DigitalSummaryRequest) == 100);
static_assert(sizeof(HistoryFilterHead) == 28);
static_assert(sizeof(QualityRequest) == 18);
static_assert(sizeof(RpcHeader) == 100);

// Fixed reply sizes.
inline constexpr size_t kHistoryReplySkip = 20;   // CMD_GET_HISTORY(_FILTER) payload bytes before the entries
inline constexpr size_t kSummaryReplySkip = 96;   // CMD_GET_SUMMARY payload bytes before the entries
inline constexpr size_t kStringReplyHead = 92;    // string/blob read reply head
inline constexpr size_t kQualityNameSize = 80;
inline constexpr size_t kNameSize = 80;

}  // namespace plantlink::wire
