#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "tools/cardsim/src/firmware_frame.h"
#include "tools/cardsim/src/flash_store.h"

namespace cardsim {

// An image the card holds: the main image announced by KX_BEGIN, or the NAND
// image made of the ranges erased since the last complete one.
struct StoredImage {
    std::string region;  // "main" or "nand"
    uint32_t address = 0;
    uint32_t length = 0;
    bool complete = false;            // every byte written
    uint32_t crc = 0;                 // CRC-32 of the bytes (when complete)
    std::optional<uint32_t> announcedCrc;  // main: the CRC-32 KX_BEGIN announced
    std::string bytes;                // the stored bytes (erased and unwritten ones 0xFF)

    bool crcMatches() const { return !announcedCrc || *announcedCrc == crc; }
};

// The card's flash and download state, shared by every connection. A
// command that is refused changes nothing.
//   KX_BEGIN   announces the main image (address, length, CRC-32).
//   KX_ERASE   erases main flash within the announced image.
//   KX_WRITE   writes erased, unwritten main flash within the image; when the
//              image is complete its CRC-32 must equal the announced one.
//   KX_NERASE  erases NAND flash; the erased ranges make the NAND image.
//   KX_NWRITE  writes erased, unwritten NAND flash; the image is complete
//              when no erased byte is left unwritten.
//   KX_ENBOOT  starts the image; refused while the announced main image is
//              incomplete or failed its CRC-32 check.
class FirmwareCard {
public:
    struct Outcome {
        bool acknowledged = false;
        Refusal refusal = Refusal::None;
        std::string note;                   // the refusal's reason, or what happened
        std::optional<StoredImage> completed;  // an image this command completed
    };

    // flashLimit: the most bytes each region may span (tests keep it small).
    explicit FirmwareCard(uint64_t flashLimit = FlashRegion::kDefaultLimit)
        : limit_(flashLimit), main_(flashLimit), nand_(flashLimit) {}

    Outcome apply(const CommandFrame& frame);

    // The current main and NAND images (with their bytes), if any.
    std::optional<StoredImage> mainImage() const;
    std::optional<StoredImage> nandImage() const;

private:
    struct Announced {
        uint32_t address, length, crc;
        uint64_t written;  // bytes of the image written since it was erased
        bool complete;
        uint32_t storedCrc;
    };
    struct NandExtent {
        uint64_t low, high;
        bool complete;
    };

    Outcome begin(const CommandFrame& frame);
    Outcome erase(const CommandFrame& frame);
    Outcome write(const CommandFrame& frame);
    Outcome nandErase(const CommandFrame& frame);
    Outcome nandWrite(const CommandFrame& frame);
    Outcome boot(const CommandFrame& frame);
    std::optional<std::string> outsideImage(uint32_t address, uint32_t length) const;
    std::optional<StoredImage> completeMainIfDone();
    StoredImage mainImageLocked() const;
    StoredImage nandImageLocked() const;

    mutable std::mutex mutex_;
    uint64_t limit_;
    FlashRegion main_;
    FlashRegion nand_;
    std::optional<Announced> announced_;
    std::optional<NandExtent> nandExtent_;
};

}  // namespace cardsim
