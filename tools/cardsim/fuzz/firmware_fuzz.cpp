// Download frames come from the network: any bytes must be checked without
// harm, and whatever passes the checks must be safe for the card to apply.
// The input is a run of frames, each preceded by its length (2 bytes, LE).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/cardsim/src/firmware_card.h"
#include "tools/cardsim/src/firmware_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    cardsim::FirmwareCard card(1 << 16);
    while (input.size() >= 2) {
        const size_t length = static_cast<uint8_t>(input[0]) | static_cast<size_t>(static_cast<uint8_t>(input[1])) << 8;
        input.remove_prefix(2);
        const std::string_view bytes = input.substr(0, length);
        input.remove_prefix(bytes.size());
        const cardsim::FrameCheck check = cardsim::checkCommandFrame(bytes);
        if (!check.frame) {
            if (check.problem.empty() || check.refusal == cardsim::Refusal::None) __builtin_trap();  // always says why
            continue;
        }
        const cardsim::FirmwareCard::Outcome outcome = card.apply(*check.frame);
        if (!outcome.acknowledged && outcome.note.empty()) __builtin_trap();
        if (outcome.completed && outcome.completed->bytes.size() != outcome.completed->length) __builtin_trap();
    }
    if (const auto image = card.mainImage(); image && image->bytes.size() != image->length) __builtin_trap();
    if (const auto image = card.nandImage(); image && image->bytes.size() != image->length) __builtin_trap();
    return 0;
}
