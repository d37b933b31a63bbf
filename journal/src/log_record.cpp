#include "log_record.h"

#include <cstdio>

namespace journal {

const char* levelText(int32_t level) {
    switch (level) {
    case 1: return "[INFO]";
    case 2: return "[ERROR]";
    case 3: return "[DEBUG]";
    default: return "";
    }
}

namespace {

template <typename... Args>
void appendFormat(std::string& out, const char* format, Args... args) {
    char piece[128];
    const int n = std::snprintf(piece, sizeof piece, format, args...);
    if (n > 0) out.append(piece, static_cast<size_t>(n) < sizeof piece ? static_cast<size_t>(n) : sizeof piece - 1);
}

}  // namespace

void appendHeader(std::string& out, const RecordHeader& h) {
    appendFormat(out, "0x%x %i-%02i-%02i %02i:%02i:%02i.%03i ", h.threadId, h.time.year, h.time.month, h.time.day,
                 h.time.hour, h.time.minute, h.time.second, h.time.millisecond);
    // Texts are appended directly: they may be longer than any fixed piece.
    if (h.tagOrTitle != nullptr) out.append("[").append(h.tagOrTitle).append("] ");
    out.append(levelText(h.level)).append(" ");
    if (h.file != nullptr) out.append("FILE: ").append(h.file).append(" ");
    if (h.function != nullptr) out.append("FUNC: ").append(h.function).append(" ");
    if (h.line != 0) appendFormat(out, "LINE: %d ", h.line);
}

void appendHexBytes(std::string& out, std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.reserve(out.size() + bytes.size() * 3 + bytes.size() / 16 + 2);
    size_t index = 0;
    for (const uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
        if (++index % 32 == 0)
            out.append("\r\n");
        else
            out.push_back(' ');
    }
}

}  // namespace journal
