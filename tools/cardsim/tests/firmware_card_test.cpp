// The simulated card's flash and download rules, without a socket.
#include <gtest/gtest.h>
#include <zlib.h>

#include "tools/cardsim/tests/firmware_test_frames.h"
#include "tools/cardsim/src/firmware_card.h"
#include "tools/cardsim/src/firmware_frame.h"
#include "tools/cardsim/src/flash_store.h"

namespace cardsim {
namespace {

using testing::commandFrame;
using testing::le32Text;

// The CRC of an empty string is 0, the value with which the empty image below is announced.
uint32_t crcOf(const std::string& bytes) {
    return static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Gives the same bytes for the same seed. The factor 31 alone would repeat every 256 bytes, so two
// blocks of 768 bytes would be equal and a swap would go unnoticed; the i >> 7 term makes them
// differ.
std::string pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) ^ (i >> 7));
    return bytes;
}

// Applies a frame built by hand; the frame bytes must outlive the call.
FirmwareCard::Outcome apply(FirmwareCard& card, uint8_t code, uint32_t first, uint32_t second,
                            const std::string& data = {}) {
    const std::string bytes = commandFrame(0, code, first, second, data);
    const FrameCheck check = checkCommandFrame(bytes);
    EXPECT_TRUE(check.frame) << check.problem;
    return card.apply(*check.frame);
}

// The 2000 bytes go out as blocks of 768, 768 and 464 at offsets 0, 0x300 and 0x600. The image
// completes with the write that fills its last byte, and booting is accepted after that.
TEST(CardsimFirmwareCard, StoresAMainImageAndChecksItsCrc) {
    FirmwareCard card;
    const std::string image = pattern(2000, 1);
    EXPECT_TRUE(apply(card, command::kBegin, 0x10000, 2000, le32Text(crcOf(image))).acknowledged);
    EXPECT_TRUE(apply(card, command::kErase, 0x10000, 2000).acknowledged);
    EXPECT_TRUE(apply(card, command::kWrite, 0x10000, 768, image.substr(0, 768)).acknowledged);
    EXPECT_TRUE(apply(card, command::kWrite, 0x10300, 768, image.substr(768, 768)).acknowledged);
    const auto last = apply(card, command::kWrite, 0x10600, 464, image.substr(1536));
    EXPECT_TRUE(last.acknowledged) << last.note;
    ASSERT_TRUE(last.completed);
    EXPECT_EQ(last.completed->region, "main");
    EXPECT_TRUE(last.completed->crcMatches());
    EXPECT_EQ(last.completed->bytes, image);
    EXPECT_TRUE(apply(card, command::kEnboot, 0x10000, 2).acknowledged);
}

TEST(CardsimFirmwareCard, ImageWithAWrongCrcIsRefusedAndCannotBoot) {
    FirmwareCard card;
    const std::string image = pattern(100, 2);
    // Flipping the lowest bit gives a CRC that is sure to differ from the real one.
    apply(card, command::kBegin, 0, 100, le32Text(crcOf(image) ^ 1));
    apply(card, command::kErase, 0, 100);
    const auto last = apply(card, command::kWrite, 0, 100, image);
    EXPECT_FALSE(last.acknowledged);
    EXPECT_EQ(last.refusal, Refusal::ImageCrc);
    // A refused last block still reports the completed image, so a test can look at what was
    // stored.
    ASSERT_TRUE(last.completed);
    EXPECT_FALSE(last.completed->crcMatches());
    EXPECT_EQ(last.completed->bytes, image) << "the bytes stay written";
    EXPECT_FALSE(apply(card, command::kEnboot, 0, 2).acknowledged);
}

TEST(CardsimFirmwareCard, RefusesWritesOutsideTheImageUnerasedOrTwice) {
    FirmwareCard card;
    EXPECT_EQ(apply(card, command::kErase, 0x1000, 16).refusal, Refusal::Flash) << "no image announced yet";
    // The image covers 0x1000 to 0x103F. The two erases refused below miss these bounds by a
    // single byte, one at each end.
    apply(card, command::kBegin, 0x1000, 64, le32Text(0));
    EXPECT_FALSE(apply(card, command::kWrite, 0x1000, 4, "abcd").acknowledged) << "not erased yet";
    EXPECT_FALSE(apply(card, command::kErase, 0x0FFF, 16).acknowledged) << "starts before the image";
    EXPECT_FALSE(apply(card, command::kErase, 0x1000, 65).acknowledged) << "ends after the image";
    // Erases only the first half, up to 0x101F, so the write at 0x1020 further down hits the first
    // byte that is not erased.
    EXPECT_TRUE(apply(card, command::kErase, 0x1000, 32).acknowledged);
    EXPECT_TRUE(apply(card, command::kWrite, 0x1000, 4, "abcd").acknowledged);
    // Shares just 0x1002 and 0x1003 with the first write, which is enough to refuse the whole
    // block.
    const auto twice = apply(card, command::kWrite, 0x1002, 4, "efgh");
    EXPECT_FALSE(twice.acknowledged);
    EXPECT_NE(twice.note.find("already written"), std::string::npos) << twice.note;
    EXPECT_FALSE(apply(card, command::kWrite, 0x1020, 4, "ijkl").acknowledged) << "inside the image but not erased";
    EXPECT_FALSE(apply(card, command::kEnboot, 0, 2).acknowledged) << "image incomplete";
    // After an erase the bytes may be written again.
    EXPECT_TRUE(apply(card, command::kErase, 0x1000, 64).acknowledged);
    EXPECT_TRUE(apply(card, command::kWrite, 0x1002, 4, "efgh").acknowledged);
    // Erased bytes read as 0xFF, so the write at offset 2 has two of them on either side. The
    // literal is split because the e of efgh would otherwise count as another hex digit of the
    // escape.
    EXPECT_EQ(card.mainImage()->bytes.substr(0, 8), "\xFF\xFF" "efgh\xFF\xFF");
}

// No write can follow for a length of 0, so the erase itself has to report completion.
TEST(CardsimFirmwareCard, EmptyImageIsCompleteAfterItsErase) {
    FirmwareCard card;
    EXPECT_TRUE(apply(card, command::kBegin, 0x2000, 0, le32Text(0)).acknowledged);
    const auto erase = apply(card, command::kErase, 0x2000, 0);
    EXPECT_TRUE(erase.acknowledged);
    ASSERT_TRUE(erase.completed);
    EXPECT_EQ(erase.completed->length, 0u);
    EXPECT_TRUE(erase.completed->crcMatches());
}

// The NAND commands work without an announcement, so there is no expected length or CRC; the
// erased range alone decides when the image is complete.
TEST(CardsimFirmwareCard, NandImageIsTheErasedRangeAndCompletesWhenAllOfItIsWritten) {
    FirmwareCard card;
    const std::string image = pattern(30000, 3);
    EXPECT_FALSE(apply(card, command::kNandWrite, 0x8000, 4, "abcd").acknowledged) << "not erased";
    EXPECT_TRUE(apply(card, command::kNandErase, 0x8000, 24576).acknowledged);
    // One erase frame takes at most 24576 bytes, so a second one covers the remaining 5424. The
    // two adjoining ranges count as one image.
    EXPECT_TRUE(apply(card, command::kNandErase, 0x8000 + 24576, 30000 - 24576).acknowledged);
    std::optional<StoredImage> completed;
    // 30000 is 39 * 768 + 48, so the fortieth block carries only 48 bytes, and completion must not
    // be reported before it.
    for (uint32_t at = 0; at < image.size(); at += 768) {
        const uint32_t n = std::min<uint32_t>(768, static_cast<uint32_t>(image.size()) - at);
        const auto outcome = apply(card, command::kNandWrite, 0x8000 + at, n, image.substr(at, n));
        ASSERT_TRUE(outcome.acknowledged) << outcome.note;
        if (outcome.completed) {
            EXPECT_EQ(at + n, image.size()) << "complete only with the last block";
            completed = outcome.completed;
        }
    }
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->region, "nand");
    EXPECT_EQ(completed->address, 0x8000u);
    EXPECT_EQ(completed->bytes, image);
    EXPECT_EQ(completed->crc, crcOf(image));
}

// The region keeps one span from its lowest to its highest erased address, here limited to 1 MiB.
// A true result from erase() or write() is a refusal.
TEST(CardsimFlashRegion, KeepsItsSpanWithinTheLimitAndTheAddressSpace) {
    FlashRegion region(1 << 20);
    EXPECT_FALSE(region.erase(0x100000, 0x1000));
    // The span now runs from 0x080000 to 0x101000, which is 0x81000 bytes. The next erase would
    // stretch it to 0x201000, or 0x181000 bytes, and is refused.
    EXPECT_FALSE(region.erase(0x080000, 0x1000)) << "grows downwards";
    EXPECT_TRUE(region.erase(0x200000, 0x1000)) << "beyond 1 MiB of span";
    EXPECT_TRUE(region.erase(0xFFFFFF00, 0x200)) << "past 4 GiB";
    // The first byte would still fit at the last address, but the second would lie past 4 GiB.
    EXPECT_TRUE(region.write(0xFFFFFFFF, "ab"));
    // Two erases of 0x1000 bytes were accepted; the gap between them belongs to the span but does
    // not count as erased.
    EXPECT_EQ(region.erasedUnwritten(), 0x2000u);
    EXPECT_FALSE(region.write(0x080010, "xy"));
    // Starts two bytes before the write at 0x080010 and ends two after it, so it would show a
    // write that spilled over.
    EXPECT_EQ(region.read(0x08000E, 6), "\xFF\xFFxy\xFF\xFF");
    EXPECT_EQ(region.erasedUnwritten(), 0x2000u - 2);
    EXPECT_EQ(region.read(0x300000, 2), "\xFF\xFF") << "never touched";
}

}  // namespace
}  // namespace cardsim
