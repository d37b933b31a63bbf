// Many writers on one log file, in threads and in real processes: every
// record must arrive whole, none interleaved, none lost.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "journal/tests/log_fixture.h"
#include "platform/testing/scoped_environment.h"

namespace {

constexpr int kRecordsPerWriter = 1500;

// Message lengths vary up to well past the stdio buffer, so that one record
// takes several writes of the file.
std::string payloadFor(int writer, int index) {
    // Lengths run from 0 to 2999, and both length and letter follow from writer and index alone,
    // so the checker can rebuild them: writer 1, index 10 gives 1327 times 'l'.
    const size_t length = static_cast<size_t>((index * 131 + writer * 17) % 3000);
    return std::string(length, static_cast<char>('a' + (writer + index) % 26));
}

void writeRecords(const LOG_OPS* log, int writer) {
    for (int i = 0; i < kRecordsPerWriter; ++i) {
        // Every tenth record is a dump. Its index ends in 9, so it has 9, 19 and so on up to 69
        // bytes, which covers dumps of one, two and three lines.
        if (i % 10 == 9) {
            std::vector<uint8_t> bytes(static_cast<size_t>(i % 70));
            for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<uint8_t>(writer * 16 + b);
            const std::string title = "W" + std::to_string(writer) + "#" + std::to_string(i);
            log->dump(1, nullptr, nullptr, 0, title.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
        } else {
            log->print(1, nullptr, nullptr, 0, "W%d#%d %s", writer, i, payloadFor(writer, i).c_str());
        }
    }
}

// Splits the file into records and checks each against what its writer
// wrote, and that the file is in the order of the time stamps.
void checkRecords(const std::string& text, int writers) {
    static const std::regex printRecord(R"(^0x[0-9a-f]+ (\S+ \S+) \[LOAD\] \[INFO\] W(\d+)#(\d+) ([a-z]*)$)");
    static const std::regex dumpRecord(R"(^0x[0-9a-f]+ (\S+ \S+) \[W(\d+)#(\d+)\] \[INFO\] (.*)$)");
    std::map<int, int> next;  // writer -> next expected index
    std::string lastStamp;    // "YYYY-MM-DD hh:mm:ss.mmm" orders as text
    std::istringstream in(text);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << "record without its line end";
        line.pop_back();
        int writer, index;
        std::string stamp;
        if (std::regex_match(line, m, printRecord)) {
            stamp = m[1].str();
            writer = std::stoi(m[2]);
            index = std::stoi(m[3]);
            ASSERT_EQ(m[4].str(), payloadFor(writer, index)) << "torn record of writer " << writer;
        } else if (std::regex_match(line, m, dumpRecord)) {
            stamp = m[1].str();
            writer = std::stoi(m[2]);
            index = std::stoi(m[3]);
            const size_t count = static_cast<size_t>(index % 70);
            std::string body = m[4].str() + "\r";  // the line end taken off above
            // Continuation lines of the dump (32 bytes each) follow directly,
            // and after a full last line the record's own line end.
            size_t extra = count > 0 ? (count - 1) / 32 : 0;
            if (count > 0 && count % 32 == 0) ++extra;
            for (; extra > 0; --extra) {
                ASSERT_TRUE(std::getline(in, line)) << "dump cut short";
                body += line;
            }
            std::string expected;
            char piece[4];
            for (size_t b = 0; b < count; ++b) {
                std::snprintf(piece, sizeof piece, "%02X", static_cast<unsigned>(writer * 16 + b) & 0xFF);
                expected += piece;
                expected += ((b + 1) % 32 == 0) ? "\r" : " ";
            }
            expected += "\r";
            const std::string& hex = body;
            ASSERT_EQ(hex, expected) << "torn dump of writer " << writer;
        } else {
            FAIL() << "not a whole record: " << line.substr(0, 120);
        }
        ASSERT_GE(stamp, lastStamp) << "out of time order";
        lastStamp = stamp;
        ASSERT_EQ(index, next[writer]) << "lost or reordered record of writer " << writer;
        next[writer] = index + 1;
    }
    ASSERT_EQ(static_cast<int>(next.size()), writers);
    for (const auto& [writer, count] : next) EXPECT_EQ(count, kRecordsPerWriter) << "writer " << writer;
}

// Runs writeRecords in `count` child processes, each opening the log itself
// (after `become`, which may make it another user), and waits for them all.
void writeFromProcesses(const std::string& file, int count, const std::function<bool(int)>& become = {}) {
    std::vector<pid_t> children;
    for (int p = 0; p < count; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (become && !become(p)) ::_exit(3);
            const LOG_OPS* own = nullptr;
            if (LOG_Get(&own) != 0 || own->open(1, file.c_str(), "LOAD") != 0) ::_exit(2);
            writeRecords(own, p);
            own->close();
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer exit status " << status;
    }
}

TEST_P(LockedLogTest, ProcessesAppendingToOneFileNeverInterleave) {
    const std::string file = logFile("shared.log");
    constexpr int kProcesses = 4;
    writeFromProcesses(file, kProcesses);
    checkRecords(read(file), kProcesses);
}

// Two users write one log, ordered by one mapped mutex in their group's lock
// directory: the log belongs to a member of the group and only the group may
// write it besides.
TEST_F(LogTest, WritersOfTwoUsersShareTheirGroupsMappedMutex) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    constexpr uid_t kStranger = 65534;
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const auto shared = dir_ / "group-locks";
    ASSERT_EQ(::mkdir(shared.c_str(), 0770), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0770), 0);
    ASSERT_EQ(::chown(shared.c_str(), 0, kStranger), 0);
    const platform::testing::ScopedEnvironment lockDirectory("SIGNWORKS_LOCK_DIR", shared.c_str());
    const std::string file = path("two-users.log");
    std::ofstream(file) << "";
    ASSERT_EQ(::chown(file.c_str(), kStranger, kStranger), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    // Each writer maps the mutex itself (this process never did, so none
    // inherits a mapping) and must find it the one to use.
    writeFromProcesses(file, 2, [&](int writer) {
        if (writer == 1 && (::setgroups(0, nullptr) != 0 || ::setgid(kStranger) != 0 || ::setuid(kStranger) != 0))
            return false;
        std::unique_ptr<journal::LogFile> probe;
        return journal::LogFile::open(1, file.c_str(), "LOAD", probe) == 0 && probe->lock() == LockKind::Mapped;
    });
    checkRecords(read(file), 2);
    // The group's one mutex file, made by whichever came first.
    size_t mutexFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shared)) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0660u);
        EXPECT_EQ(info.st_gid, kStranger);
        ++mutexFiles;
    }
    EXPECT_EQ(mutexFiles, 1u);
}

TEST_P(LockedLogTest, ThreadsOfOneProcessNeverInterleave) {
    const std::string file = logFile("threads.log");
    ASSERT_EQ(log_->open(1, file.c_str(), "LOAD"), 0);
    std::thread a(writeRecords, log_, 0), b(writeRecords, log_, 1);
    a.join();
    b.join();
    log_->close();
    checkRecords(read(file), 2);
}

SW_FOR_BOTH_LOCKS(LockedLogTest);

}  // namespace
