#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/child_program.h"
#include "platform/testing/temp_dir.h"

namespace cardsim::testing {

// One command frame as the firmware side logged it.
struct FirmwareFrameRecord {
    int client = 0;
    std::string command;   // "KX_WRITE", ...
    int sequence = -1;
    uint32_t address = 0;  // KX_ENBOOT: the value
    uint32_t length = 0;   // KX_ENBOOT: the second argument
    std::string outcome;   // "ack", "refused: ...", ...
    bool acknowledged() const { return outcome.starts_with("ack"); }
};

// A cardsim process with its firmware side on a port the system chooses, its
// log and the files of the stored images in a private temporary directory
// (removed at the end). The text side listens too, on a port of its own.
class FirmwareSimProcess {
public:
    // Further command-line options, e.g. {"--firmware-refuse", "write:2"}.
    explicit FirmwareSimProcess(std::vector<std::string> arguments = {}, std::string listenAddress = "127.0.0.1");
    ~FirmwareSimProcess();
    FirmwareSimProcess(const FirmwareSimProcess&) = delete;
    FirmwareSimProcess& operator=(const FirmwareSimProcess&) = delete;

    bool running() const { return program_ && program_->running(); }
    const std::string& startError() const { return program_ ? program_->startError() : startError_; }
    uint16_t port() const { return program_ ? program_->port() : 0; }
    const std::string& address() const { return address_; }
    std::string directory() const { return directory_.path().string(); }
    std::string mainImagePath() const { return directory_.file("main.bin"); }
    std::string nandImagePath() const { return directory_.file("nand.bin"); }

    std::string logText() const;
    bool waitForLog(std::string_view needle, int timeoutMs = 5000) const;
    // The frames logged so far, in order.
    std::vector<FirmwareFrameRecord> frames() const;
    // The "wire" lines: the bytes of each request as hex, in order.
    std::vector<std::string> wires() const;
    // The stored image file of a region; nullopt while it was not written.
    std::optional<std::string> mainImage() const;
    std::optional<std::string> nandImage() const;

    // Stops the process (SIGTERM); its exit code, -1 when it had to be killed.
    int stop(int timeoutMs = 5000);

private:
    platform::testing::TempDir directory_{"cardsim-fw"};
    std::string address_;
    std::string startError_;
    std::unique_ptr<platform::testing::ListeningProgram> program_;
};

}  // namespace cardsim::testing
