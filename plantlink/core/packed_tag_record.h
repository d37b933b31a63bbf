// Packed tag records: the compact tag attribute form of tag-attribute and
// tag-list replies. Each record is
//   uint16 header: bits 9-14 set (0x7E00), bits 0-8 the record length L
//   int32 id, int16 type, int16 error, int32 flag   (bytes 2-13)
//   L - 14 bytes: name, database name, database tag name, description and
//   unit, separated by LF.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plantlink/core/byte_buffer.h"
#include "qvtapi.h"

namespace plantlink {

inline constexpr uint16_t kPackedRecordMark = 0x7E00;
inline constexpr size_t kPackedRecordFixed = 14;
inline constexpr size_t kPackedRecordMaxLength = 0x1FF;

// The fixed part of the record at the start of bytes, read without its
// texts: what a caller needs to judge and keep the record whole. length is
// 0 when the record is malformed (as below).
struct PackedRecordHead {
    size_t length = 0;
    int32_t id = 0;
    int16_t error = 0;
};
PackedRecordHead readPackedRecordHead(std::span<const uint8_t> bytes);

// One whole record viewed where it lies, with its fixed part read.
struct PackedRecordView {
    std::span<const uint8_t> bytes;
    PackedRecordHead head;
};

// Splits bytes into exactly `count` records; false when the bytes hold
// fewer well-formed records or more.
bool splitPackedTagRecords(std::span<const uint8_t> bytes, size_t count, std::vector<PackedRecordView>& out);

// Decodes one record at the start of bytes into a zeroed item. Returns the
// record length, or 0 when the record is malformed (header without the mark,
// a length below 14 or beyond the bytes given): that ends a parse.
size_t decodePackedTagRecord(std::span<const uint8_t> bytes, t_tagitem& item);

// Decodes records until the bytes end or a malformed record; at most
// maxRecords (all when 0).
std::vector<t_tagitem> decodePackedTagRecords(std::span<const uint8_t> bytes, size_t maxRecords = 0);

// Appends the packed form of item (texts cut to their field sizes - 1).
bool appendPackedTagRecord(CByteBuffer& out, const t_tagitem& item);

}  // namespace plantlink
