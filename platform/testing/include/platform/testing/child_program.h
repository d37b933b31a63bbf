// Child programs for tests: the project's simulators, tools, examples and
// test helpers of this build.
#pragma once
#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

// Path of a program of this build: a helper beside the running test, else a
// delivered program or an example.
std::string siblingProgram(std::string_view name);

// A loopback port where nothing listens (bound once, then released).
uint16_t unusedPort();

// Writes a file whole, beside and renamed, so that a program watching it
// never reads half a file. False on failure.
bool writeFileAtomically(const std::string& path, std::string_view content);

// Waits for a child up to timeoutMs: its exit code, 128 + signal, or -1.
int waitForExit(pid_t pid, int timeoutMs);

// The test's own environment with `entries` applied: "NAME=value" sets
// NAME in place of the test's own value (a program's getenv takes the
// first of two), a bare "NAME" leaves it out.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries);

// Runs a program to its end and captures what it writes. `environment`
// entries change the test's own as environmentWith does; `input` goes to
// its standard input. exitCode is -1 when it did not end in time (it is
// killed).
struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}, std::string_view input = {},
                         int timeoutMs = 30000);
inline ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments, int timeoutMs) {
    return runProgram(path, arguments, {}, {}, timeoutMs);
}

// A program in a child process for as long as the test wants it: it ends
// with the test process, even when a sanitizer stops the test without
// running destructors, and is killed when this object goes. `argv[0]` is
// the program's path; `environment` is its whole environment (see
// environmentWith); `outputFd` and `errorFd`, when given, become its
// standard output and error (the caller closes its own copies).
class RunningProgram {
public:
    RunningProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   int outputFd = -1, int errorFd = -1);
    // A child the test took in: an orphan that came to it as its subreaper
    // (PR_SET_CHILD_SUBREAPER).
    explicit RunningProgram(pid_t adopted) : pid_(adopted) {}
    ~RunningProgram() { stop(SIGKILL); }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // -1 once it has ended and been waited for (or did not start).
    pid_t pid() const { return pid_; }
    bool running();
    // Waits up to timeoutMs: its exit code, 128 + signal, or -1 (still running).
    int waitForExit(int timeoutMs);
    // Sends the signal and waits; the exit code, or -1 when it had to be killed.
    int stop(int signal = SIGTERM, int timeoutMs = 5000);

private:
    pid_t pid_ = -1;
};

// A server program in a child process that ends with the test process, even
// when a sanitizer stops the test without running destructors. Its standard
// output is read until a line holding `marker` followed by HOST:PORT.
class ListeningProgram {
public:
    ListeningProgram(const std::string& path, const std::vector<std::string>& arguments, std::string_view marker,
                     int timeoutMs = 20000);
    ~ListeningProgram();
    ListeningProgram(const ListeningProgram&) = delete;
    ListeningProgram& operator=(const ListeningProgram&) = delete;

    // False (with startError()) when it did not report where it listens.
    bool running() const { return port_ != 0; }
    const std::string& startError() const { return startError_; }
    // The line that named the address (or the output read when none did).
    const std::string& banner() const { return banner_; }
    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }

    void sendSignal(int signal) const;
    // Sends the signal and waits; the exit code, or -1 when it had to be killed.
    int stop(int signal = SIGTERM, int timeoutMs = 5000);

private:
    pid_t pid_ = -1;
    std::string startError_;
    std::string banner_;
    std::string host_;
    uint16_t port_ = 0;
};

}  // namespace platform::testing
