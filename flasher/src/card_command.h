#pragma once
#include <cstdint>
#include <span>

#include "flasher/src/link.h"
#include "flasher/src/result_codes.h"

namespace flasher {

// Sends one command frame to the card with the given sequence number and
// waits for its 8-byte reply. 0 when the card acknowledged it; the
// transport's result when the transfer failed; kNotAcknowledged when the
// reply was no acknowledgement. A NAND erase holds the lock of the card's address (shared
// by every process) for the length of the request.
int32_t runCommand(const KX_LINK& link, uint8_t sequence, uint8_t code, uint32_t first, uint32_t second,
                   std::span<const uint8_t> data = {});

}  // namespace flasher
