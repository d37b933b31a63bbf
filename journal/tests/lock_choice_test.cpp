// Which lock orders a log's writers: the mapped mutex only when every user
// who may write the log can reach it, else the file's own lock.
#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "journal/tests/log_fixture.h"
#include "platform/testing/scoped_environment.h"

namespace {

using platform::testing::ScopedEnvironment;

TEST_F(LogTest, TheMappedMutexServesOnlyWhenEveryWriterOfTheLogCanReachIt) {
    const bool root = ::geteuid() == 0;
    const auto open = dir_ / "open";
    std::filesystem::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const auto shared = dir_ / "group";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0770), 0);
    struct Case {
        const char* what;
        mode_t mode;
        const char* lockDirectory;  // $SIGNWORKS_LOCK_DIR, null: unset
        gid_t group;                // of the log, when root can give it
        uid_t owner;                // of the log, when root can give it
        LockKind expected;
    };
    const gid_t ours = ::getegid();
    const uid_t us = ::geteuid();
    const Case cases[] = {
        {"only we may write it", 0644, nullptr, ours, us, LockKind::Mapped},
        {"nobody else may even read it", 0600, nullptr, ours, us, LockKind::Mapped},
        {"its group may write it", 0664, nullptr, ours, us, LockKind::OpenFile},
        {"everybody may write it", 0666, nullptr, ours, us, LockKind::OpenFile},
        {"the lock directory is refused", 0644, open.c_str(), ours, us, LockKind::OpenFile},
        {"a group's lock directory, the log the group's", 0664, shared.c_str(), ours, us, LockKind::Mapped},
        {"a group's lock directory, everybody may write it", 0666, shared.c_str(), ours, us, LockKind::OpenFile},
        {"a group's lock directory, the log another group's", 0664, shared.c_str(), 65534, us, LockKind::OpenFile},
        {"another user's log", 0644, nullptr, ours, 65534, LockKind::OpenFile},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.group != ours || c.owner != us) && !root) continue;  // only root can give files away
        const ScopedEnvironment lockDirectory("SIGNWORKS_LOCK_DIR", c.lockDirectory);
        const std::string file = path("choice" + std::to_string(n++) + ".log");
        std::ofstream(file) << "";
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        std::unique_ptr<journal::LogFile> log;
        ASSERT_EQ(journal::LogFile::open(1, file.c_str(), "T", log), 0);
        EXPECT_EQ(log->lock(), c.expected);
    }
}

// A holder dies and the next locker gives the mutex back without making it
// consistent (no journal writer does that; another program of the same user
// could): the mutex is beyond repair for good, and the log's writers go on
// under the file's own lock.
TEST_F(LogTest, AMappedMutexBeyondRepairHandsTheLogToTheFileLock) {
    const std::string file = logFor("repair.log", LockKind::Mapped);
    std::unique_ptr<journal::LogFile> log;
    ASSERT_EQ(journal::LogFile::open(1, file.c_str(), "T", log), 0);
    ASSERT_EQ(log->lock(), LockKind::Mapped);
    const auto write = [&](const char* text) {
        std::string record(journal::kStampRoom, ' ');
        record.append(text).append("\r\n");
        log->write(record, 7u);
    };
    write("mapped");

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    const std::string name = journal::recordMutexName(info);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        platform::MappedMutex* mutex = platform::MappedMutex::open(name);
        if (mutex == nullptr || mutex->lock() != 0) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    // The page as that other program would map it: the mutex at offset 64.
    const std::string page = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/signworks/" +
                             platform::mappedMutexFileName(name);
    const int fd = ::open(page.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* mapped = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* raw = reinterpret_cast<pthread_mutex_t*>(static_cast<char*>(mapped) + 64);
    // Once the holder holds it, it is killed; the raw locker inherits it.
    while (::pthread_mutex_trylock(raw) != EBUSY) {
        ::pthread_mutex_unlock(raw);
        ::usleep(1000);
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_EQ(::pthread_mutex_lock(raw), EOWNERDEAD);
    ASSERT_EQ(::pthread_mutex_unlock(raw), 0);
    ASSERT_EQ(::pthread_mutex_lock(raw), ENOTRECOVERABLE);

    write("under the file lock");
    EXPECT_EQ(log->lock(), LockKind::OpenFile);
    write("still under the file lock");
    const std::string text = read(file);
    EXPECT_NE(text.find("mapped\r\n0x7 "), std::string::npos) << text;
    EXPECT_NE(text.find("under the file lock\r\n0x7 "), std::string::npos) << text;
    EXPECT_NE(text.find("still under the file lock\r\n"), std::string::npos) << text;
    ::munmap(mapped, 4096);
}

}  // namespace
