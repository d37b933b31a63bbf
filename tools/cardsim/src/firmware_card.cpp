#include "tools/cardsim/src/firmware_card.h"

#include <zlib.h>

#include <cstdio>

namespace cardsim {

namespace {

using Outcome = FirmwareCard::Outcome;

Outcome refused(Refusal refusal, std::string why) { return {false, refusal, std::move(why), std::nullopt}; }
Outcome acknowledged(std::string note = {}) { return {true, Refusal::None, std::move(note), std::nullopt}; }

// The inner call with a null buffer returns zlib's starting value. crc32_z takes a size_t length,
// so the size needs no narrowing.
uint32_t crcOf(std::string_view bytes) {
    return static_cast<uint32_t>(
        ::crc32_z(::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Needs four bytes. Works from the last byte down, so 78 56 34 12 gives 0x12345678; the uint8_t
// cast keeps bytes above 0x7F from being sign-extended.
uint32_t le32(std::string_view b) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
    return value;
}

std::string crcText(uint32_t crc) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", crc);
    return text;
}

}  // namespace

// The lock spans the whole command, so its checks and changes are one step for other connections.
// The mutex is not recursive: handlers must use the Locked helpers, not mainImage or nandImage.
Outcome FirmwareCard::apply(const CommandFrame& frame) {
    std::lock_guard lock(mutex_);
    switch (frame.code) {
    case command::kBegin: return begin(frame);
    case command::kErase: return erase(frame);
    case command::kWrite: return write(frame);
    case command::kNandErase: return nandErase(frame);
    case command::kNandWrite: return nandWrite(frame);
    case command::kEnboot: return boot(frame);
    default: return refused(Refusal::Command, "unknown command " + commandName(frame.code));
    }
}

Outcome FirmwareCard::begin(const CommandFrame& frame) {
    // Added in 64 bits so the sum cannot wrap. An image ending exactly at 2^32 is still allowed.
    const uint64_t end = uint64_t{frame.first} + frame.second;
    if (end > (1ull << 32)) return refused(Refusal::Arguments, "image passes the 4 GiB address space");
    if (frame.second > limit_)
        return refused(Refusal::Arguments, "image of " + std::to_string(frame.second) + " bytes exceeds the simulated flash");
    // checkCommandFrame lets a KX_BEGIN through only with four data bytes, which this read relies
    // on.
    const uint32_t crc = le32(frame.data);
    // The count starts from what the region already holds in this range, so bytes written before
    // the announcement are included.
    announced_ = Announced{frame.first, frame.second, crc, main_.countWritten(frame.first, frame.second), false, 0};
    return acknowledged("image " + addressText(frame.first) + " length " + std::to_string(frame.second) + " crc32 " +
                        crcText(crc));
}

// Ranges are half open. With an image at 0x1000 of length 0x100, a range at 0x10F0 of length 0x10
// ends at 0x1100 and fits, while length 0x11 does not.
std::optional<std::string> FirmwareCard::outsideImage(uint32_t address, uint32_t length) const {
    if (!announced_) return "no image was announced (KX_BEGIN)";
    const uint64_t begin = address, end = begin + length;
    const uint64_t imageEnd = uint64_t{announced_->address} + announced_->length;
    if (begin < announced_->address || end > imageEnd)
        return "range " + addressText(begin) + ".." + addressText(end) + " lies outside the announced image " +
               addressText(announced_->address) + ".." + addressText(imageEnd);
    return std::nullopt;
}

Outcome FirmwareCard::erase(const CommandFrame& frame) {
    if (auto problem = outsideImage(frame.first, frame.second)) return refused(Refusal::Flash, *problem);
    uint64_t wasWritten = 0;
    if (auto problem = main_.erase(frame.first, frame.second, &wasWritten)) return refused(Refusal::Flash, *problem);
    // Takes off just the bytes the region reports as written, not the erased length. With 768
    // counted and 512 of them in the erased range, 256 remain.
    announced_->written -= wasWritten;
    announced_->complete = false;
    Outcome outcome = acknowledged();
    // The count can equal the length after an erase too, for instance when the announced length is
    // 0.
    outcome.completed = completeMainIfDone();
    return outcome;
}

Outcome FirmwareCard::write(const CommandFrame& frame) {
    if (auto problem = outsideImage(frame.first, frame.second)) return refused(Refusal::Flash, *problem);
    if (auto problem = main_.write(frame.first, frame.data)) return refused(Refusal::Flash, *problem);
    // Counting this way relies on the region refusing bytes that were already written; otherwise a
    // repeated block would be counted twice.
    announced_->written += frame.data.size();
    Outcome outcome = acknowledged();
    outcome.completed = completeMainIfDone();
    // The outcome turns into a refusal but still carries the completed image. The image also stays
    // marked complete with its stored CRC, so boot refuses it for the mismatch until an erase or a
    // new announcement resets that state.
    if (outcome.completed && !outcome.completed->crcMatches()) {
        // The bytes stay written, but the card does not accept the image.
        outcome.acknowledged = false;
        outcome.refusal = Refusal::ImageCrc;
        outcome.note = "image CRC-32 " + crcText(outcome.completed->crc) + " does not match the announced " +
                       crcText(*outcome.completed->announcedCrc);
    }
    return outcome;
}

// The complete flag makes a finished image get reported once, until an erase or begin clears it.
// storedCrc must be set before mainImageLocked, which copies it for a complete image.
std::optional<StoredImage> FirmwareCard::completeMainIfDone() {
    if (!announced_ || announced_->complete || announced_->written != announced_->length) return std::nullopt;
    announced_->complete = true;
    announced_->storedCrc = crcOf(main_.read(announced_->address, announced_->length));
    return mainImageLocked();
}

Outcome FirmwareCard::nandErase(const CommandFrame& frame) {
    if (auto problem = nand_.erase(frame.first, frame.second)) return refused(Refusal::Flash, *problem);
    const uint64_t begin = frame.first, end = begin + frame.second;
    // The first erase after a complete image starts a new span; further ones widen it. Erasing
    // 0x4000 bytes at 0 and then at 0x8000 gives 0 to 0xC000, with the gap between them included.
    if (!nandExtent_ || nandExtent_->complete) {
        nandExtent_ = NandExtent{begin, end, false};
    } else {
        nandExtent_->low = std::min(nandExtent_->low, begin);
        nandExtent_->high = std::max(nandExtent_->high, end);
    }
    return acknowledged();
}

Outcome FirmwareCard::nandWrite(const CommandFrame& frame) {
    if (auto problem = nand_.write(frame.first, frame.data)) return refused(Refusal::Flash, *problem);
    Outcome outcome = acknowledged();
    // Without the first two tests, a write with no open span could report an image, or report the
    // same one again.
    if (nandExtent_ && !nandExtent_->complete && nand_.erasedUnwritten() == 0) {
        nandExtent_->complete = true;
        outcome.completed = nandImageLocked();
    }
    return outcome;
}

// With no main image announced both checks are passed over, so a NAND-only download can boot.
// Completeness is tested first because storedCrc has no meaning before that.
Outcome FirmwareCard::boot(const CommandFrame& frame) {
    if (announced_ && !announced_->complete) return refused(Refusal::Flash, "the announced main image is incomplete");
    if (announced_ && announced_->storedCrc != announced_->crc)
        return refused(Refusal::ImageCrc, "the main image failed its CRC-32 check");
    return acknowledged("boot value " + addressText(frame.first) +
                        (announced_ ? ", main image " + addressText(announced_->address) + " verified" : ""));
}

// The caller must hold the mutex and have checked that an image is announced.
StoredImage FirmwareCard::mainImageLocked() const {
    StoredImage image;
    image.region = "main";
    image.address = announced_->address;
    image.length = announced_->length;
    image.complete = announced_->complete;
    image.bytes = main_.read(image.address, image.length);
    // A complete image reuses the CRC taken at completion; for an incomplete one it covers the
    // bytes as they are now, unwritten ones included.
    image.crc = image.complete ? announced_->storedCrc : crcOf(image.bytes);
    image.announcedCrc = announced_->crc;
    return image;
}

StoredImage FirmwareCard::nandImageLocked() const {
    StoredImage image;
    image.region = "nand";
    image.address = static_cast<uint32_t>(nandExtent_->low);
    image.length = static_cast<uint32_t>(nandExtent_->high - nandExtent_->low);
    image.complete = nandExtent_->complete;
    image.bytes = nand_.read(image.address, image.length);
    image.crc = crcOf(image.bytes);
    return image;
}

std::optional<StoredImage> FirmwareCard::mainImage() const {
    std::lock_guard lock(mutex_);
    if (!announced_) return std::nullopt;
    return mainImageLocked();
}

std::optional<StoredImage> FirmwareCard::nandImage() const {
    std::lock_guard lock(mutex_);
    if (!nandExtent_) return std::nullopt;
    return nandImageLocked();
}

}  // namespace cardsim
