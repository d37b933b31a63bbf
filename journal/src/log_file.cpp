#include "journal/src/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_lock.h"
#include "platform/result_codes.h"
#include "journal/src/result_codes.h"

namespace journal {

namespace {
constexpr size_t kMaxMutexName = 259;
constexpr int kAppend = O_APPEND | O_CLOEXEC | O_NOCTTY;

// The mapped mutex's word that tells whether the file ends with a whole
// record (a mutex just made says it is not known).
constexpr size_t kTailWord = 0;
constexpr uint64_t kTailUnknown = 0;
constexpr uint64_t kTailWhole = 1;

// Writes all of `bytes` unless the file refuses; the count written.
size_t writeAll(int fd, const char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return done;
}
}  // namespace

std::string recordMutexName(const struct stat& info) {
    char name[64];
    std::snprintf(name, sizeof name, "log-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    return name;
}

std::optional<std::string> mutexNameForPath(std::string_view path) {
    std::string name = "Global\\";
    if (name.size() + path.size() > kMaxMutexName) return std::nullopt;
    for (const char c : path) name.push_back(c == '\\' ? '-' : c);
    return name;
}

int32_t ensureLogDirectory(std::string_view path) {
    auto cut = path.rfind('\\');
    if (cut == std::string_view::npos) cut = path.rfind('/');
    if (cut == std::string_view::npos) return 0;
    const std::string dir(path.substr(0, cut));
    if (dir.empty() || dir == "." || dir == "..") return 0;
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : -1;
    // Only the last level is created; a missing parent makes this fail.
    return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST ? 0 : -1;
}

int32_t LogFile::open(int32_t threshold, const char* path, const char* tag, std::unique_ptr<LogFile>& out) {
    if (path == nullptr) return platform::kInvalidParameter;
    // The lock is the file's own, but the length rule of the mutex name stays.
    if (!mutexNameForPath(path)) return platform::kFileNameTooLong;
    std::unique_ptr<LogFile> log(new (std::nothrow) LogFile);
    if (!log) return platform::kOutOfMemory;
    if (ensureLogDirectory(path) != 0) return kNoLogDirectory;
    // Read access only serves the torn-tail check: a log we may write but not
    // read is still written.
    log->openFlags_ = O_RDWR | kAppend;
    int fd = ::open(path, log->openFlags_ | O_CREAT, 0666);
    if (fd < 0 && errno == EACCES) {
        log->openFlags_ = O_WRONLY | kAppend;
        fd = ::open(path, log->openFlags_ | O_CREAT, 0666);
    }
    if (fd < 0) return errno != 0 ? errno : -1;
    log->file_.reset(fd);
    log->readable_ = (log->openFlags_ & O_ACCMODE) == O_RDWR;
    log->forkGeneration_ = platform::forkGeneration();
    // The mapped mutex serves only when every writer of the file can reach
    // it; when it cannot be had, the file's own lock still orders the writers.
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        platform::MappedMutex* mutex = platform::MappedMutex::open(recordMutexName(info));
        if (mutex != nullptr && mutex->onlyItsUsersMayWrite(fd)) log->mapped_.store(mutex, std::memory_order_relaxed);
    }
    log->threshold_ = threshold;
    if (tag != nullptr) log->tag_ = tag;
    out = std::move(log);
    return 0;
}

class LogFile::RecordLock {
public:
    explicit RecordLock(int fd) : fd_(fd) {
        // A reader of the log can hold a read lock but writes nothing: it is
        // not waited for (the record is still appended whole, only its order
        // against other writers' stamps is not assured then). Any other
        // failure to lock writes the record all the same.
        locked_ = platform::lockOpenFile(fd, platform::kWaitForever, platform::ReadLocks::GiveWay) == 0;
    }
    ~RecordLock() {
        if (locked_) platform::unlockOpenFile(fd_);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

private:
    int fd_;
    bool locked_ = false;
};

void LogFile::reopenAfterFork() {
    const uint64_t generation = platform::forkGeneration();
    if (generation == forkGeneration_) return;
    // The inherited descriptor shares its description, and so its lock, with
    // the parent: this process needs a description of its own.
    const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
    const int fresh = ::open(self.c_str(), openFlags_);
    if (fresh >= 0) {
        ::dup3(fresh, file_.get(), O_CLOEXEC);
        ::close(fresh);
    }
    forkGeneration_ = generation;
    wholeEnd_ = -1;
}

bool LogFile::tailIsTorn(off_t end, off_t wholeEnd) {
    if (end <= 0 || end == wholeEnd || !readable_) return false;
    char last = '\n';
    return ::pread(file_.get(), &last, 1, end - 1) == 1 && last != '\n';
}

char* LogFile::stamp(std::span<char> record, std::optional<uint32_t> stampFor) {
    char* start = record.data() + kStampRoom;
    if (!stampFor) return start;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return stamp_.writeBefore(start, *stampFor, now);
}

size_t LogFile::append(std::span<char> record, char* start, bool freshLine) {
    if (freshLine) {
        start -= 2;
        std::memcpy(start, "\r\n", 2);
    }
    const size_t size = static_cast<size_t>(record.data() + record.size() - start);
    return writeAll(file_.get(), start, size) == size ? size : 0;
}

bool LogFile::writeUnderMappedMutex(std::span<char> record, std::optional<uint32_t> stampFor) {
    platform::MappedMutex* mutex = mapped_.load(std::memory_order_relaxed);
    if (mutex == nullptr) return false;
    const int rc = mutex->lock();
    if (rc != 0 && rc != platform::kHolderDied) {
        // Beyond repair (a holder died and its heir gave it up): every writer
        // finds it so and falls back to the file's own lock.
        mapped_.store(nullptr, std::memory_order_relaxed);
        return false;
    }
    char* start = stamp(record, stampFor);
    // The file is known to end with a whole record when the last holder
    // wrote its record whole and did not die. This process looks at the
    // end itself once (the word may be about a file that had this inode
    // before), and again after a holder died or a write fell short.
    uint64_t& tail = mutex->word(kTailWord);
    const bool known = tailSeen_ && rc == 0 && tail == kTailWhole;
    const bool torn = !known && tailIsTorn(::lseek(file_.get(), 0, SEEK_END), -1);
    const uint64_t now = append(record, start, torn) != 0 ? kTailWhole : kTailUnknown;
    if (tail != now) tail = now;  // written only on change: the next holder's copy of the line stays valid
    tailSeen_ = true;
    mutex->unlock();
    return true;
}

void LogFile::writeUnderFileLock(std::span<char> record, std::optional<uint32_t> stampFor) {
    std::lock_guard threads(threads_);
    reopenAfterFork();
    const RecordLock lock(file_.get());
    char* start = stamp(record, stampFor);
    // Whoever may write the log takes this lock, and anybody may append
    // without it: the end of the file is looked at before every record.
    const off_t end = ::lseek(file_.get(), 0, SEEK_END);
    const size_t written = append(record, start, tailIsTorn(end, wholeEnd_));
    wholeEnd_ = written != 0 && end >= 0 ? end + static_cast<off_t>(written) : -1;
}

void LogFile::write(std::span<char> record, std::optional<uint32_t> stampFor) {
    if (!writeUnderMappedMutex(record, stampFor)) writeUnderFileLock(record, stampFor);
}

}  // namespace journal
