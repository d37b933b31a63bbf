#include "firmware_sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cardsim_process.h"

extern char** environ;

namespace cardsim::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The number after `key ` in the line, or nullopt.
std::optional<unsigned long> numberAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + " ");
    if (at == std::string::npos) return std::nullopt;
    return std::strtoul(line.c_str() + at + key.size() + 2, nullptr, 0);
}

}  // namespace

FirmwareSimProcess::FirmwareSimProcess(std::vector<std::string> extra, std::string listenAddress) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cardsim-fw-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        startError_ = "cannot create a temporary directory";
        return;
    }
    directory_ = pattern;
    address_ = listenAddress;
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--log", directory_ + "/log",
                                          "--firmware-listen", listenAddress + ":0",
                                          "--firmware-main-file", mainImagePath(),
                                          "--firmware-nand-file", nandImagePath()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        startError_ = "cannot create a pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string program = siblingProgram("cardsim");
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        pid_ = -1;
        startError_ = "cannot start " + program;
        return;
    }
    // "cardsim: firmware side listening on ADDR:PORT" follows the text side's line.
    const std::string marker = "firmware side listening on ";
    std::string output;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    size_t found = std::string::npos;
    while (Clock::now() < deadline) {
        found = output.find(marker);
        if (found != std::string::npos && output.find('\n', found) != std::string::npos) break;
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<size_t>(got));
    }
    ::close(out[0]);
    found = output.find(marker);
    const size_t end = found == std::string::npos ? found : output.find('\n', found);
    if (end == std::string::npos) {
        startError_ = "cardsim did not report its firmware port: \"" + output + "\"";
        return;
    }
    const std::string endpoint = output.substr(found + marker.size(), end - found - marker.size());
    port_ = static_cast<uint16_t>(std::atoi(endpoint.c_str() + endpoint.rfind(':') + 1));
}

FirmwareSimProcess::~FirmwareSimProcess() {
    stop();
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

int FirmwareSimProcess::stop(int timeoutMs) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int code = -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (done < 0) break;
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return code;
}

std::string FirmwareSimProcess::logText() const { return readFile(directory_ + "/log").value_or(""); }

bool FirmwareSimProcess::waitForLog(std::string_view needle, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (logText().find(needle) != std::string::npos) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<FirmwareFrameRecord> FirmwareSimProcess::frames() const {
    std::vector<FirmwareFrameRecord> frames;
    std::istringstream lines(logText());
    std::string line;
    while (std::getline(lines, line)) {
        // "... firmware client N KX_WRITE seq S address A length L -> OUTCOME"
        const size_t client = line.find("firmware client ");
        const size_t seq = line.find(" seq ");
        const size_t arrow = line.find(" -> ");
        if (client == std::string::npos || seq == std::string::npos || arrow == std::string::npos || seq > arrow ||
            line.find(" wire ") != std::string::npos)
            continue;
        FirmwareFrameRecord record;
        char* afterNumber = nullptr;
        record.client = static_cast<int>(std::strtol(line.c_str() + client + 16, &afterNumber, 10));
        const size_t command = static_cast<size_t>(afterNumber - line.c_str()) + 1;
        if (command >= seq) continue;
        record.command = line.substr(command, seq - command);
        const std::string head = line.substr(0, arrow);
        record.sequence = static_cast<int>(numberAfter(head, "seq").value_or(-1));
        record.address = static_cast<uint32_t>(numberAfter(head, "address").value_or(numberAfter(head, "value").value_or(0)));
        record.length = static_cast<uint32_t>(numberAfter(head, "length").value_or(numberAfter(head, "arg").value_or(0)));
        record.outcome = line.substr(arrow + 4);
        frames.push_back(std::move(record));
    }
    return frames;
}

std::vector<std::string> FirmwareSimProcess::wires() const {
    std::vector<std::string> wires;
    std::istringstream lines(logText());
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find(" wire ");
        if (line.find("firmware client ") == std::string::npos || at == std::string::npos) continue;
        std::string bytes = line.substr(at + 6);
        if (const size_t arrow = bytes.find(" -> "); arrow != std::string::npos) bytes.resize(arrow);
        wires.push_back(std::move(bytes));
    }
    return wires;
}

std::optional<std::string> FirmwareSimProcess::mainImage() const { return readFile(mainImagePath()); }
std::optional<std::string> FirmwareSimProcess::nandImage() const { return readFile(nandImagePath()); }

}  // namespace cardsim::testing
