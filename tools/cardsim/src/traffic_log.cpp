#include "tools/cardsim/src/traffic_log.h"

#include <platform/clock.h>

namespace cardsim {

TrafficLog::TrafficLog() : file_(stdout) {}

TrafficLog::~TrafficLog() {
    if (ownsFile_) std::fclose(file_);
}

// The new file is opened before the old one is let go, so a failure leaves logging as it was.
bool TrafficLog::openFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) return false;
    std::lock_guard lock(mutex_);
    if (ownsFile_) std::fclose(file_);
    file_ = file;
    ownsFile_ = true;
    return true;
}

void TrafficLog::write(std::string_view line) {
    const platform::LocalTime now = platform::localTimeNow();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", now.year, now.month, now.day,
                  now.hour, now.minute, now.second, now.millisecond);
    std::string record(stamp);
    record.append(line);
    record += '\n';
    std::lock_guard lock(mutex_);
    if (full_) return;
    // With a limit of 100 and 80 bytes written, a 30-byte record is replaced whole by the closing
    // notice, and later lines are dropped.
    if (limit_ > 0 && written_ + record.size() > limit_) {
        record = std::string(stamp) + "log limit of " + std::to_string(limit_) + " bytes reached; logging stops\n";
        full_ = true;
    }
    std::fwrite(record.data(), 1, record.size(), file_);
    std::fflush(file_);
    written_ += record.size();
}

}  // namespace cardsim
