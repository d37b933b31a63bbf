#include "tools/cardsim/testing/firmware_sim_process.h"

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

#include "tools/cardsim/testing/cardsim_process.h"

extern char** environ;

namespace cardsim::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Gives nullopt only when the file cannot be opened; a file that exists but is empty gives an
// empty string, so the image getters can tell the two apart.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The number after `key ` in the line, or nullopt.
std::optional<unsigned long> numberAfter(const std::string& line, const std::string& key) {
    // The spaces around the key keep it from matching inside a longer word. The match begins at
    // the space before the key, so the number starts key.size() + 2 further on: in " seq 7" that
    // is 3 + 2 = 5, the index of the 7.
    const size_t at = line.find(" " + key + " ");
    if (at == std::string::npos) return std::nullopt;
    // Base 0 accepts decimal as well as 0x numbers. Text that is not a number gives 0, not
    // nullopt.
    return std::strtoul(line.c_str() + at + key.size() + 2, nullptr, 0);
}

}  // namespace

FirmwareSimProcess::FirmwareSimProcess(std::vector<std::string> extra, std::string listenAddress) {
    if (!directory_.created()) {
        startError_ = "cannot create a temporary directory";
        return;
    }
    // Set only once the directory exists, so address() is empty after that failure.
    address_ = listenAddress;
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--log", directory_.file("log"),
                                          "--firmware-listen", listenAddress + ":0",
                                          "--firmware-main-file", mainImagePath(),
                                          "--firmware-nand-file", nandImagePath()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());

    // Passing the firmware side's announcement, where CardsimProcess passes the text side's, is
    // what ties port() to the firmware side.
    program_ = std::make_unique<platform::testing::ListeningProgram>(siblingProgram("cardsim"), arguments,
                                                                     "firmware side listening on ");
}

// The process ends before its directory goes.
FirmwareSimProcess::~FirmwareSimProcess() { stop(); }

int FirmwareSimProcess::stop(int timeoutMs) { return program_ ? program_->stop(SIGTERM, timeoutMs) : -1; }

std::string FirmwareSimProcess::logText() const { return readFile(directory_.file("log")).value_or(""); }

// Looks at least once even with a timeout of 0, and also matches text logged before the call.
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
        // All three marks must be present, and seq must stand before the arrow, so that a seq
        // found only in the outcome text does not count.
        if (client == std::string::npos || seq == std::string::npos || arrow == std::string::npos || seq > arrow ||
            line.find(" wire ") != std::string::npos)
            continue;
        FirmwareFrameRecord record;
        char* afterNumber = nullptr;
        // 16 is the length of "firmware client ". strtol stops at the space after the number, and
        // the command name starts one further: in "firmware client 2 KX_WRITE seq 5" the 2 is at
        // 16, the space at 17 and the name at 18.
        record.client = static_cast<int>(std::strtol(line.c_str() + client + 16, &afterNumber, 10));
        const size_t command = static_cast<size_t>(afterNumber - line.c_str()) + 1;
        // Guards the unsigned subtraction below, which would wrap around if no name stood between
        // the client number and seq.
        if (command >= seq) continue;
        record.command = line.substr(command, seq - command);
        // The outcome is cut off first, so that a number within its text is not taken for a field
        // of the frame.
        const std::string head = line.substr(0, arrow);
        record.sequence = static_cast<int>(numberAfter(head, "seq").value_or(-1));
        // Lines without an address may have a value instead, and lines without a length an arg;
        // with neither the field is 0.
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
        // The outcome is optional on a wire line; without an arrow the bytes run to the end of the
        // line.
        if (const size_t arrow = bytes.find(" -> "); arrow != std::string::npos) bytes.resize(arrow);
        wires.push_back(std::move(bytes));
    }
    return wires;
}

std::optional<std::string> FirmwareSimProcess::mainImage() const { return readFile(mainImagePath()); }
std::optional<std::string> FirmwareSimProcess::nandImage() const { return readFile(nandImagePath()); }

}  // namespace cardsim::testing
