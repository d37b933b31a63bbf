#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "journal/src/log_record.h"
#include "platform/unique_fd.h"

namespace journal {

// One open log: the file, opened for appending, the threshold and the tag.
//
// The file itself carries the cross-process lock of the log (an
// open-file-description lock): whoever may write the log may lock it, no
// lock object exists that anybody else could create first or hold, and the
// kernel drops the lock of a writer that dies. The threads of this process
// share the one description, so an in-process mutex orders them first.
class LogFile {
public:
    // 0 and the open log in `out`, or the result code of the failure
    // (nothing stays open then).
    static int32_t open(int32_t threshold, const char* path, const char* tag, std::unique_ptr<LogFile>& out);
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool accepts(int32_t level) const { return level <= threshold_; }
    const char* tag() const { return tag_ ? tag_->c_str() : nullptr; }

    // Writes a record composed with startRecord and the append functions:
    // under the lock, stamps it (unless stampFor is empty: a raw dump),
    // starts it on a fresh line when the file does not end with one (a
    // writer died in the middle of a record, or the disk filled up), and
    // appends it with one write.
    void write(std::string& record, std::optional<uint32_t> stampFor);

private:
    LogFile() = default;
    // Holds the file lock for the write of one record.
    class RecordLock;

    bool tailIsTorn(off_t end);
    void reopenAfterFork();

    platform::UniqueFd file_;
    int openFlags_ = 0;
    bool readable_ = false;  // the torn-tail check reads the last byte
    int32_t threshold_ = 0;
    std::optional<std::string> tag_;

    std::mutex threads_;  // the rest belongs to the thread that holds it
    uint64_t forkGeneration_ = 0;
    off_t wholeEnd_ = -1;  // where the last record we wrote whole ends
    StampWriter stamp_;
};

// "Global\" followed by the path with every backslash turned into '-';
// nullopt when that would be longer than 259 characters.
std::optional<std::string> mutexNameForPath(std::string_view path);

// Creates the directory part of the path when it is missing (one level).
// 0 on success or when there is nothing to create, -1 on failure.
int32_t ensureLogDirectory(std::string_view path);

}  // namespace journal
