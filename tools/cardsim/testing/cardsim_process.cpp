#include "cardsim_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <platform/program_dir.h>

#include "src/byte_escape.h"

extern char** environ;

namespace cardsim::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::string makeTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cardsim-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waits for a child, up to timeoutMs; its exit code, 128 + signal, or -1.
int waitForExit(pid_t pid, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0) return -1;
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

std::string siblingProgram(std::string_view name) { return platform::programDirectory() + std::string(name); }

bool writeFile(const std::string& path, std::string_view content) {
    // Written beside and renamed, so that a watcher never reads half a file.
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!file) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

uint16_t unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

CardsimProcess::CardsimProcess(Setup setup) {
    directory_ = makeTempDirectory();
    if (directory_.empty()) {
        startError_ = "cannot create a temporary directory";
        return;
    }
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--log", directory_ + "/log"};
    if (!setup.script.empty()) {
        writeFile(scriptPath(), setup.script);
        arguments.insert(arguments.end(), {"--script", scriptPath()});
    }
    if (!setup.control.empty()) {
        writeFile(controlPath(), setup.control);
        arguments.insert(arguments.end(), {"--control", controlPath()});
    }
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        startError_ = "cannot create a pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string program = siblingProgram("cardsim");
    auto argv = argvOf(program, arguments);
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        pid_ = -1;
        startError_ = "cannot start " + program;
        return;
    }
    // The first line names the port: "cardsim: text side listening on 127.0.0.1:PORT".
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    ::close(out[0]);
    const size_t colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
        startError_ = "cardsim did not report its port: \"" + line + "\"";
        return;
    }
    port_ = static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1));
}

CardsimProcess::~CardsimProcess() {
    if (pid_ > 0) stop(SIGTERM);
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

void CardsimProcess::sendSignal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

int CardsimProcess::stop(int signal, int timeoutMs) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int code = waitForExit(pid_, timeoutMs);
    if (code < 0) {
        ::kill(pid_, SIGKILL);
        waitForExit(pid_, 5000);
    }
    pid_ = -1;
    return code;
}

std::string CardsimProcess::logText() const {
    std::ifstream file(directory_ + "/log", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool CardsimProcess::waitForLog(std::string_view needle, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (logText().find(needle) != std::string::npos) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> CardsimProcess::receivedCommands() const {
    std::vector<std::string> commands;
    std::istringstream lines(logText());
    std::string line;
    while (std::getline(lines, line)) {
        // "... text client N recv LENGTH "ESCAPED" -> OUTCOME"
        const size_t recv = line.find(" recv ");
        if (recv == std::string::npos) continue;
        const size_t open = line.find('"', recv);
        if (open == std::string::npos) continue;
        size_t close = open + 1;
        while (close < line.size() && line[close] != '"') close += line[close] == '\\' ? 2 : 1;
        if (close >= line.size()) continue;
        if (auto bytes = unescapeBytes(std::string_view(line).substr(open + 1, close - open - 1)))
            commands.push_back(std::move(*bytes));
    }
    return commands;
}

std::vector<std::string> CardsimProcess::waitForCommands(size_t count, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        auto commands = receivedCommands();
        if (commands.size() >= count || Clock::now() >= deadline) return commands;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string CardsimProcess::receivedBytes() const {
    std::string bytes;
    for (const std::string& command : receivedCommands()) bytes += command;
    return bytes;
}

std::string CardsimProcess::waitForBytes(size_t size, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        std::string bytes = receivedBytes();
        if (bytes.size() >= size || Clock::now() >= deadline) return bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments, int timeoutMs) {
    ProgramResult result;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    auto argv = argvOf(path, arguments);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && Clock::now() < deadline) {
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (::poll(fds, 2, 100) <= 0) continue;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            }
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    result.exitCode = waitForExit(pid, static_cast<int>(left > 0 ? left : 0));
    if (result.exitCode < 0) {
        ::kill(pid, SIGKILL);
        waitForExit(pid, 5000);
    }
    return result;
}

}  // namespace cardsim::testing
