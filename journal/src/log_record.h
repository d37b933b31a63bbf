#pragma once
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

namespace journal {

// A record is composed in one buffer: room for its time stamp first, then
// the rest of the header and the message or bytes. Everything but the stamp
// is composed before the log's lock is taken; the stamp is written into the
// room under the lock, so that stamps follow the order of the file.
inline constexpr size_t kStampRoom = 64;

// Empties `out` down to the stamp's room, keeping its capacity.
void startRecord(std::string& out);

// "[%s] " (when the text is not null), the level text and a blank,
// "FILE: %s ", "FUNC: %s " (when not null), "LINE: %d " (when not 0).
void appendHeaderTail(std::string& out, const char* tagOrTitle, int32_t level, const char* file,
                      const char* function, int32_t line);

// "[INFO]", "[ERROR]", "[DEBUG]" for levels 1 to 3, empty for any other.
const char* levelText(int32_t level);

// Bytes as "%02X " each, every 32nd as "%02X\r\n"; no final line end.
void appendHexBytes(std::string& out, std::span<const uint8_t> bytes);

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
