// The connection mutex between real processes: a second process runs
// wirelink_lock_holder, which holds the lock of the same peer address.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/program_dir.h"
#include "wirelink/tests/scripted_peer.h"
#include "wirelink/tests/test_support.h"

using namespace wltest;

namespace {

// A listening socket: connections complete in its backlog.
class Listener {
public:
    // The checks here are non-fatal because fatal ones cannot be used in a constructor. Port 0
    // lets the system choose, and getsockname reads the choice back.
    explicit Listener(const std::string& address) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopbackAddress(address, 0);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        socklen_t size = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd_); }
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// The holder process with a line protocol over two pipes.
class Holder {
public:
    Holder(const std::string& address, uint16_t port) {
        int toChild[2];
        int fromChild[2];
        // Close-on-exec removes the original pipe ends from the started program, while the copies
        // made by dup2 stay. Otherwise the holder would keep the write end of its own input and
        // never see that input end.
        EXPECT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
        const std::string program = platform::programDirectory() + "wirelink_lock_holder";
        const std::string portText = std::to_string(port);
        // If the program cannot be started, the child leaves with 127. The parent closes its
        // copies of the child's ends, so a read from a dead holder meets the end of the stream and
        // line() gives "(none)".
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            ::execl(program.c_str(), program.c_str(), address.c_str(), portText.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = ::fdopen(toChild[1], "w");
        out_ = ::fdopen(fromChild[0], "r");
    }
    ~Holder() {
        if (in_ != nullptr) std::fclose(in_);
        // The test for a positive value matters: after kill() or a failed fork pid_ is -1, and
        // sending a signal to -1 would reach every process this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::fclose(out_);
    }

    // Waits without a time limit until the holder answers or ends. The line break is cut off, so
    // "locked 0\n" becomes "locked 0".
    std::string line() {
        char text[64] = {};
        if (std::fgets(text, sizeof text, out_) == nullptr) return "(none)";
        std::string result(text);
        if (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }
    // Without the flush the command would stay in the stream's buffer and both sides would wait
    // for each other. Each command gets one answer line, so the greeting has to be read with
    // line() first or every answer would be one behind.
    std::string ask(const std::string& command) {
        std::fprintf(in_, "%s\n", command.c_str());
        std::fflush(in_);
        return line();
    }
    // Waiting for the child makes sure it is really gone on return, so a lock tried next meets a
    // dead holder and not a dying one.
    void kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

class WirelinkLockAcrossProcesses : public ::testing::Test {
protected:
    // The members are built in this order and each needs the one before: the address for the
    // listener, its port for the configuration, and that for the driver.
    std::string address_ = uniqueLoopbackAddress();
    Listener listener_{address_};
    DRV_TCP_CONFIG config_ = tcpConfig(listener_.port(), false);
    Driver driver_{DRV_TCP, &config_};

    void SetUp() override { ASSERT_EQ(driver_.ops->connect(driver_.conn, address_.c_str()), 0); }
};

TEST_F(WirelinkLockAcrossProcesses, TwoProcessesExcludeEachOther) {
    Holder holder(address_, listener_.port());
    // Reading the greeting also synchronizes the processes: from here on the holder is known to
    // have the lock.
    ASSERT_EQ(holder.line(), "locked 0");
    const Stopwatch watch;
    EXPECT_EQ(driver_.ops->lock(driver_.conn, 100), 1460);
    // The lower limit is 90 for a time-out of 100 ms, which leaves room for clock rounding while
    // still proving that lock waited.
    EXPECT_GE(watch.elapsedMs(), 90);
    ASSERT_EQ(holder.ask("unlock"), "0");
    ASSERT_EQ(driver_.ops->lock(driver_.conn, 1000), 0);
    EXPECT_EQ(holder.ask("lock 100"), "1460");
    ASSERT_EQ(driver_.ops->unlock(driver_.conn), 0);
    // The holder still has the lock when the test ends; its destructor kills the process.
    EXPECT_EQ(holder.ask("lock 1000"), "0");
}

TEST_F(WirelinkLockAcrossProcesses, LockOfAKilledHolderIsTakenOver) {
    Holder holder(address_, listener_.port());
    ASSERT_EQ(holder.line(), "locked 0");
    EXPECT_EQ(driver_.ops->lock(driver_.conn, 100), 1460);
    holder.kill();
    // The dead holder never unlocked. Taking over must give a plain 0, with no special result for
    // an abandoned lock.
    EXPECT_EQ(driver_.ops->lock(driver_.conn, 2000), 0);
    EXPECT_EQ(driver_.ops->unlock(driver_.conn), 0);
}

TEST_F(WirelinkLockAcrossProcesses, ALockHeldWhenItsConnectionIsDroppedIsGivenBack) {
    struct Case {
        const char* action;
        // The handle is passed by reference so that the destroy case can set it to null, which the
        // loop then uses to tell that a new one is needed.
        void (*drop)(const DRV_OPS* ops, DRV_CONN*& conn, const char* address);
    };
    const Case cases[] = {
        {"disconnect", [](const DRV_OPS* ops, DRV_CONN*& conn, const char*) { ops->disconnect(conn); }},
        {"connect again",
         [](const DRV_OPS* ops, DRV_CONN*& conn, const char* address) { EXPECT_EQ(ops->connect(conn, address), 0); }},
        {"destroy", [](const DRV_OPS* ops, DRV_CONN*& conn, const char*) {
             ops->destroy(conn);
             conn = nullptr;
         }},
    };
    Holder holder(address_, listener_.port());
    ASSERT_EQ(holder.line(), "locked 0");
    // The holder starts with the lock taken and has to give it back before this process can lock
    // in the loop.
    ASSERT_EQ(holder.ask("unlock"), "0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Driver ours(DRV_TCP, &config_);
        ASSERT_EQ(ours.ops->connect(ours.conn, address_.c_str()), 0);
        ASSERT_EQ(ours.ops->lock(ours.conn, 1000), 0);
        ASSERT_EQ(ours.ops->lock(ours.conn, 1000), 0);  // held twice: all of it goes
        // The question goes to the other process because this thread, as the holder, could simply
        // lock again.
        EXPECT_EQ(holder.ask("lock 100"), "1460");
        c.drop(ours.ops, ours.conn, address_.c_str());
        EXPECT_EQ(holder.ask("lock 1000"), "0") << "the lock stayed taken";
        EXPECT_EQ(holder.ask("unlock"), "0");
        if (ours.conn == nullptr) {
            ASSERT_EQ(ours.ops->create(&config_, &ours.conn), 0);  // the Driver destroys it
        }
    }
    // This process can take it again afterwards.
    EXPECT_EQ(driver_.ops->lock(driver_.conn, 1000), 0);
    EXPECT_EQ(driver_.ops->unlock(driver_.conn), 0);
}

TEST_F(WirelinkLockAcrossProcesses, OtherAddressesHaveTheirOwnMutex) {
    const std::string other = uniqueLoopbackAddress();
    Listener otherListener(other);
    // The holder keeps the lock of the other address during the whole test, so the 0 below shows
    // that the two do not share a mutex.
    Holder holder(other, otherListener.port());
    ASSERT_EQ(holder.line(), "locked 0");
    EXPECT_EQ(driver_.ops->lock(driver_.conn, 100), 0);
    EXPECT_EQ(driver_.ops->unlock(driver_.conn), 0);
}

}  // namespace
