/*
 * Runs a download as a chain of card commands, where the first nonzero result ends the chain and
 * goes back to the caller. The main path announces length and CRC-32, erases once and writes
 * blocks; the NAND path erases in steps and then writes from the start again. Frames take their
 * number from one process-wide counter that only the main path changes, so NAND and boot commands
 * carry whatever the last main download left.
 */
#include "flasher/src/download.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>

#include "flasher/src/card_command.h"
#include "flasher/src/command_frame.h"
#include "platform/clock.h"
#include "flasher/src/progress.h"

namespace flasher {

namespace {

// The block sequence number, shared by every link of the process: an 8-bit
// counter kept in 32 bits. Only main-flash downloads reset and advance it.
constinit std::atomic<uint32_t> g_sequence{0};

uint8_t currentSequence() { return static_cast<uint8_t>(g_sequence.load() & 0xFFu); }

uint32_t imageCrc(std::span<const uint8_t> image) {
    // The inner call with a null buffer yields zlib's starting value, 0, which is also the CRC of
    // an empty image.
    return static_cast<uint32_t>(::crc32_z(::crc32_z(0, nullptr, 0), image.data(), image.size()));
}

// The returned span points into the caller's array, which must outlive its use.
std::span<const uint8_t> littleEndian(uint32_t value, uint8_t (&bytes)[4]) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

}  // namespace

int32_t downloadMain(const KX_LINK& link, uint32_t address, std::span<const uint8_t> image,
                     const KX_CALLBACKS* callbacks) {
    const ProgressReport report(callbacks);
    const auto length = static_cast<uint32_t>(image.size());
    g_sequence.store(0);
    report.progress(0);
    report.message(kStartText);

    uint8_t crc[4];
    if (const int32_t r = runCommand(link, currentSequence(), KX_BEGIN, address, length, littleEndian(imageCrc(image), crc)))
        return r;
    if (const int32_t r = runCommand(link, currentSequence(), KX_ERASE, address, length)) return r;
    platform::sleepMs(kPauseAfterEraseMs);

    std::span<const uint8_t> remaining = image;
    // 2000 bytes go out as 768, 768 and 464. An empty image skips the loop, so percentDone never
    // sees a zero length.
    while (!remaining.empty()) {
        const size_t n = std::min(remaining.size(), kMaxFrameData);
        if (const int32_t r = runCommand(link, currentSequence(), KX_WRITE, address, static_cast<uint32_t>(n),
                                         remaining.first(n)))
            return r;
        address += static_cast<uint32_t>(n);
        remaining = remaining.subspan(n);
        const uint32_t percent = percentDone(length - static_cast<uint32_t>(remaining.size()), length);
        report.both(percent, mainProgressText(percent));
        // Advanced only after an acknowledged block, so begin, erase and the first block all carry
        // 0.
        g_sequence.fetch_add(1);
        platform::sleepMs(kPauseAfterBlockMs);
    }
    report.progress(100);
    report.message(kSuccessText);
    return 0;
}

int32_t downloadNand(const KX_LINK& link, uint32_t address, std::span<const uint8_t> image,
                     const KX_CALLBACKS* callbacks) {
    const ProgressReport report(callbacks);
    const auto length = static_cast<uint32_t>(image.size());
    report.progress(0);
    report.message(kStartText);

    // Erase: the first half of the progress.
    uint32_t eraseAddress = address;
    uint32_t left = length;
    uint32_t base = 0;
    while (left > 0) {
        const uint32_t n = std::min<uint32_t>(left, KX_NERASE_BLOCK);
        if (const int32_t r = runCommand(link, currentSequence(), KX_NERASE, eraseAddress, n)) return r;
        eraseAddress += n;
        left -= n;
        // For 50000 bytes the three steps give 49 / 2 = 24, 98 / 2 = 49 and 100 / 2 = 50. The
        // write loop adds its own half to the final base.
        base = percentDone(length - left, length) / 2;
        report.both(base, nandProgressText(base));
        platform::sleepMs(kPauseAfterBlockMs);
    }

    // Write, from the start address again: the second half.
    std::span<const uint8_t> remaining = image;
    while (!remaining.empty()) {
        const size_t n = std::min(remaining.size(), kMaxFrameData);
        if (const int32_t r = runCommand(link, currentSequence(), KX_NWRITE, address, static_cast<uint32_t>(n),
                                         remaining.first(n)))
            return r;
        address += static_cast<uint32_t>(n);
        remaining = remaining.subspan(n);
        const uint32_t percent = base + percentDone(length - static_cast<uint32_t>(remaining.size()), length) / 2;
        report.both(percent, nandProgressText(percent));
        platform::sleepMs(kPauseAfterBlockMs);
    }
    report.progress(100);
    report.message(kSuccessText);
    return 0;
}

int32_t sendBoot(const KX_LINK& link, uint32_t value) {
    return runCommand(link, currentSequence(), KX_ENBOOT, value, 2);
}

}  // namespace flasher
