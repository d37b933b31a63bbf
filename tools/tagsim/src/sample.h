// One stored value of a tag: its time, quality and the value itself, kept
// in the tag's own type (numbers as raw 8 bytes, texts and blobs as bytes).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "qvtapi.h"

namespace tagsim {

struct Sample {
    int32_t time = 0;
    int16_t quality = 0;
    uint8_t raw[8] = {};
    std::string data;  // dtString (without NUL) and dtBlob
};

inline bool isNumericType(int type) { return type >= dtDigital && type <= dtFloat64; }
inline bool isTextType(int type) { return type == dtString || type == dtBlob; }

// The numeric value of raw bytes of a type.
double toDouble(int type, const uint8_t* raw);
int64_t toInt64(int type, const uint8_t* raw);
// Raw bytes of a type holding the given number (integers truncate toward zero).
void fromDouble(int type, double v, uint8_t* raw);
// Converts raw bytes of one numeric type into another.
void convertRaw(int fromType, const uint8_t* from, int toType, uint8_t* to);

}  // namespace tagsim
