#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "journal/src/log_record.h"
#include "platform/mapped_mutex.h"
#include "platform/unique_fd.h"

namespace journal {

// One open log: the file, opened for appending, the threshold and the tag.
//
// Its writers, in every process, are ordered by one lock per log file (not
// per path: every name of the file reaches the same lock):
// - a mapped mutex (platform::MappedMutex) named after the file's device
//   and inode, when nobody but the users of the lock directory may write
//   the log: it costs no system call while nobody else holds it, and it
//   also orders the threads of this process;
// - else the file's own open-file-description lock, which whoever may write
//   the log may take (writers of other users, outside our lock directory),
//   with an in-process mutex ordering this process's threads first. It is
//   also what remains when the mapped mutex cannot be had.
class LogFile {
public:
    enum class Lock { Mapped, OpenFile };

    // 0 and the open log in `out`, or the result code of the failure
    // (nothing stays open then).
    static int32_t open(int32_t threshold, const char* path, const char* tag, std::unique_ptr<LogFile>& out);
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool accepts(int32_t level) const { return level <= threshold_; }
    // Absent (null data) when the log was opened without a tag.
    std::string_view tag() const { return tag_ ? std::string_view(*tag_) : std::string_view(); }
    Lock lock() const { return mapped_.load(std::memory_order_relaxed) != nullptr ? Lock::Mapped : Lock::OpenFile; }

    // Writes a record composed in a RecordArea (kStampRoom bytes of room,
    // then the text after the stamp): under the lock, stamps it (unless stampFor is empty: a raw dump),
    // starts it on a fresh line when the file does not end with one (a
    // writer died in the middle of a record, or the disk filled up), and
    // appends it with one write.
    void write(std::span<char> record, std::optional<uint32_t> stampFor);

private:
    LogFile() = default;
    // Holds the file lock for the write of one record.
    class RecordLock;

    bool writeUnderMappedMutex(std::span<char> record, std::optional<uint32_t> stampFor);
    void writeUnderFileLock(std::span<char> record, std::optional<uint32_t> stampFor);
    // Under either lock: writes the time stamp into the record's room
    // (unless stampFor is empty); returns where the record now starts.
    char* stamp(std::span<char> record, std::optional<uint32_t> stampFor);
    // Under either lock: appends the record from `start`, after a line end
    // when `freshLine`; the bytes written when all were, else 0.
    size_t append(std::span<char> record, char* start, bool freshLine);
    bool tailIsTorn(off_t end, off_t wholeEnd);
    void reopenAfterFork();

    platform::UniqueFd file_;
    int openFlags_ = 0;
    bool readable_ = false;  // the torn-tail check reads the last byte
    int32_t threshold_ = 0;
    std::optional<std::string> tag_;
    // Null when the file's own lock orders the writers.
    std::atomic<platform::MappedMutex*> mapped_{nullptr};

    // Under the mapped mutex: whether this process has looked at the end of
    // the file once.
    bool tailSeen_ = false;

    std::mutex threads_;  // under the file lock, the rest belongs to the thread that holds it
    uint64_t forkGeneration_ = 0;
    off_t wholeEnd_ = -1;  // where the last record we wrote whole ends
    StampWriter stamp_;    // under either lock
};

// Name of the mapped mutex of the log file described by `info`.
std::string recordMutexName(const struct stat& info);

// "Global\" followed by the path with every backslash turned into '-';
// nullopt when that would be longer than 259 characters.
std::optional<std::string> mutexNameForPath(std::string_view path);

// Creates the directory part of the path when it is missing (one level).
// 0 on success or when there is nothing to create, -1 on failure.
int32_t ensureLogDirectory(std::string_view path);

}  // namespace journal
