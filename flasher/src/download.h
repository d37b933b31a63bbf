#pragma once
#include <cstdint>
#include <span>

#include "flasher.h"
#include "flasher/src/link.h"

namespace flasher {

// The download steps behind the exports (the link is not null).
int32_t downloadMain(const KX_LINK& link, uint32_t address, std::span<const uint8_t> image,
                     const KX_CALLBACKS* callbacks);
int32_t downloadNand(const KX_LINK& link, uint32_t address, std::span<const uint8_t> image,
                     const KX_CALLBACKS* callbacks);
int32_t sendBoot(const KX_LINK& link, uint32_t value);

// Pauses the card needs: after the main erase, and after every block or step.
inline constexpr uint32_t kPauseAfterEraseMs = 1000;
inline constexpr uint32_t kPauseAfterBlockMs = 1;

}  // namespace flasher
