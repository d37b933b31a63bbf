/*
 * Finds the command code of the last request one thread dumped to the flasher's log. mark() stores
 * the log's length before the requests of interest; lastRequestCode() later reads from there,
 * passes each line to requestCodeOf() and keeps the last code it yields.
 */
#include "tools/flashcard/src/update_log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace flashcard {

namespace {
constexpr size_t kCodeOffset = 12 + 7;  // transport header, then byte 7 of the frame
}

void UpdateLog::mark() {
    std::ifstream file(path_, std::ios::binary | std::ios::ate);
    // A log that cannot be opened gives 0, so one created later is read from its start.
    mark_ = file ? static_cast<uint64_t>(file.tellg()) : 0;
}

std::optional<uint8_t> requestCodeOf(const std::string& line, uint32_t threadId) {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "0x%x ", threadId);
    // The space ending the prefix stops thread 0x2 from matching a line of thread 0x2a.
    if (!line.starts_with(prefix)) return std::nullopt;
    const std::string title = "[IN DATA: ] ";
    const size_t at = line.find(title);
    if (at == std::string::npos) return std::nullopt;
    // After the title comes the level text, then the bytes as "HH ".
    size_t bytes = line.find("] ", at + title.size());
    if (bytes == std::string::npos) return std::nullopt;
    bytes += 2;
    // Each dumped byte takes three characters, so byte 19 starts 57 characters into the dump.
    const size_t position = bytes + kCodeOffset * 3;
    if (position + 2 > line.size()) return std::nullopt;
    char* end = nullptr;
    const std::string digits = line.substr(position, 2);
    const unsigned long code = std::strtoul(digits.c_str(), &end, 16);
    if (end != digits.c_str() + 2) return std::nullopt;
    return static_cast<uint8_t>(code);
}

std::optional<uint8_t> UpdateLog::lastRequestCode(uint32_t threadId) const {
    std::ifstream file(path_, std::ios::binary);
    if (!file) return std::nullopt;
    file.seekg(static_cast<std::streamoff>(mark_));
    std::optional<uint8_t> last;
    for (std::string line; std::getline(file, line);)
        if (const auto code = requestCodeOf(line, threadId)) last = code;
    return last;
}

}  // namespace flashcard
