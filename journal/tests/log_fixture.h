#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "journal.h"
#include "journal/src/log_file.h"
#include "platform/testing/runtime_directory_environment.h"
#include "platform/testing/temp_dir.h"

// The mapped mutexes of the test program's logs go with it.
inline auto* const g_runtimeDirectory =
    ::testing::AddGlobalTestEnvironment(new platform::testing::RuntimeDirectoryEnvironment);

using LockKind = journal::LogFile::Lock;

// Each test gets a fresh directory and a fresh logger table (LOG_Get drops
// whatever log an earlier test left open).
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.created());
        dir_ = scratch_.path();
        ASSERT_EQ(LOG_Get(&log_), 0);
        ASSERT_NE(log_, nullptr);
    }
    void TearDown() override {
        log_->close();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A log file, holding `content`, whose writers take that lock: one only
    // this user may write (the mapped mutex), or one others may write too
    // (the file's own lock).
    std::string logFor(const std::string& name, LockKind lock, const std::string& content = "") const {
        const std::string file = path(name);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        EXPECT_EQ(::fchmod(fd, lock == LockKind::Mapped ? 0644 : 0666), 0);
        ::close(fd);
        return file;
    }

public:
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Removes the thread id and time stamp that start every record header,
    // after checking their form.
    static std::string withoutStamp(const std::string& record) {
        static const std::regex stamp(R"(^0x[0-9a-f]+ \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )");
        std::smatch m;
        if (!std::regex_search(record, m, stamp)) return "<no stamp> " + record;
        return m.suffix().str();
    }

protected:
    platform::testing::TempDir scratch_{"journal-test"};
    std::filesystem::path dir_;
    const LOG_OPS* log_ = nullptr;
};

// The tests that hold for both locks.
class LockedLogTest : public LogTest, public ::testing::WithParamInterface<LockKind> {
protected:
    std::string logFile(const std::string& name, const std::string& content = "") const {
        return logFor(name, GetParam(), content);
    }
};

inline std::string lockName(const ::testing::TestParamInfo<LockKind>& info) {
    return info.param == LockKind::Mapped ? "MappedMutex" : "FileLock";
}

#define SW_FOR_BOTH_LOCKS(suite) \
    INSTANTIATE_TEST_SUITE_P(Locks, suite, ::testing::Values(LockKind::Mapped, LockKind::OpenFile), lockName)
