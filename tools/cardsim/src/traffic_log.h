#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace cardsim {

// The simulator's log: one line per event, each prefixed with the local
// date and time (with milliseconds), written and flushed whole so that lines
// of concurrent clients never interleave and a reader sees them at once.
class TrafficLog {
public:
    // Logs to standard output.
    TrafficLog();
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    // Appends to the file at path instead; false (and errno set) when it
    // cannot be opened.
    bool openFile(const std::string& path);

    // At most this many bytes are written (0: no limit); the last line
    // then says that the log stops.
    void setLimit(size_t bytes) { limit_ = bytes; }

    void write(std::string_view line);

private:
    std::mutex mutex_;
    std::FILE* file_;
    bool ownsFile_ = false;
    size_t limit_ = 0;
    size_t written_ = 0;
    bool full_ = false;
};

}  // namespace cardsim
