#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/named_mutex.h"

namespace journal {

// One open log: the file opened for appending, the cross-process mutex of
// its path, the threshold and the tag.
class LogFile {
public:
    // 0 and the open log in `out`, or the result code of the failure
    // (nothing stays open then).
    static int32_t open(int32_t threshold, const char* path, const char* tag, std::unique_ptr<LogFile>& out);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool accepts(int32_t level) const { return level <= threshold_; }
    const char* tag() const { return tag_ ? tag_->c_str() : nullptr; }

    // Takes the mutex, lets `compose` append the whole record (so that its
    // time stamp is taken in file order), writes and flushes it, releases.
    template <typename Compose>
    void writeRecord(Compose compose) {
        std::string record;
        const bool locked = mutex_->lock() == 0;
        compose(record);
        writeAll(record);
        if (locked) mutex_->unlock();
    }

private:
    LogFile() = default;
    void writeAll(std::string_view bytes);

    std::FILE* file_ = nullptr;
    std::unique_ptr<platform::NamedMutex> mutex_;
    int32_t threshold_ = 0;
    std::optional<std::string> tag_;
};

// "Global\" followed by the path with every backslash turned into '-';
// nullopt when that would be longer than 259 characters.
std::optional<std::string> mutexNameForPath(std::string_view path);

// Creates the directory part of the path when it is missing (one level).
// 0 on success or when there is nothing to create, -1 on failure.
int32_t ensureLogDirectory(std::string_view path);

}  // namespace journal
