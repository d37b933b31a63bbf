// The firmware side's frame checks, reply layout and fault points.
#include <gtest/gtest.h>

#include "tools/cardsim/tests/firmware_test_frames.h"
#include "tools/cardsim/src/firmware_frame.h"
#include "tools/cardsim/src/firmware_options.h"

namespace cardsim {
namespace {

using testing::commandFrame;

// Exercises the building blocks of the firmware side by direct calls, with no process or
// connection involved. Hand-built frames go into checkCommandFrame(), which gives back either a
// decoded frame or a refusal with its reason, and buildReply() lays out the answer from a code, a
// sequence number and a refusal. The transport header is tested in both directions. Fault points
// are parsed from text and then matched against a command code and an index. The tests share no
// state, and commandFrame() computes length and checksum itself, so the checker is measured
// against an independent encoding.
TEST(CardsimFirmwareFrame, AcceptsTheFramesOfEveryCommand) {
    const std::string block(768, '\x5A');
    const std::string frames[] = {
        commandFrame(0, command::kBegin, 0x10000, 2000, "\x01\x02\x03\x04"),
        commandFrame(0, command::kErase, 0x10000, 0x2000),
        commandFrame(7, command::kWrite, 0x10300, 768, block),
        commandFrame(7, command::kWrite, 0x10300, 1, "x"),
        commandFrame(9, command::kEnboot, 0xABCD, 2),
        commandFrame(1, command::kNandErase, 0, 24576),
        commandFrame(1, command::kNandWrite, 0, 768, block),
    };
    for (const std::string& frame : frames) {
        const FrameCheck check = checkCommandFrame(frame);
        // ASSERT rather than EXPECT, because the lines below dereference the optional and must not
        // run when it is empty.
        ASSERT_TRUE(check.frame.has_value()) << check.problem;
        EXPECT_EQ(check.frame->code, static_cast<uint8_t>(frame[7]));
        EXPECT_EQ(check.frame->sequence, static_cast<uint8_t>(frame[2]));
        // Sixteen bytes come before the data and one checksum byte after it, so a 785-byte frame
        // holds 768 data bytes.
        EXPECT_EQ(check.frame->data.size(), frame.size() - 17);
    }
    // The two arguments travel with the low byte first: 0x00010000 is sent as 00 00 01 00, and a
    // checker reading them the other way round would report 0x100.
    const FrameCheck erase = checkCommandFrame(commandFrame(0, command::kErase, 0x00010000, 0x2000));
    EXPECT_EQ(erase.frame->first, 0x00010000u);
    EXPECT_EQ(erase.frame->second, 0x2000u);
}

TEST(CardsimFirmwareFrame, RefusesBrokenFramesWithTheReason) {
    const std::string good = commandFrame(3, command::kErase, 0x100, 0x200);
    // Changes one byte and leaves the checksum as it was, so the sum is wrong too. The cases using
    // this still expect Framing, which pins the order: lead and fixed bytes are judged before the
    // checksum.
    const auto changed = [&](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::string badChecksum = good;
    badChecksum.back() = static_cast<char>(badChecksum.back() + 1);
    // Adding a zero byte ahead of the checksum leaves the sum valid, so the length field, still 17
    // for 18 bytes, is the one thing wrong.
    const std::string longer = good.substr(0, 16) + std::string(1, '\0') + good.substr(16);
    struct Case {
        std::string bytes;
        Refusal refusal;
        std::string problemPart;
    };
    // The cases built by a fresh commandFrame() call have a correct checksum and so get as far as
    // the command and argument checks. The limits sit one step past accepted values: 24577 against
    // 24576 for a NAND erase, 769 against 768 for a NAND write.
    const Case cases[] = {
        {good.substr(0, 16), Refusal::Framing, "shorter than 17"},
        {changed(0, '\xFE'), Refusal::Framing, "lead bytes"},
        {changed(1, '\xA4'), Refusal::Framing, "lead bytes"},
        {changed(3, 1), Refusal::Framing, "byte 3"},
        {changed(6, 0x41), Refusal::Framing, "byte 6"},
        {longer, Refusal::Framing, "length field 17 but 18"},
        {badChecksum, Refusal::Checksum, "checksum"},
        {commandFrame(3, 0x07, 0, 0), Refusal::Command, "unknown command code 0x07"},
        {commandFrame(3, command::kBegin, 0, 10), Refusal::Arguments, "4"},
        {commandFrame(3, command::kErase, 0, 10, "ab"), Refusal::Arguments, "data bytes"},
        {commandFrame(3, command::kEnboot, 5, 3), Refusal::Arguments, "instead of 2"},
        {commandFrame(3, command::kNandErase, 0, 24577), Refusal::Arguments, "24577"},
        {commandFrame(3, command::kNandErase, 0, 0), Refusal::Arguments, "of 0 bytes"},
        {commandFrame(3, command::kWrite, 0, 3, "ab"), Refusal::Arguments, "announces 3 bytes but carries 2"},
        {commandFrame(3, command::kWrite, 0, 0), Refusal::Arguments, "0 data bytes"},
        {commandFrame(3, command::kNandWrite, 0, 769, std::string(769, 'x')), Refusal::Arguments, "769"},
    };
    for (const Case& c : cases) {
        const FrameCheck check = checkCommandFrame(c.bytes);
        EXPECT_FALSE(check.frame.has_value()) << c.problemPart;
        EXPECT_EQ(check.refusal, c.refusal) << check.problem;
        EXPECT_NE(check.problem.find(c.problemPart), std::string::npos) << check.problem;
    }
    // The code and sequence of a refused frame are still echoed.
    const FrameCheck bad = checkCommandFrame(badChecksum);
    EXPECT_EQ(bad.code, command::kErase);
    EXPECT_EQ(bad.sequence, 3);
}

TEST(CardsimFirmwareFrame, ReplyCarriesFlagCodeAndChecksum) {
    const std::string ok = buildReply(command::kWrite, 5, false, Refusal::None);
    ASSERT_EQ(ok.size(), kReplyBytes);
    EXPECT_EQ(ok[2], 0);
    EXPECT_EQ(static_cast<uint8_t>(ok[3]), command::kWrite);
    const std::string refused = buildReply(command::kErase, 0, true, Refusal::Checksum);
    EXPECT_EQ(refused[2] & 1, 1);
    EXPECT_EQ(static_cast<uint8_t>(refused[3]), command::kErase);
    // Byte 5 carries the numeric value of the refusal, so renumbering the enum changes what goes
    // over the wire.
    EXPECT_EQ(refused[5], static_cast<char>(Refusal::Checksum));
    uint8_t sum = 0;
    for (const char c : refused) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    // The last byte is the complement of the sum of the others, so adding up the whole reply gives
    // 0xFF: a sum of 0xCE is closed by 0x31.
    EXPECT_EQ(sum, 0xFF);
}

TEST(CardsimFirmwareFrame, TransportHeaderRoundTrip) {
    const std::string bytes = encodeTransportHeader({4, 17, 8});
    EXPECT_EQ(bytes, std::string("\x04\0\0\0\x11\0\0\0\x08\0\0\0", 12));
    // The explicit length of 12 keeps the embedded zero bytes. All three fields are signed: FF FF
    // FF FF reads as -1, and a lone 0x80 in the top byte as the smallest 32-bit value.
    const TransportHeader header = decodeTransportHeader(std::string("\x06\0\0\0\xFF\xFF\xFF\xFF\0\0\0\x80", 12));
    EXPECT_EQ(header.kind, 6);
    EXPECT_EQ(header.length, -1);
    EXPECT_EQ(header.status, INT32_MIN);
}

TEST(CardsimFirmwareOptions, FaultPointsAndTheirMatches) {
    const auto write2 = parseFaultPoint("write:2");
    ASSERT_TRUE(write2);
    EXPECT_TRUE(write2->matches(command::kWrite, 2));
    EXPECT_FALSE(write2->matches(command::kWrite, 1));
    EXPECT_FALSE(write2->matches(command::kNandWrite, 2));
    // Without an index the point matches the command at whatever index, here 0 and 41.
    const auto erase = parseFaultPoint("erase");
    ASSERT_TRUE(erase);
    EXPECT_TRUE(erase->matches(command::kErase, 0));
    EXPECT_TRUE(erase->matches(command::kErase, 41));
    EXPECT_EQ(describe(*write2), "write:2");
    for (const char* bad : {"", "wrte", "write:", "write:x", "write:-1", ":3", "erase:1:2"})
        EXPECT_FALSE(parseFaultPoint(bad)) << bad;

    FirmwareOptions options;
    std::string error;
    EXPECT_TRUE(isFirmwareOption("--firmware-refuse"));
    EXPECT_FALSE(isFirmwareOption("--fault"));
    ASSERT_TRUE(parseFirmwareOption("--firmware-refuse", "nwrite:5", options, error)) << error;
    // A repeated option adds a point instead of replacing the earlier one, hence the two entries
    // expected below.
    ASSERT_TRUE(parseFirmwareOption("--firmware-refuse", "begin", options, error)) << error;
    ASSERT_TRUE(parseFirmwareOption("--firmware-slow-ms", "2500", options, error)) << error;
    EXPECT_EQ(options.faults.refuse.size(), 2u);
    EXPECT_EQ(options.faults.slowMs, 2500u);
    EXPECT_FALSE(parseFirmwareOption("--firmware-drop", "block", options, error));
    EXPECT_NE(error.find("--firmware-drop"), std::string::npos);
    EXPECT_FALSE(parseFirmwareOption("--firmware-slow-ms", "soon", options, error));
    EXPECT_FALSE(parseFirmwareOption("--firmware-colour", "red", options, error));
}

}  // namespace
}  // namespace cardsim
