// A record is never glued onto a torn one, and no writer, reader or failure
// of another process keeps the log locked: real child processes that die in
// the middle of a record, hold the lock, hold a reader's lock or run out of
// room.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <vector>

#include "journal/tests/log_fixture.h"
#include "platform/testing/address_sanitizer.h"

namespace {

// Empty text counts as ended, since a first record needs no separator in front of it.
bool endsWithLineEnd(const std::string& text) { return text.empty() || text.back() == '\n'; }

// The last record of the file starts a line of its own and is whole.
void expectLastRecordOnAFreshLine(const std::string& text, const std::string& message) {
    // Fits only records printed at level 1 under the tag "T" without file, function or line.
    const std::string expected = "[T] [INFO] " + message + "\r\n";
    ASSERT_GE(text.size(), expected.size());
    ASSERT_EQ(text.substr(text.size() - expected.size()), expected);
    // The line that holds it is its stamp and itself, nothing more.
    const size_t from = text.size() - expected.size();
    // Looks for the line end in front of the stamp. The test for 0 is needed because from - 1
    // would wrap to the largest size_t and the search would begin at the very end of the text.
    const auto lineEnd = from == 0 ? std::string::npos : text.rfind('\n', from - 1);
    const size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    // A glued record shares its line with the torn one. Only the stamp at the start of that line
    // is removed, so the remainder begins with the torn text and cannot equal the expected record.
    EXPECT_EQ(LogTest::withoutStamp(text.substr(lineStart)), expected) << "glued onto what was there";
}

// Folds both ways of ending into one number, as a shell does: the exit code itself, or 128 plus
// the signal, so SIGKILL gives 137.
int waitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_P(LockedLogTest, ATornTailIsEndedBeforeTheNextRecord) {
    struct Case {
        const char* what;
        std::string before;  // what the file holds when the log is opened
        std::string between;  // what another writer appends after our first record
        std::string separator;  // expected between that and our second record
    };
    const Case cases[] = {
        {"half a record", "0x1f 2026-01-02 03:04:05.006 [X] [INFO] half a rec", "", "\r\n"},
        {"a whole record", "0x1f 2026-01-02 03:04:05.006 [X] [INFO] whole\r\n", "", ""},
        {"an empty file", "", "", ""},
        {"another writer's torn dump", "", "0x2 2026-01-02 03:04:05.006 [IN DATA: ] [INFO] 0A 0B 0", "\r\n"},
        {"another writer's whole record", "", "0x2 2026-01-02 03:04:05.006 [Y] [INFO] y\r\n", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // What is appended by a program that takes no lock at all is looked
        // for only by writers under the file's lock (they cannot tell it from
        // one of theirs). Under the mapped mutex every writer is one of ours
        // and says when it cut a record (AShortWriteLeavesTheNextRecordOnAFreshLine);
        // what was there before is looked at by every process once.
        if (!c.between.empty() && GetParam() == LockKind::Mapped) continue;
        const std::string file = logFile("torn" + std::to_string(n++) + ".log", c.before);
        ASSERT_EQ(log_->open(1, file.c_str(), "T"), 0);
        log_->print(1, nullptr, nullptr, 0, "first");
        std::ofstream(file, std::ios::binary | std::ios::app) << c.between;
        log_->print(1, nullptr, nullptr, 0, "second");
        log_->close();
        const std::string text = read(file);
        SCOPED_TRACE(c.what);
        expectLastRecordOnAFreshLine(text, "second");
        const auto second = text.rfind("0x");
        const std::string lead = text.substr(0, second);
        EXPECT_EQ(lead.substr(lead.size() - c.between.size() - c.separator.size()), c.between + c.separator);
        if (!c.before.empty()) {
            const bool torn = !endsWithLineEnd(c.before);
            EXPECT_EQ(text.substr(0, c.before.size() + 2), c.before + (torn ? "\r\n" : text.substr(c.before.size(), 2)));
        }
    }
}

TEST_P(LockedLogTest, AWriterKilledInTheMiddleOfARecordLeavesNoGluedRecord) {
    // Dumps of 1 MiB take many pages to write: a kill lands inside one.
    constexpr int32_t kBytes = 1 << 20;
    int torn = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const std::string file = logFile("killed" + std::to_string(attempt) + ".log");
        // Our log is open and written to before the writer starts, so that
        // our next record learns of the cut from the lock, not from opening.
        ASSERT_EQ(log_->open(1, file.c_str(), "T"), 0);
        log_->print(1, nullptr, nullptr, 0, "before the writer");
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            const LOG_OPS* own = nullptr;
            if (LOG_Get(&own) != 0 || own->open(1, file.c_str(), "K") != 0) ::_exit(2);
            std::vector<uint8_t> bytes(kBytes, 0x5A);
            for (;;) own->dump(1, nullptr, nullptr, 0, "BIG", bytes.data(), kBytes);
        }
        // Killed once the file is well into its first records.
        struct stat info {};
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const off_t target = static_cast<off_t>(kBytes) * 3 * (1 + attempt % 3) + attempt * 4099;
        while ((::stat(file.c_str(), &info) != 0 || info.st_size < target) &&
               std::chrono::steady_clock::now() < giveUp)
            ::usleep(200);
        ::kill(writer, SIGKILL);
        EXPECT_EQ(waitExit(writer), 128 + SIGKILL);
        if (!endsWithLineEnd(read(file))) ++torn;

        // The writer may have died holding the lock: it is ours all the same.
        auto print = std::async(std::launch::async, [&] { log_->print(1, nullptr, nullptr, 0, "after the kill"); });
        ASSERT_EQ(print.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the dead writer kept the lock";
        log_->close();
        expectLastRecordOnAFreshLine(read(file), "after the kill");
    }
    RecordProperty("torn_by_kill", torn);
    std::printf("%d of 6 kills tore a record\n", torn);
}

TEST_P(LockedLogTest, AShortWriteLeavesTheNextRecordOnAFreshLine) {
    const std::string file = logFile("short.log");
    const std::string longText(300, 'w');
    // Open and written to first: the cut is learnt of from the lock.
    ASSERT_EQ(log_->open(1, file.c_str(), "T"), 0);
    log_->print(1, nullptr, nullptr, 0, "ours before");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const LOG_OPS* own = nullptr;
        if (LOG_Get(&own) != 0 || own->open(1, file.c_str(), "T") != 0) ::_exit(2);
        own->print(1, nullptr, nullptr, 0, "whole");
        // The file may grow by 100 bytes more: the next record is cut there.
        ::signal(SIGXFSZ, SIG_IGN);
        struct stat info {};
        ::stat(file.c_str(), &info);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t old = limit.rlim_cur;
        limit.rlim_cur = static_cast<rlim_t>(info.st_size) + 100;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        own->print(1, nullptr, nullptr, 0, "%s", longText.c_str());
        limit.rlim_cur = old;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        own->print(1, nullptr, nullptr, 0, "same writer");
        // Cut once more, and left so for the other writer.
        ::stat(file.c_str(), &info);
        limit.rlim_cur = static_cast<rlim_t>(info.st_size) + 100;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        own->print(1, nullptr, nullptr, 0, "%s", longText.c_str());
        ::_exit(0);
    }
    ASSERT_EQ(waitExit(child), 0);
    std::string text = read(file);
    EXPECT_FALSE(endsWithLineEnd(text));
    text.resize(text.rfind("0x"));
    expectLastRecordOnAFreshLine(text, "same writer");
    EXPECT_EQ(text.find(longText), std::string::npos) << "the cut record cannot be whole";
    log_->print(1, nullptr, nullptr, 0, "other writer");
    expectLastRecordOnAFreshLine(read(file), "other writer");
}

// A process that holds a lock of the log until it is told to go or is
// killed: the file's own lock (for writing or reading), or the log's mapped
// mutex.
class LockHolder {
public:
    enum Kind { kFileLock, kReadLock, kMappedMutex };
    LockHolder(const std::string& file, Kind kind, bool asStranger) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (asStranger && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(10);
            const int fd = ::open(file.c_str(), kind == kReadLock ? O_RDONLY : O_RDWR);
            if (fd < 0) ::_exit(11);
            if (kind == kMappedMutex) {
                struct stat info {};
                platform::MappedMutex* mutex =
                    ::fstat(fd, &info) == 0 ? platform::MappedMutex::open(journal::recordMutexName(info)) : nullptr;
                if (mutex == nullptr || mutex->lock() != 0) ::_exit(12);
            } else {
                struct flock range {};
                range.l_type = static_cast<short>(kind == kReadLock ? F_RDLCK : F_WRLCK);
                range.l_whence = SEEK_SET;
                if (::fcntl(fd, F_OFD_SETLK, &range) != 0) ::_exit(13);
            }
            (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c;
        held_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { kill(); }
    bool held() const { return held_; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST_P(LockedLogTest, AnotherWritersLockIsWaitedForAndTakenOverWhenItsHolderDies) {
    const std::string file = logFile("held.log");
    ASSERT_EQ(log_->open(1, file.c_str(), "T"), 0);
    log_->print(1, nullptr, nullptr, 0, "before");
    LockHolder holder(file, GetParam() == LockKind::Mapped ? LockHolder::kMappedMutex : LockHolder::kFileLock, false);
    ASSERT_TRUE(holder.held());
    auto print = std::async(std::launch::async, [&] { log_->print(1, nullptr, nullptr, 0, "waited"); });
    EXPECT_EQ(print.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "a record was written while another writer held the log";
    EXPECT_EQ(read(file).find("waited"), std::string::npos);
    holder.kill();
    ASSERT_EQ(print.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    expectLastRecordOnAFreshLine(read(file), "waited");
}

TEST_P(LockedLogTest, AReaderOfTheLogCannotHoldItsWritersUp) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const std::string file = logFile("read.log");
    ASSERT_EQ(log_->open(1, file.c_str(), "T"), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);  // everybody may read it
    LockHolder reader(file, LockHolder::kReadLock, true);
    ASSERT_TRUE(reader.held());
    auto print = std::async(std::launch::async, [&] { log_->print(1, nullptr, nullptr, 0, "written anyway"); });
    ASSERT_EQ(print.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "a reader held the log up";
    expectLastRecordOnAFreshLine(read(file), "written anyway");
}

TEST_F(LogTest, ARecordThatCannotBeComposedIsDroppedAndTheLogStaysUsable) {
#ifdef SW_ADDRESS_SANITIZER
    // The sanitizer reserves far more address space than the limit below would allow.
    GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#endif
    const std::string file = path("nomemory.log");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const LOG_OPS* own = nullptr;
        if (LOG_Get(&own) != 0 || own->open(1, file.c_str(), "T") != 0) ::_exit(2);
        own->print(1, nullptr, nullptr, 0, "warm");  // the record buffer exists
        constexpr size_t kBytes = size_t{256} << 20;
        // Untouched anonymous pages read as zeros, so the 256 MiB source takes address space but
        // hardly any memory.
        void* bytes = ::mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (bytes == MAP_FAILED) ::_exit(3);
        // Room for far less than the 768 MiB of hex text.
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        std::ifstream status("/proc/self/status");
        std::string line;
        size_t virtualKb = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) virtualKb = std::stoul(line.substr(7));
        // VmSize is read after the mapping was made, so the source is already counted and 64 MiB
        // are left for everything else. Three characters for each of the 256 MiB would need 768
        // MiB.
        limit.rlim_cur = static_cast<rlim_t>(virtualKb * 1024 + (size_t{64} << 20));
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(4);
        try {
            own->dump(1, nullptr, nullptr, 0, "HUGE", static_cast<const uint8_t*>(bytes), static_cast<int32_t>(kBytes));
        } catch (...) {
            ::_exit(5);  // an exception left the library
        }
        own->print(1, nullptr, nullptr, 0, "still logging");
        ::_exit(0);
    }
    ASSERT_EQ(waitExit(child), 0);
    const std::string text = read(file);
    // Not even the header of the dump may reach the file.
    EXPECT_EQ(text.find("[HUGE]"), std::string::npos);
    expectLastRecordOnAFreshLine(text, "still logging");
    // Another process gets the log at once: nothing was left locked.
    ASSERT_EQ(log_->open(1, file.c_str(), "T"), 0);
    log_->print(1, nullptr, nullptr, 0, "next process");
    expectLastRecordOnAFreshLine(read(file), "next process");
}

SW_FOR_BOTH_LOCKS(LockedLogTest);

}  // namespace
