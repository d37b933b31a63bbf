/*
 * Lays out the text parts of one log record in a buffer the caller provides. Header and hex bytes
 * are written forward from the body, while the time stamp is written backward so that it ends
 * exactly where the body begins, whatever its length. HeaderTail measures itself when built, so
 * its size can go into the bound given to RecordArea before anything is written. StampWriter
 * carries state from call to call and has no lock of its own; LogFile uses it under the log's
 * lock.
 */
#include "journal/src/log_record.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace journal {

std::string_view levelText(int32_t level) {
    switch (level) {
    case 1: return "[INFO]";
    case 2: return "[ERROR]";
    case 3: return "[DEBUG]";
    default: return "";
    }
}

RecordArea::RecordArea(std::string& storage, size_t bound) : storage_(storage) {
    // A buffer grown by a giant dump is not kept for good.
    constexpr size_t kKeptSize = size_t{1} << 20;
    const size_t size = kStampRoom + bound;
    // Swapping with an empty string gives the memory back, which a smaller resize would not. With
    // 3 MiB stored and a bound of 200, the buffer is freed and then made 264 bytes long.
    if (storage.size() > kKeptSize && size <= kKeptSize) std::string().swap(storage);
    if (storage.size() < size) storage.resize(size);
}

namespace {
char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}
}  // namespace

HeaderTail::HeaderTail(std::string_view tagOrTitle, int32_t level, std::string_view file, std::string_view function,
                       int32_t line)
    : tagOrTitle_(tagOrTitle), level_(levelText(level)), file_(file), function_(function) {
    // The longest value, -2147483648, takes 11 of the 12 bytes, so the conversion cannot run out
    // of room.
    if (line != 0) lineLength_ = static_cast<size_t>(std::to_chars(line_, line_ + sizeof line_, line).ptr - line_);
    size_ = level_.size() + 1;
    if (tagOrTitle_.data() != nullptr) size_ += tagOrTitle_.size() + 3;
    if (file_.data() != nullptr) size_ += file_.size() + 7;
    if (function_.data() != nullptr) size_ += function_.size() + 7;
    if (lineLength_ != 0) size_ += lineLength_ + 7;
}

char* HeaderTail::writeTo(char* out) const {
    char* p = out;
    // Null data, not emptiness, leaves a part out: an empty tag still gives "[] ".
    if (tagOrTitle_.data() != nullptr) {
        *p++ = '[';
        p = put(p, tagOrTitle_);
        p = put(p, "] ");
    }
    p = put(p, level_);
    *p++ = ' ';
    if (file_.data() != nullptr) {
        p = put(p, "FILE: ");
        p = put(p, file_);
        *p++ = ' ';
    }
    if (function_.data() != nullptr) {
        p = put(p, "FUNC: ");
        p = put(p, function_);
        *p++ = ' ';
    }
    if (lineLength_ != 0) {
        p = put(p, "LINE: ");
        p = put(p, std::string_view(line_, lineLength_));
        *p++ = ' ';
    }
    return p;
}

char* writeHexBytes(char* out, std::span<const uint8_t> bytes) {
    // "XY " of every byte value as one 4-byte word (the fourth byte is
    // overwritten by the next one's text).
    static constexpr auto kTexts = [] {
        constexpr char kDigits[] = "0123456789ABCDEF";
        std::array<std::array<char, 4>, 256> texts{};
        for (size_t b = 0; b < 256; ++b) texts[b] = {kDigits[b >> 4], kDigits[b & 0x0F], ' ', ' '};
        return texts;
    }();
    constexpr size_t kRow = 32;
    char* p = out;
    const uint8_t* b = bytes.data();
    const uint8_t* const end = b + bytes.size();
    for (; end - b >= static_cast<ptrdiff_t>(kRow); b += kRow) {
        for (size_t i = 0; i < kRow; ++i, p += 3) std::memcpy(p, kTexts[b[i]].data(), 4);
        // The blank after the 32nd byte becomes the carriage return, and the line feed takes the
        // spilled fourth byte: 97 bytes a row, as hexSize counts.
        p[-1] = '\r';
        *p++ = '\n';
    }
    for (; b < end; ++b, p += 3) std::memcpy(p, kTexts[*b].data(), 4);
    return p;
}

char* StampWriter::writeBefore(char* end, uint32_t threadId, const timespec& now) {
    if (now.tv_sec != second_) {
        std::tm parts{};
        ::localtime_r(&now.tv_sec, &parts);
        const int n = std::snprintf(secondText_, sizeof secondText_, "%i-%02i-%02i %02i:%02i:%02i",
                                    parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                    parts.tm_min, parts.tm_sec);
        // snprintf returns the length it wanted, which may exceed what the buffer holds.
        secondLength_ = n > 0 ? std::min(static_cast<size_t>(n), sizeof secondText_ - 1) : 0;
        second_ = now.tv_sec;
    }
    // From here the stamp is built from its last character to its first; 7 ms gives ".007 ". At
    // most 5 + 39 + 1 + 8 + 2 = 55 bytes are used, which fits kStampRoom.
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
    // The lowest hex digit comes first because the text grows backward. Testing after the step
    // gives thread id 0 its one digit.
    do {
        *--p = "0123456789abcdef"[threadId & 0xF];
        threadId >>= 4;
    } while (threadId != 0);
    *--p = 'x';
    *--p = '0';
    return p;
}

}  // namespace journal
