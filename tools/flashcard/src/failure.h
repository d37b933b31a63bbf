#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tools/flashcard/src/arguments.h"

namespace flashcard {

// The step of a download or boot that failed, as the user is told.
struct FailedStep {
    std::string step;         // "begin", "erase", "write", "boot", or a choice "begin or erase"
    std::optional<uint32_t> index;    // erase step or write block, counted from 0
    std::optional<uint32_t> address;  // where that step or block starts
    std::optional<uint32_t> length;   // its bytes
};

// Which step failed, from what the download reported before it ended:
// `progressCalls` counts the progress callbacks after the first one (0 %),
// each of which follows a completed step. For the main flash the first
// three requests (begin, erase and block 0) precede any progress: then
// `lastCommand`, the code of the last request sent (from the update log),
// tells them apart when it is known.
FailedStep failedStep(Region region, uint32_t address, uint32_t length, uint32_t progressCalls,
                      std::optional<uint8_t> lastCommand);

// "the card refused it (...)", "the card closed the connection", ...
std::string resultText(int32_t result);

// "the write step failed at block 2 (address 0x08000600, 464 bytes)".
std::string describe(const FailedStep& step);

}  // namespace flashcard
