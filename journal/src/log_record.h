#pragma once
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace journal {

// A record is composed in one buffer: room for its time stamp first, then
// the rest of the header and the message or bytes. Everything but the stamp
// is composed before the log's lock is taken; the stamp is written into the
// room under the lock, so that stamps follow the order of the file.
inline constexpr size_t kStampRoom = 64;

// The buffer of one record, in storage the caller keeps (the thread's own):
// its size only grows, so that once it has grown to the usual record a
// record costs neither an allocation nor clearing. The text is written
// straight into it, front to back, after the stamp's room.
class RecordArea {
public:
    // Room for a record of at most `bound` bytes after the stamp's room
    // (throws std::bad_alloc when there is no memory for it).
    RecordArea(std::string& storage, size_t bound);
    // Where the text after the stamp's room begins.
    char* body() { return storage_.data() + kStampRoom; }
    // The record from the stamp's room to `end`, for LogFile::write.
    std::span<char> record(char* end) { return {storage_.data(), end}; }

private:
    std::string& storage_;
};

// A text of the header that may be absent (a null pointer): data() is
// null then, unlike the empty text "".
inline std::string_view optionalText(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

// "[INFO]", "[ERROR]", "[DEBUG]" for levels 1 to 3, empty for any other.
std::string_view levelText(int32_t level);

// The header after the stamp: "[%s] " (when the text is present), the level
// text and a blank, "FILE: %s ", "FUNC: %s " (when present), "LINE: %d "
// (when not 0). Measured first, then written where the caller has room.
class HeaderTail {
public:
    HeaderTail(std::string_view tagOrTitle, int32_t level, std::string_view file, std::string_view function,
               int32_t line);
    size_t size() const { return size_; }
    // Writes the size() bytes at `out`; returns their end.
    char* writeTo(char* out) const;

private:
    std::string_view tagOrTitle_, level_, file_, function_;
    char line_[12];
    size_t lineLength_ = 0;  // 0: no line
    size_t size_;
};

// Bytes as "%02X " each, every 32nd as "%02X\r\n"; no final line end.
inline size_t hexSize(size_t count) { return count * 3 + count / 32; }
// Writes the hexSize(bytes.size()) bytes at `out` and returns their end; it
// may write one byte more past that end (so that each byte takes one store),
// which the caller's room must hold and the caller overwrites.
char* writeHexBytes(char* out, std::span<const uint8_t> bytes);

// Writes "0x<thread id> YYYY-MM-DD hh:mm:ss.mmm " in local time. The text of
// the second is kept until the second changes: converting to local time
// costs more than the rest of the record.
class StampWriter {
public:
    // Writes the stamp so that it ends at `end`; returns where it begins
    // (at most kStampRoom - 2 bytes before `end`).
    char* writeBefore(char* end, uint32_t threadId, const timespec& now);

private:
    time_t second_ = -1;
    char secondText_[40] = {};
    size_t secondLength_ = 0;
};

}  // namespace journal
