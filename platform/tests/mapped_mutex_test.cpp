/*
 * Exercises a mutex kept in a file that processes map into their memory: exclusion, a holder's
 * death, one mapping per name, refused files and the clearing of old ones. Other processes are
 * children started with spawn(); a child tells by its exit code which step failed, and the parent
 * makes the expectations. A Signal or a pipe holds one side back until the other is ready. Tests
 * take new names from uniqueName(), which keeps the words of one test out of the next.
 */
#include "platform/mapped_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/child_process.h"

using platform::MappedMutex;
using namespace platformtest;

namespace {

// The runtime directory of the test program is its own (named_mutex_test.cpp).
std::string uniqueName(const char* what) {
    // The process id keeps two test runs apart, the clock reading keeps apart the names made
    // within one run.
    return std::string("test-") + what + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// XDG_RUNTIME_DIR must be set by now: a std::string cannot be built from a null pointer.
std::string fileOf(const std::string& name) {
    return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/signworks/" + platform::mappedMutexFileName(name);
}

TEST(MappedMutex, AKilledHolderLeavesTheMutexToTheNextLocker) {
    const std::string name = uniqueName("killed");
    MappedMutex* mutex = MappedMutex::open(name);
    ASSERT_NE(mutex, nullptr);
    Signal held;
    const pid_t holder = spawn([&] {
        MappedMutex* theirs = MappedMutex::open(name);
        if (theirs == nullptr || theirs->lock() != 0) return 2;
        theirs->word(1) = 42;  // what the mutex guards, half done
        held.raise();
        ::pause();
        return 0;
    });
    held.await();
    struct Taken {
        int rc;
        uint64_t word;
        int unlocked;
    };
    // Locks and unlocks on one thread, since only the holder may give the mutex back; the results
    // travel home in Taken.
    auto waiter = std::async(std::launch::async, [&] {
        const int rc = mutex->lock();
        const uint64_t word = mutex->word(1);
        return Taken{rc, word, mutex->unlock()};
    });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "taken while another process held it";
    ::kill(holder, SIGKILL);
    EXPECT_EQ(exitCodeOf(holder), 128 + SIGKILL);
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the dead holder kept it";
    const Taken taken = waiter.get();
    // A lock that returns kHolderDied has been taken all the same, which is why its unlock
    // succeeds.
    EXPECT_EQ(taken.rc, platform::kHolderDied);
    EXPECT_EQ(taken.word, 42u) << "the memory is shared";
    EXPECT_EQ(taken.unlocked, 0);
    // Once given back it is an ordinary mutex again.
    ASSERT_EQ(mutex->lock(), 0);
    EXPECT_EQ(mutex->lock(), EDEADLK) << "not recursive";
    // The unlock runs on a thread of its own; its refusal must leave this thread's hold in place
    // for the unlock after it.
    EXPECT_EQ(std::async(std::launch::async, [&] { return mutex->unlock(); }).get(), EPERM) << "not the holder";
    EXPECT_EQ(mutex->unlock(), 0);
}

TEST(MappedMutex, OneMappingPerNameKeptForTheProcess) {
    const std::string name = uniqueName("shared");
    MappedMutex* first = MappedMutex::open(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MappedMutex::open(name), first);
    for (size_t i = 0; i < MappedMutex::kWords; ++i) EXPECT_EQ(first->word(i), 0u) << "a new mutex's words are zero";
    EXPECT_NE(MappedMutex::open(name + "-other"), first);
    struct stat info {};
    ASSERT_EQ(::lstat(fileOf(name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST(MappedMutex, ThreadsAndProcessesExcludeEachOther) {
    const std::string name = uniqueName("count");
    MappedMutex* mutex = MappedMutex::open(name);
    ASSERT_NE(mutex, nullptr);
    constexpr int kRounds = 20000;
    // Two threads here and two in a child, all adding to one word: a plain
    // read-modify-write, which loses counts unless the mutex excludes them.
    const auto add = [&] {
        for (int i = 0; i < kRounds; ++i) {
            if (mutex->lock() != 0) return;
            uint64_t& count = mutex->word(0);
            const uint64_t seen = count;
            // Giving up the processor between the read and the write widens the gap in which an
            // unguarded count would be lost. It happens in 313 of the 20000 rounds, at i = 0, 64,
            // 128 and so on.
            if (i % 64 == 0) std::this_thread::yield();
            count = seen + 1;
            mutex->unlock();
        }
    };
    const pid_t child = spawn([&] {
        std::thread a(add), b(add);
        a.join();
        b.join();
        return 0;
    });
    std::thread a(add), b(add);
    a.join();
    b.join();
    EXPECT_EQ(exitCodeOf(child), 0);
    ASSERT_EQ(mutex->lock(), 0);
    // Four threads of 20000 rounds give 80000; a thread whose lock fails returns early and leaves
    // the total short.
    EXPECT_EQ(mutex->word(0), 4u * kRounds);
    mutex->unlock();
}

TEST(MappedMutex, AFileThatIsNoWholeMutexIsRefused) {
    struct Case {
        const char* what;
        std::string content;  // empty: a link to a whole mutex's file
        int error;
    };
    const Case cases[] = {
        {"a short file", "MAPMTEX1", EINVAL},
        {"a page without the mark", std::string(4096, '\0'), EINVAL},
        {"a link", "", EACCES},
    };
    const std::string whole = uniqueName("whole");
    // The link needs a valid target, so that its refusal can only come from its being a link.
    ASSERT_NE(MappedMutex::open(whole), nullptr);
    for (const auto& c : cases) {
        const std::string name = uniqueName("bad");
        const std::string file = fileOf(name);
        if (c.content.empty()) {
            ASSERT_EQ(::symlink(fileOf(whole).c_str(), file.c_str()), 0);
        } else {
            // The temporary stream closes at the end of the statement, so the bytes are in the
            // file before open() looks at it.
            std::ofstream(file, std::ios::binary) << c.content;
        }
        int error = 0;
        EXPECT_EQ(MappedMutex::open(name, &error), nullptr) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(MappedMutex, MakingAFileClearsThoseOfEarlierBoots) {
    ASSERT_NE(MappedMutex::open(uniqueName("first")), nullptr);  // the directory exists
    const std::string directory = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/signworks/";
    const std::string thisBoot = platform::mappedMutexFileName("");  // "mapped-<boot>-"
    // Seven characters, then sixteen and a dash: 24 in all, the same form as the start of the file
    // name in `earlier`.
    ASSERT_EQ(thisBoot.size(), std::string("mapped-").size() + 17);
    const std::string earlier = directory + "mapped-0123456789abcdef-log-1-2";
    const std::string current = directory + thisBoot + "kept";
    const std::string other = directory + "mutex-kept";
    for (const auto& file : {earlier, current, other}) std::ofstream(file) << "x";
    // The name must be new: for one already open the kept mapping comes back and no file is made.
    ASSERT_NE(MappedMutex::open(uniqueName("made")), nullptr);
    EXPECT_NE(::access(earlier.c_str(), F_OK), 0) << "a file of an earlier boot stayed";
    EXPECT_EQ(::access(current.c_str(), F_OK), 0);
    EXPECT_EQ(::access(other.c_str(), F_OK), 0);
}

TEST(MappedMutex, ProcessesMakingItAtOnceAllGetTheSameOne) {
    const std::string name = uniqueName("race");
    constexpr int kProcesses = 8;
    constexpr int kRounds = 2000;
    // Nothing is ever written to this pipe. A read on it ends only when the last write end is
    // closed, so each child closes its own copy first, and the parent's close after the loop lets
    // them all go.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(spawn([&] {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);  // end of file: all start together
            MappedMutex* mutex = MappedMutex::open(name);
            if (mutex == nullptr) return 2;
            for (int i = 0; i < kRounds; ++i) {
                if (mutex->lock() != 0) return 3;
                ++mutex->word(0);
                mutex->unlock();
            }
            return 0;
        }));
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) EXPECT_EQ(exitCodeOf(child), 0);
    MappedMutex* mutex = MappedMutex::open(name);
    ASSERT_NE(mutex, nullptr);
    ASSERT_EQ(mutex->lock(), 0);
    // 8 processes of 2000 rounds make 16000. Had two of them ended up with separate files, the
    // counts would be split between them.
    EXPECT_EQ(mutex->word(0), uint64_t{kProcesses} * kRounds) << "not all of them counted on one mutex";
    mutex->unlock();
}

}  // namespace
