// Which lock orders a log's writers: the mapped mutex only when every user
// who may write the log can reach it, else the file's own lock.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
