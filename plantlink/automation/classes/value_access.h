// The members shared by a value object and the records of a value array:
// converted copies, assignments that keep the record's type, text forms,
// the variant get/put and the blob calls. Results are statuses.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "qvtapi.h"

namespace plantlink::automation::values {

bool validType(int32_t type);

// The record's value converted to text (empty for dtVoid), in UTF-8.
int32_t valueString(const t_value& v, std::string* out);
// Set string: a null or empty text changes nothing.
int32_t setValueString(t_value& v, Text text);
int32_t timestampString(const t_value& v, std::string* out);
int32_t qualityString(const t_value& v, std::string* out);

// A copy converted to the type (dtInt32, dtInt64, dtFloat32, dtFloat64).
int32_t asInt32(const t_value& v, int32_t* out);
int32_t asInt64(const t_value& v, int64_t* out);
int32_t asFloat32(const t_value& v, float* out);
int32_t asFloat64(const t_value& v, double* out);

// Assigns a number; the record keeps its type unless it is dtVoid, and its
// time, quality and error stay.
int32_t assignInt32(t_value& v, int32_t x);
int32_t assignInt64(t_value& v, int64_t x);
int32_t assignFloat32(t_value& v, float x);
int32_t assignFloat64(t_value& v, double x);

// Converts the record; a type outside 0-7 is refused.
int32_t setDataType(t_value& v, int32_t type);
// The record gets the type and every other field 0.
int32_t init(t_value& v, int32_t type);

int32_t getVariant(const t_value& v, QVT_VARIANT* out);
int32_t putVariant(t_value& v, const QVT_VARIANT* in);

int32_t getBlob(const t_value& v, int32_t* length, TaskBuffer* bytes);
int32_t setBlob(t_value& v, int32_t length, Bytes bytes);

}  // namespace plantlink::automation::values
