#pragma once
// Child processes for the cross-process tests of the platform layer.
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platformtest {

// Runs `body` in a forked child process; its result is the exit status.
template <typename Body>
pid_t spawn(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    return pid;
}

inline int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

inline int exitCodeOf(pid_t pid) {
    const int status = waitFor(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A pipe one process writes a byte to and the other waits on.
struct Signal {
    int fds[2];
    Signal() { EXPECT_EQ(::pipe(fds), 0); }
    ~Signal() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void raise() { (void)!::write(fds[1], "x", 1); }
    // Gives up after ten seconds, so that a child that failed early cannot
    // hang the test.
    void await() {
        pollfd ready{fds[0], POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 10000), 1) << "the other process never signalled";
        char c;
        ASSERT_EQ(::read(fds[0], &c, 1), 1);
    }
};

// The user and group a child takes on to act as another local user.
inline constexpr uid_t kStranger = 65534;

// Turns the calling (child) process into the user kStranger; only root can.
inline bool becomeStranger() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kStranger) == 0 && ::setuid(kStranger) == 0;
}

}  // namespace platformtest
