// Who may create, open and hold a named mutex: only the users its directory
// lets in. Another user is played by a child process that becomes `nobody`.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "platform/tests/child_process.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"
#include "platform/mapped_mutex.h"
#include "platform/named_mutex.h"

using platform::NamedMutex;
using namespace platformtest;
using platform::testing::ScopedEnvironment;

namespace {

class NamedMutexAccess : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
        directory_.emplace("named-mutex-access");
        ASSERT_TRUE(directory_->created());
        root_ = directory_->path();
        // Other users may pass through to the directories made below.
        ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
        runtime_ = root_ / "runtime";
        std::filesystem::create_directory(runtime_);
        ASSERT_EQ(::chmod(runtime_.c_str(), 0700), 0);
        xdg_.emplace("XDG_RUNTIME_DIR", runtime_.c_str());
        shared_.emplace("SIGNWORKS_LOCK_DIR", nullptr);
        name_ = "Global\\access-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        shared_.reset();
        xdg_.reset();
        directory_.reset();
    }

    std::optional<platform::testing::TempDir> directory_;
    std::filesystem::path root_, runtime_;
    std::optional<ScopedEnvironment> xdg_, shared_;
    std::string name_;
};

TEST_F(NamedMutexAccess, LockDirectoryAndFileAreTheUsersAlone) {
    auto mutex = NamedMutex::open(name_);
    ASSERT_TRUE(mutex);
    const auto dir = runtime_ / "signworks";
    const auto file = dir / platform::namedMutexFileName(name_);
    struct stat info {};
    ASSERT_EQ(::lstat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(NamedMutexAccess, AnotherUserCanNeitherHoldNorBlockIt) {
    auto mutex = NamedMutex::open(name_);
    ASSERT_TRUE(mutex);
    const std::string ourFile = (runtime_ / "signworks" / platform::namedMutexFileName(name_)).string();
    Signal held, release;
    const pid_t stranger = spawn([&] {
        if (!becomeStranger()) return 10;
        // The same name is another mutex for another user...
        auto theirs = NamedMutex::open(name_);
        if (!theirs || theirs->lock(0) != 0) return 12;
        held.raise();
        release.await();
        // ...and our lock file is out of its reach.
        return ::open(ourFile.c_str(), O_RDONLY) < 0 && errno == EACCES ? 0 : 11;
    });
    held.await();
    EXPECT_EQ(mutex->lock(100), 0) << "another user's hold must not reach us";
    EXPECT_EQ(mutex->unlock(), 0);
    release.raise();
    EXPECT_EQ(exitCodeOf(stranger), 0);
}

TEST_F(NamedMutexAccess, ADirectoryAnotherUserMadeFirstIsRefused) {
    // Without a runtime directory the lock directory is made in the shared
    // temporary directory, where another user may try to take its name.
    if (std::filesystem::exists("/run/user/" + std::to_string(::geteuid())))
        GTEST_SKIP() << "this user has a runtime directory";
    const auto temporary = root_ / "tmp";
    std::filesystem::create_directory(temporary);
    ASSERT_EQ(::chmod(temporary.c_str(), 01777), 0);
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnvironment tmpdir("TMPDIR", temporary.c_str());
    const std::string ours = (temporary / ("signworks-" + std::to_string(::geteuid()))).string();

    struct Case {
        const char* what;
        int (*plant)(const std::string& path);
    };
    const Case cases[] = {
        {"their directory", [](const std::string& path) { return ::mkdir(path.c_str(), 0777); }},
        {"a link to a directory of theirs", [](const std::string& path) {
             const std::string target = path + ".target";
             return ::mkdir(target.c_str(), 0777) == 0 ? ::symlink(target.c_str(), path.c_str()) : -1;
         }},
    };
    for (const auto& c : cases) {
        const pid_t stranger = spawn([&] { return becomeStranger() && c.plant(ours) == 0 ? 0 : 10; });
        ASSERT_EQ(exitCodeOf(stranger), 0) << c.what;
        int error = 0;
        EXPECT_EQ(NamedMutex::open(name_, &error), nullptr) << c.what;
        EXPECT_EQ(error, EACCES) << c.what;
        std::filesystem::remove_all(ours);
        std::filesystem::remove_all(ours + ".target");
    }
    // Once the name is free again, the directory is made as our own.
    EXPECT_NE(NamedMutex::open(name_), nullptr);
}

TEST_F(NamedMutexAccess, AGroupSharesAMutexInTheDirectoryItIsGiven) {
    const auto shared = root_ / "shared";
    ScopedEnvironment sharedDir("SIGNWORKS_LOCK_DIR", shared.c_str());
    auto mutex = NamedMutex::open(name_);
    ASSERT_TRUE(mutex);
    struct stat info {};
    ASSERT_EQ(::stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0770u) << "made for the group alone";
    // The group of the directory is the stranger's: it may share the mutex.
    ASSERT_EQ(::chown(shared.c_str(), 0, kStranger), 0);
    mutex.reset();
    mutex = NamedMutex::open(name_);
    ASSERT_TRUE(mutex);
    Signal held, release;
    const pid_t member = spawn([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kStranger) != 0 || ::setuid(kStranger) != 0) return 10;
        auto theirs = NamedMutex::open(name_);
        if (!theirs || theirs->lock(0) != 0) return 11;
        held.raise();
        release.await();
        return 0;
    });
    held.await();
    EXPECT_EQ(mutex->lock(100), platform::kWaitTimeout) << "a member of the group holds it";
    release.raise();
    EXPECT_EQ(exitCodeOf(member), 0);
    EXPECT_EQ(mutex->lock(1000), 0);
    EXPECT_EQ(mutex->unlock(), 0);

    // A directory everybody may enter is not a safe place for locks.
    mutex.reset();
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    int error = 0;
    EXPECT_EQ(NamedMutex::open(name_ + "-open", &error), nullptr);
    EXPECT_EQ(error, EACCES);
}

// The mapped mutex lives in the same directory: memory nobody but its users
// can map, so nobody else can hold it, rewrite it or cut its file short.
TEST_F(NamedMutexAccess, AnotherUserCanNeitherOpenNorHoldNorBlockTheMappedMutex) {
    platform::MappedMutex* mutex = platform::MappedMutex::open(name_);
    ASSERT_NE(mutex, nullptr);
    const std::string ourFile = (runtime_ / "signworks" / platform::mappedMutexFileName(name_)).string();
    struct stat info {};
    ASSERT_EQ(::stat(ourFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Signal held, release;
    const pid_t stranger = spawn([&] {
        if (!becomeStranger()) return 10;
        // Not even by its name: the directory does not let it in.
        if (::open(ourFile.c_str(), O_RDWR) >= 0 || errno != EACCES) return 11;
        if (::truncate(ourFile.c_str(), 0) == 0 || errno != EACCES) return 12;
        // The same name is another mutex for another user.
        platform::MappedMutex* theirs = platform::MappedMutex::open(name_);
        if (theirs == nullptr || theirs->lock() != 0) return 13;
        held.raise();
        release.await();
        return 0;
    });
    held.await();
    auto ours = std::async(std::launch::async, [&] { return mutex->lock() == 0 && mutex->unlock() == 0; });
    ASSERT_EQ(ours.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "another user's hold reached us";
    EXPECT_TRUE(ours.get());
    release.raise();
    EXPECT_EQ(exitCodeOf(stranger), 0);
}

TEST_F(NamedMutexAccess, AGroupSharesAMappedMutexInTheDirectoryItIsGiven) {
    const auto shared = root_ / "shared";
    ScopedEnvironment sharedDir("SIGNWORKS_LOCK_DIR", shared.c_str());
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0770), 0);
    ASSERT_EQ(::chown(shared.c_str(), 0, kStranger), 0);
    // A member makes it and holds it; we map the member's file.
    Signal held, release;
    const pid_t member = spawn([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kStranger) != 0 || ::setuid(kStranger) != 0) return 10;
        platform::MappedMutex* theirs = platform::MappedMutex::open(name_);
        if (theirs == nullptr || theirs->lock() != 0) return 11;
        held.raise();
        release.await();
        return theirs->unlock() == 0 ? 0 : 12;
    });
    held.await();
    struct stat info {};
    ASSERT_EQ(::stat((shared / platform::mappedMutexFileName(name_)).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kStranger);
    EXPECT_EQ(info.st_mode & 0777, 0660u);
    EXPECT_EQ(info.st_gid, kStranger) << "the group's members must be able to map it";
    platform::MappedMutex* mutex = platform::MappedMutex::open(name_);
    ASSERT_NE(mutex, nullptr);
    auto ours = std::async(std::launch::async, [&] { return mutex->lock() == 0 && mutex->unlock() == 0; });
    EXPECT_EQ(ours.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "a member of the group holds it";
    release.raise();
    EXPECT_EQ(exitCodeOf(member), 0);
    ASSERT_EQ(ours.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(ours.get());
}

}  // namespace
