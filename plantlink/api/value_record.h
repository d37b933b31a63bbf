// Operations on the value record t_value: clearing, string and blob data,
// assignment with the record's type kept, conversion between the value
// types, and the text forms of time and quality.
//
// A dtString record owns a heap buffer holding the text and a NUL (length
// excludes the NUL); a dtBlob record owns a heap buffer of `length` bytes.
// Buffers hold at least one byte more than the length: the length rounded
// down to a multiple of 8, plus 8. Only records that went through these
// functions own buffers; records in callers' arrays never receive one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qvtapi.h"

namespace plantlink::value {

inline bool isNumeric(int32_t type) { return type >= dtDigital && type <= dtFloat64; }
inline bool ownsBuffer(const t_value& v) { return v.type == dtString || v.type == dtBlob; }

// Frees any buffer and sets every field to 0 with the given type.
void clear(t_value& v, int32_t type = dtVoid);
// Frees the buffer and nothing else (for records going out of scope).
void release(t_value& v);

// An empty text changes nothing. A dtString or dtVoid record becomes a
// dtString holding the text; a record of another type receives the text
// converted to its type. False when memory ran out (record unchanged).
bool setString(t_value& v, std::string_view text);
// Empty bytes change nothing; otherwise the record becomes dtBlob with a
// copy of the bytes.
bool setBlob(t_value& v, const void* bytes, size_t length);

// Copies time, quality and error and the other's value (buffers copied);
// a record that had a type other than dtVoid converts the result back to
// that type.
bool assign(t_value& v, const t_value& other);

// Changes the record to `type` by the conversion table. False (and the
// first 16 bytes zeroed) when the current type is not 0-7; false with the
// record unchanged when the target is not 0-7 or memory ran out.
bool convert(t_value& v, int32_t type);

// "YYYY-MM-DD hh:mm:ss" in local time when the type is not dtVoid and the
// time is > 0; otherwise empty.
std::string timeText(const t_value& v);
// The quality as "%d" under the same condition; otherwise empty.
std::string qualityText(const t_value& v);

// The text form of a numeric value ("%d", "%f" or the 64-bit decimal).
std::string numberText(const t_value& v);

// The string data of a record (empty unless dtString with a buffer).
std::string_view stringOf(const t_value& v);

}  // namespace plantlink::value
