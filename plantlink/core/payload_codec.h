// Encoders and decoders of the composite payloads of the catalogue (lists
// with counts, counted strings, optionally compressed sections, SOE records,
// tag search and extended attribute replies, server groups). Client and
// simulator share them; every decoder checks every length against the bytes
// it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/record_layout.h"
#include "plantlink/core/wire.h"
#include "plantlink/core/wire_layouts.h"

namespace plantlink {

// ---- Text fields and names ----

// Appends an 80-byte name field (at most 79 bytes of text).
bool appendName(CByteBuffer& out, std::string_view name);
// Appends a text field of `size` bytes (at most size - 1 bytes of text).
bool appendField(CByteBuffer& out, std::string_view text, size_t size);
// Reads n 80-byte names; nullopt when the bytes run out.
std::optional<std::vector<std::string>> readNames(Reader& in, size_t n);

// Counted string: int32 n (text length + 1), then the text and its NUL; an
// absent or empty text is the int32 0 alone.
bool appendCountedString(CByteBuffer& out, std::string_view text);
std::optional<std::string> readCountedString(Reader& in);

// ---- Values ----

// Bytes of the 8-byte value field a type uses: 4 for digital, int32 and
// float32, 8 for int64 and float64, none for strings, blobs and void.
size_t wireValueSize(int32_t type);
// The value field as it travels: the bytes the type uses, zeros behind them
// (the rest of a 4-byte value was never set by the caller, and a pointer
// means nothing to the peer).
void copyWireValueBytes(const t_value& value, uint8_t (&out)[8]);

// A value record as it travels: 24 bytes, its value field as above.
bool appendWireValue(CByteBuffer& out, const t_value& value);
// Reads a value record; the pointer bytes of strings and blobs are cleared
// so that a received record never carries a foreign pointer.
bool readWireValue(Reader& in, t_value& value);

std::vector<int16_t> readInt16List(Bytes bytes, size_t maxCount);
std::vector<int32_t> readInt32List(Bytes bytes, size_t maxCount);

// ---- Optionally compressed sections of the name-based commands ----
// Layout: int32 compressed flag, int32 n, `extra` int32 fields, then the
// body: plain, or one compressed block when the flag is 1.

// Thresholds above which a request body is compressed.
inline bool compressSnapshotNames(size_t n) { return n * 80 > 1008; }     // CMD_GET_SNAPSHOT_BY_NAME
inline bool compressNamedValues(size_t n) { return n * 104 > 1023; }      // CMD_WRITE_*_BY_NAME
inline bool compressNamedTimes(size_t n) { return n * 84 > 1023; }        // at times, delete points by name
inline bool compressTagHistory(size_t n) { return n * 24 > 936; }         // CMD_WRITE_TAG_HISTORY

enum class SectionStatus { Ok, CompressFailed, BufferFull };

// Appends the section; when `compress` is set and compression fails the
// status says so and out keeps its previous content.
SectionStatus appendSection(CByteBuffer& out, int32_t n, std::span<const int32_t> extra,
                            std::span<const uint8_t> body, bool compress);

struct Section {
    int32_t result = 0;          // 0, 194 (decompression failed) or 196 (malformed)
    bool compressed = false;
    int32_t n = 0;
    std::vector<int32_t> extra;
    std::vector<uint8_t> body;   // decompressed when it was compressed
};
Section readSection(Bytes payload, size_t extraCount, size_t maxBody = 64u << 20);

// ---- SOE ----

// The 664-byte wire image and the binary arguments behind it.
bool appendSoe(CByteBuffer& out, const t_soeitem& item, std::span<const uint8_t> binary);
struct SoeRecord {
    t_soeitem item{};               // binargs left null
    std::vector<uint8_t> binary;
};
// nullopt when the payload is shorter than 664 bytes or the stated binary
// length is negative or longer than the bytes behind the record.
std::optional<SoeRecord> readSoe(Bytes payload);

// ---- Tag administration ----

struct TagSearchRequest {
    std::string namePattern;
    std::string descPattern;
    std::string thirdPattern;
    int32_t arg1 = 0;
    int32_t arg2 = 0;
    int32_t capacity = 0;
    int32_t position = 0;  // the caller's in/out integer
};
bool appendTagSearchRequest(CByteBuffer& out, const TagSearchRequest& request);
std::optional<TagSearchRequest> readTagSearchRequest(Bytes payload);

struct TagSearchReply {
    int32_t result = 0;       // 0, 194 or 196
    int32_t count = 0;        // k as sent
    int32_t out1 = 0;         // for the caller's in/out integer
    int32_t out2 = 0;         // for the caller's out integer
    std::vector<t_tagitem> items;  // min(k, records present)
};
// The reply payload is always one compressed block.
bool appendTagSearchReply(CByteBuffer& out, int32_t out1, int32_t out2, std::span<const t_tagitem> items);
TagSearchReply readTagSearchReply(Bytes payload);

struct TagAttrExEntry {
    int16_t error = 0;
    t_tagitemex item{};  // zeros unless error is 0
};
bool appendTagAttrExReply(CByteBuffer& out, std::span<const TagAttrExEntry> entries);
// result 194 when the decoded count differs from namesSent, 196 when the
// block is shorter than 4 + 2 * n or a record is cut.
struct TagAttrExReply {
    int32_t result = 0;
    std::vector<TagAttrExEntry> entries;
};
TagAttrExReply readTagAttrExReply(Bytes payload, size_t namesSent);

// CMD_INSERT_TAGS: int32 n, uint8 flag, n t_tagdef.
bool appendInsertTags(CByteBuffer& out, std::span<const t_tagdef> tags, bool flag);
struct InsertTagsRequest {
    bool flag = false;
    std::vector<t_tagdef> tags;
};
std::optional<InsertTagsRequest> readInsertTags(Bytes payload);

// CMD_DELETE_TAGS: int32 n, n names.
std::optional<std::vector<std::string>> readCountedNames(Bytes payload);

// ---- Multi-point ----

struct MultiPointRequest {
    int32_t readType = 0;
    std::vector<int32_t> ids;
    std::vector<int32_t> times;
};
bool appendMultiPointRequest(CByteBuffer& out, const MultiPointRequest& request);
std::optional<MultiPointRequest> readMultiPointRequest(Bytes payload);

// ---- Server groups ----

bool appendServerGroup(CByteBuffer& out, std::span<const t_serveritem> servers);
// n must be 1..10 and all records present.
std::optional<std::vector<t_serveritem>> readServerGroup(Bytes payload);

// ---- Digital summary reply: int32 n, n counts, n times ----

struct DigitalSummary {
    std::vector<int32_t> counts;
    std::vector<int32_t> times;
};
std::optional<DigitalSummary> readDigitalSummary(Bytes payload);

}  // namespace plantlink
