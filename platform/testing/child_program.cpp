/*
 * Starts, watches and stops child processes for tests. runProgram spawns a program, collects both
 * output streams until they close or time runs out, and then reaps it. RunningProgram and
 * ListeningProgram fork through startChild and hold the pid. Waiting goes through waitForExit,
 * which polls waitpid against a steady-clock deadline. A stored pid of -1 means there is no child
 * to signal: it is set once the child was waited for, so that a later signal does not reach a
 * process that reuses the number.
 */
#include "platform/testing/child_program.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/host_port.h"
#include "platform/program_dir.h"

extern char** environ;

namespace platform::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into `words`, which must outlive the result and stay unchanged. The null at
// the end is how execve and posix_spawn find the end of the list.
std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Starts argv[0] in a child process that gets `deathSignal` when this
// process ends, with the environment `envp` and, when given, `outputFd` and
// `errorFd` as its standard output and error; nothing else of this process
// stays open in it (a pipe end kept there would hide from a test that the
// program's reader went). Everything it uses is made before the fork: the
// test may have threads, and the child only calls what is safe then.
pid_t startChild(char* const* argv, char* const* envp, int outputFd, int errorFd, int deathSignal) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, deathSignal);
        // If the parent ended before prctl ran, no death signal will come; the child then already
        // has another parent and leaves by itself.
        if (::getppid() != parent) ::_exit(127);
        if (outputFd >= 0) ::dup2(outputFd, STDOUT_FILENO);
        if (errorFd >= 0) ::dup2(errorFd, STDERR_FILENO);
        ::close_range(3, ~0U, 0);
        ::execve(argv[0], argv, envp);
        ::_exit(127);
    }
    return pid;
}

// Sends the signal and waits; the exit code, or -1 when it had to be killed.
int stopChild(pid_t& pid, int signal, int timeoutMs) {
    // kill takes 0 and negative numbers as process groups or as many processes at once.
    if (pid <= 0) return -1;
    ::kill(pid, signal);
    const int code = waitForExit(pid, timeoutMs);
    if (code < 0) {
        ::kill(pid, SIGKILL);
        waitForExit(pid, 5000);
    }
    pid = -1;
    return code;
}

}  // namespace

std::string siblingProgram(std::string_view name) {
    // Helpers are built beside the tests; the delivered programs and the
    // examples have folders of their own.
    for (std::string directory : {platform::programDirectory(), std::string(SW_PROGRAMS_DIR), std::string(SW_EXAMPLES_DIR)}) {
        // A build folder holds directories named like programs (bench/signdesk/).
        std::string path = directory + std::string(name);
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0) return path;
    }
    return SW_PROGRAMS_DIR + std::string(name);
}

uint16_t unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still 0, so bind lets the kernel choose a free port and getsockname reads it
    // back.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    return ok ? ntohs(address.sin_port) : 0;
}

bool writeFileAtomically(const std::string& path, std::string_view content) {
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!file) return false;
    }
    // The stream's scope has ended, so the content has left its buffer and the file is closed
    // before it takes the final name.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int waitForExit(pid_t pid, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // An exit with 3 gives 3; death by SIGKILL (9) gives 137.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // A failing waitpid also gives -1, for instance when the child was already reaped. The
        // deadline comes after the status check, so a timeout of 0 still looks once.
        if (done < 0 || Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> environmentWith(const std::vector<std::string>& entries) {
    // Without an '=' find gives npos and substr keeps the whole entry, so a bare NAME compares as
    // a name too.
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    // With A=0, B=2 and C=3 in the environment, the entries "A=1" and "B" give C=3, A=1.
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view own = *e;
        bool changed = false;
        for (const std::string& entry : entries) changed = changed || nameOf(entry) == nameOf(own);
        if (!changed) variables.emplace_back(own);
    }
    for (const std::string& entry : entries)
        if (entry.find('=') != std::string::npos) variables.push_back(entry);
    return variables;
}

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, std::string_view input, int timeoutMs) {
    ProgramResult result;
    int out[2], err[2], in[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    if (::pipe2(in, O_CLOEXEC) != 0) {
        for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        return result;
    }
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    auto argv = argvOf(words);
    std::vector<std::string> variables = environmentWith(environment);
    auto envp = argvOf(variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies dup2 makes do not carry O_CLOEXEC, so the child keeps its three standard streams
    // while the pipes' own ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ::close(in[0]);
    if (spawned == 0 && !input.empty()) {
        const ssize_t ignored = ::write(in[1], input.data(), input.size());
        (void)ignored;
    }
    ::close(in[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && Clock::now() < deadline) {
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            // End of file comes only when the last write end is closed, which is why this process
            // closed its own copies right after the spawn.
            if (got <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    // A stream still open means the deadline has passed, so the child gets one look without
    // waiting. Otherwise it closed its outputs and may need a moment more to exit: it gets
    // timeoutMs again, at least 100 ms.
    result.exitCode = waitForExit(pid, open > 0 ? 0 : std::max(100, timeoutMs));
    if (result.exitCode < 0) {
        ::kill(pid, SIGKILL);
        waitForExit(pid, 5000);
    }
    return result;
}

RunningProgram::RunningProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                               int outputFd, int errorFd) {
    // Copies, since execve takes pointers to writable strings. The forked child has its own
    // memory, so they may go when the constructor returns.
    std::vector<std::string> words = argv, variables = environment;
    auto arguments = argvOf(words);
    auto envp = argvOf(variables);
    pid_ = startChild(arguments.data(), envp.data(), outputFd, errorFd, SIGKILL);
}

bool RunningProgram::running() {
    if (pid_ <= 0) return false;
    // waitpid gives 0 while the child runs. An ended child is reaped here and its exit code is
    // dropped, so a waitForExit afterwards returns -1.
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
}

int RunningProgram::waitForExit(int timeoutMs) {
    if (pid_ <= 0) return -1;
    const int code = platform::testing::waitForExit(pid_, timeoutMs);
    // On -1 the pid stays, so the caller can wait again or stop the child.
    if (code != -1) pid_ = -1;
    return code;
}

int RunningProgram::stop(int signal, int timeoutMs) { return stopChild(pid_, signal, timeoutMs); }

ListeningProgram::ListeningProgram(const std::string& path, const std::vector<std::string>& arguments,
                                   std::string_view marker, int timeoutMs) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        startError_ = "cannot create a pipe";
        return;
    }
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    auto argv = argvOf(words);
    // A server ends on SIGTERM when the test goes, as when a test stops it.
    pid_ = startChild(argv.data(), environ, out[1], -1, SIGTERM);
    ::close(out[1]);
    // Only a failed fork shows here. When execve fails, the child exits with 127 and the loop
    // below sees its output end.
    if (pid_ < 0) {
        ::close(out[0]);
        startError_ = "cannot start " + path;
        return;
    }
    std::string output;
    size_t found = std::string::npos;
    size_t lineEnd = std::string::npos;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        // The whole output is searched on each pass, since a read may split the marker.
        found = output.find(marker);
        if (found != std::string::npos) {
            // The line must be complete: a port cut short, such as 80 of 8080, would look valid
            // too.
            lineEnd = output.find('\n', found);
            if (lineEnd != std::string::npos) break;
        }
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<size_t>(got));
    }
    ::close(out[0]);
    if (found == std::string::npos || lineEnd == std::string::npos) {
        banner_ = output;
        startError_ = words[0] + " did not report where it listens: \"" + output + "\"";
        return;
    }
    const size_t lineStart = output.rfind('\n', found);
    banner_ = output.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                            lineEnd - (lineStart == std::string::npos ? 0 : lineStart + 1));
    // HOST:PORT runs from the marker to the next blank or the line end.
    const size_t begin = found + marker.size();
    const size_t end = std::min(output.find_first_of(" \t\r\n", begin), lineEnd);
    std::string refusal;
    const auto endpoint = platform::parseHostPort(output.substr(begin, end - begin), refusal);
    // port_ stays 0, so running() is false although the child may still live; stop() or the
    // destructor ends it.
    if (!endpoint) {
        startError_ = "no ADDRESS:PORT in \"" + banner_ + "\": " + refusal;
        return;
    }
    host_ = endpoint->host;
    port_ = endpoint->port;
}

// Uses the defaults, SIGTERM and then SIGKILL after 5 seconds; after an earlier stop it does
// nothing.
ListeningProgram::~ListeningProgram() { stop(); }

void ListeningProgram::sendSignal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

int ListeningProgram::stop(int signal, int timeoutMs) { return stopChild(pid_, signal, timeoutMs); }

}  // namespace platform::testing
