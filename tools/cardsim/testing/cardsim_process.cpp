#include "tools/cardsim/testing/cardsim_process.h"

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

#include "platform/byte_escape.h"

extern char** environ;

namespace cardsim::testing {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

CardsimProcess::CardsimProcess(Setup setup) {
    // Without a directory program_ stays null, and the accessors then fall back to startError_,
    // port 0 and pid -1.
    if (!directory_.created()) {
        startError_ = "cannot create a temporary directory";
        return;
    }
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--log", directory_.file("log")};
    if (!setup.script.empty()) {
        writeFile(scriptPath(), setup.script);
        arguments.insert(arguments.end(), {"--script", scriptPath()});
    }
    if (!setup.control.empty()) {
        writeFile(controlPath(), setup.control);
        arguments.insert(arguments.end(), {"--control", controlPath()});
    }
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());

    program_ = std::make_unique<platform::testing::ListeningProgram>(siblingProgram("cardsim"), arguments,
                                                                     "text side listening on ");
}

// The process ends before its directory goes.
CardsimProcess::~CardsimProcess() { program_.reset(); }

void CardsimProcess::sendSignal(int signal) const {
    if (program_) program_->sendSignal(signal);
}

// Also gives -1 when the constructor gave up before launching a child.
int CardsimProcess::stop(int signal, int timeoutMs) { return program_ ? program_->stop(signal, timeoutMs) : -1; }

// A log that cannot be opened reads as an empty string, so the polling methods just keep waiting
// for it.
std::string CardsimProcess::logText() const {
    std::ifstream file(directory_.file("log"), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The log is searched before the clock is checked, so a timeout of 0 still makes one attempt. The
// search starts at the top of the log each time, so text from an earlier event matches at once;
// waiting for a repeat of the same event needs a needle that differs.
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
        // Looks for the closing quote by stepping over a backslash together with the character
        // after it, so in a\"b the escaped quote does not end the field. A line still being
        // written can leave close at or past its end and is skipped.
        size_t close = open + 1;
        while (close < line.size() && line[close] != '"') close += line[close] == '\\' ? 2 : 1;
        if (close >= line.size()) continue;
        if (auto bytes = platform::unescapeBytes(std::string_view(line).substr(open + 1, close - open - 1)))
            commands.push_back(std::move(*bytes));
    }
    return commands;
}

// At the deadline this returns what has arrived, possibly fewer than count, so the caller must
// check the size.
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

// The result can be longer than size, because whole exchanges are added, or shorter after a
// timeout.
std::string CardsimProcess::waitForBytes(size_t size, int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        std::string bytes = receivedBytes();
        if (bytes.size() >= size || Clock::now() >= deadline) return bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace cardsim::testing
