#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/clock.h"

namespace journal {

// The items of a record header; null texts and line 0 are left out.
struct RecordHeader {
    uint32_t threadId;
    platform::LocalTime time;
    const char* tagOrTitle;
    int32_t level;
    const char* file;
    const char* function;
    int32_t line;
};

// "[INFO]", "[ERROR]", "[DEBUG]" for levels 1 to 3, empty for any other.
const char* levelText(int32_t level);

void appendHeader(std::string& out, const RecordHeader& header);

// Bytes as "%02X " each, every 32nd as "%02X\r\n"; no final line end.
void appendHexBytes(std::string& out, std::span<const uint8_t> bytes);

}  // namespace journal
