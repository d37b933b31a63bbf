#include "journal/src/log_record.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace journal {

const char* levelText(int32_t level) {
    switch (level) {
    case 1: return "[INFO]";
    case 2: return "[ERROR]";
    case 3: return "[DEBUG]";
    default: return "";
    }
}

void startRecord(std::string& out) {
    // A buffer grown by a giant dump is not kept for good.
    constexpr size_t kKeptCapacity = size_t{1} << 20;
    if (out.capacity() > kKeptCapacity) std::string().swap(out);
    out.assign(kStampRoom, ' ');
}

void appendHeaderTail(std::string& out, const char* tagOrTitle, int32_t level, const char* file,
                      const char* function, int32_t line) {
    if (tagOrTitle != nullptr) out.append("[").append(tagOrTitle).append("] ");
    out.append(levelText(level)).append(" ");
    if (file != nullptr) out.append("FILE: ").append(file).append(" ");
    if (function != nullptr) out.append("FUNC: ").append(function).append(" ");
    if (line != 0) {
        char number[16];
        const auto end = std::to_chars(number, number + sizeof number, line).ptr;
        out.append("LINE: ").append(number, end).append(" ");
    }
}

void appendHexBytes(std::string& out, std::span<const uint8_t> bytes) {
    // The two digits of every byte value, looked up rather than computed.
    static constexpr auto kPairs = [] {
        constexpr char kDigits[] = "0123456789ABCDEF";
        std::array<char, 512> pairs{};
        for (size_t b = 0; b < 256; ++b) {
            pairs[2 * b] = kDigits[b >> 4];
            pairs[2 * b + 1] = kDigits[b & 0x0F];
        }
        return pairs;
    }();
    const size_t start = out.size();
    out.resize(start + bytes.size() * 3 + bytes.size() / 32);
    char* p = out.data() + start;
    size_t inRow = 0;
    for (const uint8_t b : bytes) {
        std::memcpy(p, &kPairs[2 * size_t{b}], 2);
        p += 2;
        if (++inRow == 32) {
            inRow = 0;
            *p++ = '\r';
            *p++ = '\n';
        } else {
            *p++ = ' ';
        }
    }
}

char* StampWriter::writeBefore(char* end, uint32_t threadId, const timespec& now) {
    if (now.tv_sec != second_) {
        std::tm parts{};
        ::localtime_r(&now.tv_sec, &parts);
        const int n = std::snprintf(secondText_, sizeof secondText_, "%i-%02i-%02i %02i:%02i:%02i",
                                    parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                    parts.tm_min, parts.tm_sec);
        secondLength_ = n > 0 ? std::min(static_cast<size_t>(n), sizeof secondText_ - 1) : 0;
        second_ = now.tv_sec;
    }
    const auto millisecond = static_cast<unsigned>(now.tv_nsec / 1000000);
    char* p = end;
    *--p = ' ';
    *--p = static_cast<char>('0' + millisecond % 10);
    *--p = static_cast<char>('0' + millisecond / 10 % 10);
    *--p = static_cast<char>('0' + millisecond / 100);
    *--p = '.';
    p -= secondLength_;
    std::memcpy(p, secondText_, secondLength_);
    *--p = ' ';
    do {
        *--p = "0123456789abcdef"[threadId & 0xF];
        threadId >>= 4;
    } while (threadId != 0);
    *--p = 'x';
    *--p = '0';
    return p;
}

}  // namespace journal
