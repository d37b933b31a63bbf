/*
 * Puts a failed download into words. The failing step is worked out from the number of completed
 * steps and, where that says too little, from the last request sent; the result code is explained
 * separately. The caller joins the two texts into one message.
 */
#include "tools/flashcard/src/failure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "flasher.h"
#include "tools/flashcard/src/hex_text.h"
#include "wirelink.h"

namespace flashcard {

namespace {
// With size 768, length 2000 and index 2 the offset is 1536 and 464 bytes remain. The inner min
// keeps the unsigned subtraction from wrapping when the offset lies past the end.
FailedStep block(const char* step, uint32_t index, uint32_t size, uint32_t address, uint32_t length) {
    const uint32_t offset = index * size;
    return {step, index, address + offset, std::min(size, length - std::min(length, offset))};
}
}  // namespace

FailedStep failedStep(Region region, uint32_t address, uint32_t length, uint32_t progressCalls,
                      std::optional<uint8_t> lastCommand) {
    if (region == Region::Nand) {
        // Rounds up without an addition that could overflow: 50,000 bytes in steps of 24,576 make
        // 2 full steps and a part, so 3.
        const uint32_t eraseSteps = length / KX_NERASE_BLOCK + (length % KX_NERASE_BLOCK != 0);
        // The count of completed steps is also the index, from 0, of the one that failed.
        if (progressCalls < eraseSteps) return block("erase", progressCalls, KX_NERASE_BLOCK, address, length);
        return block("write", progressCalls - eraseSteps, KX_WRITE_BLOCK, address, length);
    }
    // Any progress on main flash means that begin and erase are done, so the count is the block's
    // index.
    if (progressCalls > 0 || lastCommand == KX_WRITE) return block("write", progressCalls, KX_WRITE_BLOCK, address, length);
    if (lastCommand == KX_BEGIN) return {"begin", std::nullopt, address, length};
    if (lastCommand == KX_ERASE) return {"erase", std::nullopt, address, length};
    return {"begin, erase or first write", std::nullopt, std::nullopt, std::nullopt};
}

std::string resultText(int32_t result) {
    switch (result) {
    case -1: return "the card refused it (its reply carried the failure flag or another command's code)";
    case E_DRV_BADREPLY: return "the card's reply was not a valid reply frame, or none came";
    case E_KX_FAIL: return "the flasher could not do it (E_KX_FAIL)";
    case ECONNRESET: return "the card closed the connection";
    case EAGAIN: return "the card stopped sending in the middle of its reply";
    case 87: return "invalid parameter (87)";
    default: break;
    }
    // Small positive values are read as errno numbers; whatever is left is shown as its 32 bits in
    // hexadecimal.
    if (result > 0 && result < 4096) return std::string(std::strerror(result)) + " (error " + std::to_string(result) + ")";
    return "the card answered with status " + hex(static_cast<uint32_t>(result));
}

std::string describe(const FailedStep& step) {
    std::string text = "the " + step.step + " step failed";
    // The erase of main flash carries no index, so it is told by address and length alone.
    if (step.index && step.step == "write") text += " at block " + std::to_string(*step.index);
    if (step.index && step.step == "erase") text += " at erase step " + std::to_string(*step.index);
    if (step.address && step.length)
        text += " (address " + hex(*step.address) + ", " + std::to_string(*step.length) + " bytes)";
    return text;
}

}  // namespace flashcard
