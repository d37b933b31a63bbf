#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardsim {

// Where a firmware fault strikes: every frame of one command, or only its
// k-th frame (counted from 0 on each connection; KX_BEGIN starts the count
// again). Written "write:3", "nerase:0", "erase", "enboot", ...
struct FaultPoint {
    uint8_t code = 0;
    std::optional<uint32_t> index;

    bool matches(uint8_t frameCode, uint32_t frameIndex) const {
        return frameCode == code && (!index || *index == frameIndex);
    }
    bool operator==(const FaultPoint&) const = default;
};

std::optional<FaultPoint> parseFaultPoint(std::string_view text);
std::string describe(const FaultPoint& point);

// How the firmware side misbehaves, set on the command line. The text
// side's fault mode (control file and signals) applies as well: slow delays
// every reply, silent never answers, close hangs up at the next frame.
struct FirmwareFaults {
    std::vector<FaultPoint> refuse;     // reply with the failure flag
    std::vector<FaultPoint> wrongCode;  // echo another command code
    std::vector<FaultPoint> slow;       // answer after slowMs
    std::vector<FaultPoint> drop;       // close the connection without an answer
    uint32_t slowMs = 1500;             // longer than the transport's 1 s receive time-out

    static bool any(const std::vector<FaultPoint>& points, uint8_t code, uint32_t index) {
        for (const FaultPoint& point : points)
            if (point.matches(code, index)) return true;
        return false;
    }
};

struct FirmwareOptions {
    std::string listen;    // empty: no firmware side
    std::string mainFile;  // the main image is written here (empty: not written)
    std::string nandFile;  // the NAND image likewise
    FirmwareFaults faults;
};

// Whether `name` ("--firmware-...") is a firmware option; all take a value.
bool isFirmwareOption(std::string_view name);
// Applies one firmware option; false with a message for a bad value.
bool parseFirmwareOption(std::string_view name, std::string_view value, FirmwareOptions& options, std::string& error);

const char* firmwareUsageText();

}  // namespace cardsim
