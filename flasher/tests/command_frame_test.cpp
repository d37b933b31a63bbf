// Command frames byte for byte, the acknowledgement rule, and the progress
// arithmetic and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flasher/src/command_frame.h"
#include "flasher.h"
#include "platform/code_page.h"
#include "flasher/src/progress.h"

namespace flasher {
namespace {

// Both calls of bytes() view the same buffer inside frame, so the two iterators form one valid
// range. The vector is a copy and may outlive the frame.
std::vector<uint8_t> bytesOf(const CommandFrame& frame) { return {frame.bytes().begin(), frame.bytes().end()}; }

TEST(FlasherFrame, EraseFrameOfTheFixedExample) {
    const CommandFrame frame(0, KX_ERASE, 0x00010000, 0x2000);
    // Length 0x11 is the 16-byte head plus the checksum. The bytes before the checksum add up to
    // 0x217; its low byte 0x17 complemented gives 0xE8.
    const std::vector<uint8_t> expected = {0xFF, 0xA5, 0x00, 0x00, 0x11, 0x00, 0x40, 0x01, 0x00,
                                           0x00, 0x01, 0x00, 0x00, 0x20, 0x00, 0x00, 0xE8};
    EXPECT_EQ(bytesOf(frame), expected);
}

TEST(FlasherFrame, LayoutOfEveryCommand) {
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
    struct Case {
        uint8_t sequence, code;
        uint32_t first, second;
        std::vector<uint8_t> data;
        size_t length;
    };
    // Each length is 17 plus the data size. The last case fills a frame to its limit: 785 is
    // 0x0311, the one length here that needs both length bytes. In the first case the second
    // argument, 2000, differs from the data size, since the constructor does not tie the two
    // together.
    const Case cases[] = {
        {7, KX_BEGIN, 0x12345678, 2000, {0xEF, 0xBE, 0xAD, 0xDE}, 21},
        {0, KX_ERASE, 0, 0, {}, 17},
        {255, KX_WRITE, 0xFFFFFF00, 5, data, 22},
        {3, KX_ENBOOT, 0xCAFEBABE, 2, {}, 17},
        {3, KX_NERASE, 0x4000, 24576, {}, 17},
        {9, KX_NWRITE, 0x4000, 768, std::vector<uint8_t>(768, 0xAB), 785},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code));
        const auto frame = bytesOf(CommandFrame(c.sequence, c.code, c.first, c.second, c.data));
        ASSERT_EQ(frame.size(), c.length);
        EXPECT_EQ(frame[0], 0xFF);
        EXPECT_EQ(frame[1], 0xA5);
        EXPECT_EQ(frame[2], c.sequence);
        EXPECT_EQ(frame[3], 0);
        EXPECT_EQ(frame[4] | frame[5] << 8, static_cast<int>(c.length));
        EXPECT_EQ(frame[6], 0x40);
        EXPECT_EQ(frame[7], c.code);
        // Widening each byte before the shift keeps the comparison unsigned, which matters for
        // values with the top bit set, such as 0xCAFEBABE.
        EXPECT_EQ(uint32_t(frame[8]) | uint32_t(frame[9]) << 8 | uint32_t(frame[10]) << 16 | uint32_t(frame[11]) << 24,
                  c.first);
        EXPECT_EQ(uint32_t(frame[12]) | uint32_t(frame[13]) << 8 | uint32_t(frame[14]) << 16 |
                      uint32_t(frame[15]) << 24,
                  c.second);
        // Cuts off the 16-byte head and the checksum. For a 17-byte frame both iterators meet,
        // giving the empty vector that a command without data expects.
        EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 16, frame.end() - 1), c.data);
        uint8_t sum = 0;
        for (const uint8_t b : frame) sum = static_cast<uint8_t>(sum + b);
        // The checksum equals 0xFF minus the low byte of the sum, so adding it always gives 0xFF.
        EXPECT_EQ(sum, 0xFF) << "bytes and checksum add up to 0xFF";
    }
}

TEST(FlasherFrame, ChecksumIsTheComplementOfTheByteSum) {
    // Bytes summing to 0x1FE: 0xFE mod 256, so the checksum is 0x01.
    const std::vector<uint8_t> sum1FE = {0xFF, 0xFF};
    EXPECT_EQ(frameChecksum(sum1FE), 0x01);
    EXPECT_EQ(frameChecksum({}), 0xFF);
    // 0x80 + 0x80 is 0x100, which wraps to 0 in eight bits, so the result matches that of no bytes
    // at all.
    const std::vector<uint8_t> sum100 = {0x80, 0x80};
    EXPECT_EQ(frameChecksum(sum100), 0xFF);
}

TEST(FlasherFrame, AcknowledgementNeedsTheCodeEchoAndAClearFailureFlag) {
    struct Case {
        std::vector<uint8_t> reply;
        uint8_t code;
        bool acknowledged;
    };
    // Replies that do not start with FF A5 are accepted too, because only bytes 2 and 3 are
    // examined. The two short replies depend on the size test running before any byte is read.
    const Case cases[] = {
        {{0xFF, 0xA5, 0x00, 0x01, 0, 0, 0, 0}, KX_ERASE, true},
        {{0, 0, 0xFE, 0x01, 9, 9, 9, 9}, KX_ERASE, true},   // only bit 0 of byte 2 is the flag
        {{0, 0, 0x01, 0x01, 0, 0, 0, 0}, KX_ERASE, false},  // failure flag
        {{0, 0, 0x00, 0x02, 0, 0, 0, 0}, KX_ERASE, false},  // wrong code echoed
        {{0, 0, 0x00, 0x0A, 0, 0, 0, 0}, KX_BEGIN, true},
        {{0, 0, 0x00}, KX_ERASE, false},                    // too short to hold the echo
        {{}, 0x00, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAcknowledgement(c.reply, c.code), c.acknowledged);
}

TEST(FlasherProgress, PercentagesOfTheMainAndNandExamples) {
    EXPECT_EQ(percentDone(768, 2000), 38u);
    EXPECT_EQ(percentDone(1536, 2000), 76u);
    EXPECT_EQ(percentDone(2000, 2000), 100u);
    // Halving comes after truncation: 24576 of 50000 is 49.15, cut to 49 and then to 24.
    EXPECT_EQ(percentDone(24576, 50000) / 2, 24u);
    EXPECT_EQ(percentDone(49152, 50000) / 2, 49u);
    EXPECT_EQ(percentDone(50000, 50000) / 2, 50u);
}

TEST(FlasherProgress, LargeImagesDoNotWrap) {
    // 42,949,673 bytes is the first length whose done * 100 leaves 32 bits.
    const uint32_t large = 100'000'000;
    // The product here is 5,000,000,000; in 32 bits it would wrap to 705,032,704 and give 7
    // percent.
    EXPECT_EQ(percentDone(large / 2, large), 50u);
    EXPECT_EQ(percentDone(large, large), 100u);
    EXPECT_EQ(percentDone(0xFFFFFFFFu, 0xFFFFFFFFu), 100u);
    EXPECT_EQ(percentDone(42'949'672, 42'949'672), 100u);
}

TEST(FlasherProgress, TextsAreGbkAndSayWhatTheyShould) {
    EXPECT_EQ(platform::gbkToUtf8(kStartText), "开始下载");
    EXPECT_EQ(platform::gbkToUtf8(kSuccessText), "下载成功");
    EXPECT_EQ(platform::gbkToUtf8(mainProgressText(38)), "DownLoad：38%\n");
    EXPECT_EQ(platform::gbkToUtf8(nandProgressText(100)), "下载：100%\n");
    // The literal is split because a hex escape takes all hex digits that follow, so the 7 would
    // otherwise join \xBA.
    EXPECT_EQ(mainProgressText(7), "DownLoad\xA3\xBA" "7%\n");
}

TEST(FlasherProgress, NullCallbacksAreSkipped) {
    ProgressReport(nullptr).both(5, "x");
    KX_CALLBACKS none{};
    ProgressReport(&none).both(5, "x");
    struct Seen {
        int percent = -1;
        std::string text;
    } seen;
    // Value initialisation leaves onProgress null, so both() must skip one callback and still make
    // the other.
    KX_CALLBACKS only{};
    only.context = &seen;
    only.onMessage = [](void* context, const char* text) { static_cast<Seen*>(context)->text = text; };
    ProgressReport(&only).both(5, "x");
    EXPECT_EQ(seen.text, "x");
    EXPECT_EQ(seen.percent, -1);
}

}  // namespace
}  // namespace flasher
