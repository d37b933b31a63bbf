// The firmware side of cardsim as a real process, spoken to byte by byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>

#include "tools/cardsim/tests/firmware_test_frames.h"
#include "tools/cardsim/testing/cardsim_process.h"
#include "tools/cardsim/testing/firmware_sim_process.h"
#include "tools/cardsim/testing/raw_client.h"

namespace cardsim::testing {
namespace {

// Runs cardsim as a separate process and talks to its firmware port over raw connections. ask()
// wraps a command frame in a transport request, sends it and decodes the 20-byte answer into a
// Reply, which acknowledges() then judges. What the process did with the frames is read back
// through the FirmwareSimProcess object: its log, its lists of frames and wire dumps, and the
// stored images. Order matters inside a test, since the process tracks a sequence number per
// connection and counts frames for its fault points. The command codes are spelled out here, apart
// from those in the program's own header.
constexpr uint8_t kErase = 0x01, kWrite = 0x02, kEnboot = 0x04, kNandErase = 0x05, kNandWrite = 0x06, kBegin = 0x0A;

// A default Reply, with arrived false, stands for a failed send or an answer that is not 20 bytes
// long, so callers can pass it to acknowledges() without checking first.
struct Reply {
    bool arrived = false;
    int32_t kind = 0, length = 0, status = 0;
    uint8_t flags = 0, code = 0;
};

// Collects the bytes from the highest down in an unsigned value and converts at the end, so 08 00
// 00 00 gives 8 and FF FF FF FF gives -1. The caller must make sure that four bytes exist at the
// offset; ask() does so by its size check.
int32_t le32At(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

// Sends one request and reads the 20-byte answer.
Reply ask(RawClient& client, const std::string& frame, int32_t replySize = 8, int waitMs = 2000) {
    Reply reply;
    if (!client.send(request(frame, replySize))) return reply;
    const std::string bytes = client.read(waitMs, 20);
    if (bytes.size() != 20) return reply;
    // The 12-byte transport header comes first, so bytes 14 and 15 are bytes 2 and 3 of the 8-byte
    // card reply: flags and echoed code.
    reply = {true, le32At(bytes, 0), le32At(bytes, 4), le32At(bytes, 8), static_cast<uint8_t>(bytes[14]),
             static_cast<uint8_t>(bytes[15])};
    return reply;
}

// Demands the full success pattern, with bit 0 of the flags clear. False can mean refused,
// mismatched or not arrived at all; tests that must tell these apart read the Reply's fields or
// the log.
bool acknowledges(const Reply& reply, uint8_t code) {
    return reply.arrived && reply.kind == 4 && reply.length == 8 && reply.status == 0 && reply.code == code &&
           (reply.flags & 1) == 0;
}

std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes. The added i >> 8 shifts each page by one, so bytes 0,
    // 256 and 768 are 0, 1 and 3, and a block stored at the wrong offset shows up in the
    // comparison.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + (i >> 8));
    return bytes;
}

uint32_t crcOf(const std::string& bytes) {
    return static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TEST(CardsimFirmware, StoresADownloadedImageAndReportsIt) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    ASSERT_TRUE(client.connected());
    const std::string image = pattern(2000);
    // The begin command announces address, length and CRC; the CRC travels as four data bytes, low
    // byte first. The 2000 bytes then go out as blocks of 768, 768 and 464.
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kBegin, 0x10000, 2000, le32Text(crcOf(image)))), kBegin));
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kErase, 0x10000, 2000)), kErase));
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kWrite, 0x10000, 768, image.substr(0, 768))), kWrite));
    // Begin, erase and the first write all carry 0; from here the number grows by one with each
    // acknowledged write, and the boot command carries the 3 that is due after the third.
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(1, kWrite, 0x10300, 768, image.substr(768, 768))), kWrite));
    EXPECT_FALSE(card.mainImage()) << "written only when complete";
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(2, kWrite, 0x10600, 464, image.substr(1536))), kWrite));
    EXPECT_EQ(card.mainImage(), image);
    EXPECT_NE(card.logText().find("main image complete: address 0x00010000 length 2000 crc32"), std::string::npos);
    EXPECT_NE(card.logText().find("matches the announced one"), std::string::npos);
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(3, kEnboot, 0x10000, 2)), kEnboot));

    const auto frames = card.frames();
    // Six frames in order of arrival: begin, erase, three writes, boot. Index 4 is therefore the
    // last write, with sequence 2 and 464 bytes.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].command, "KX_BEGIN");
    EXPECT_EQ(frames[4].command, "KX_WRITE");
    EXPECT_EQ(frames[4].sequence, 2);
    EXPECT_EQ(frames[4].address, 0x10600u);
    EXPECT_EQ(frames[4].length, 464u);
    EXPECT_EQ(frames[5].command, "KX_ENBOOT");
    EXPECT_EQ(frames[5].address, 0x10000u);
    const auto wires = card.wires();
    ASSERT_EQ(wires.size(), 6u);
    // The erase request byte by byte: kind 4, frame length 0x11 and reply size 8, then the frame.
    // Its 2000 bytes appear as D0 07 00 00, and the sum 0xCE gives the checksum 0x31.
    EXPECT_EQ(wires[1], "04 00 00 00 11 00 00 00 08 00 00 00 FF A5 00 00 11 00 40 01 00 00 01 00 D0 07 00 00 31");
    // A long request is cut short in the dump but keeps its full size: 12 header bytes, 17 frame
    // bytes and 768 data bytes make 797.
    EXPECT_TRUE(wires[2].ends_with("(797 bytes)")) << wires[2];
}

TEST(CardsimFirmware, NandImageIsWrittenWhenEveryErasedByteIsWritten) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    const std::string image = pattern(1000);
    // No begin command announces a NAND image, so the erased range of 1000 bytes sets when it is
    // complete: 768 bytes from 0x200 and 232 from 0x500.
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(4, kNandErase, 0x200, 1000)), kNandErase));
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(4, kNandWrite, 0x200, 768, image.substr(0, 768))), kNandWrite));
    EXPECT_FALSE(card.nandImage());
    // The sequence stays 4 throughout, because NAND writes do not advance it the way main image
    // writes do.
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(4, kNandWrite, 0x500, 232, image.substr(768))), kNandWrite));
    EXPECT_EQ(card.nandImage(), image);
}

TEST(CardsimFirmware, SequenceNumbersFollowTheCardsRule) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    // The CRC-32 of no bytes is 0, so the refusal below comes from the sequence number and not
    // from a wrong CRC.
    const std::string crcOfEmpty = le32Text(0);
    EXPECT_FALSE(acknowledges(ask(client, commandFrame(1, kBegin, 0, 0, crcOfEmpty)), kBegin)) << "KX_BEGIN carries 0";
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kBegin, 0, 1536, le32Text(crcOf(pattern(1536))))), kBegin));
    EXPECT_FALSE(acknowledges(ask(client, commandFrame(1, kErase, 0, 1536)), kErase)) << "repeats the number before it";
    // A refused frame leaves the expected number alone: the erase passes with 0 right after its
    // refusal with 1.
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kErase, 0, 1536)), kErase));
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kWrite, 0, 768, pattern(768))), kWrite));
    EXPECT_FALSE(acknowledges(ask(client, commandFrame(0, kWrite, 768, 768, pattern(1536).substr(768))), kWrite))
        << "an acknowledged write advances the number";
    EXPECT_NE(card.logText().find("refused: sequence 0 where 1 was due"), std::string::npos);
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(1, kWrite, 768, 768, pattern(1536).substr(768))), kWrite));
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(2, kEnboot, 7, 2)), kEnboot));

    // A new connection takes the number of its first frame.
    RawClient second(card.port());
    EXPECT_TRUE(acknowledges(ask(second, commandFrame(200, kNandErase, 0, 16)), kNandErase));
    // The NAND erase did not advance the number, so 200 is still due and 201 is refused. The first
    // connection stood at another number, which shows that the count belongs to the connection.
    EXPECT_FALSE(acknowledges(ask(second, commandFrame(201, kNandWrite, 0, 16, pattern(16))), kNandWrite));
}

TEST(CardsimFirmware, BrokenFramesAreRefusedAndTheConnectionStays) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    std::string badChecksum = commandFrame(0, kNandErase, 0, 16);
    // Flipping one bit guarantees a checksum that differs from the right one.
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 0x10);
    const Reply refused = ask(client, badChecksum);
    ASSERT_TRUE(refused.arrived);
    EXPECT_EQ(refused.flags & 1, 1);
    EXPECT_EQ(refused.code, kNandErase);
    EXPECT_NE(card.logText().find("-> refused: checksum"), std::string::npos);

    // The frame itself is valid here; the reply size of 4 in the transport header causes the
    // refusal.
    const Reply smallBuffer = ask(client, commandFrame(0, kNandErase, 0, 16), 4);
    EXPECT_EQ(smallBuffer.flags & 1, 1) << "a reply size below 8";
    const Reply unknown = ask(client, commandFrame(0, 0x33, 0, 0));
    EXPECT_EQ(unknown.flags & 1, 1);
    EXPECT_EQ(unknown.code, 0x33);
    // The same connection and the same sequence number still work after three refusals.
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kNandErase, 0, 16)), kNandErase));
}

TEST(CardsimFirmware, RequestsItCannotReadCloseTheConnection) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const std::string frame = commandFrame(0, kNandErase, 0, 16);
    struct Case {
        std::string bytes;
        std::string logged;
    };
    // The last two entries are bare headers with no frame behind them, so the process has to
    // decide from the length field alone. A0 86 01 00 is 0x186A0, or 100000, and FF FF FF FF is
    // -1.
    const Case cases[] = {
        {request(frame, 8, 5), "frame kind 5 is not a request (4); closing"},
        {request(frame, 8, 6), "frame kind 6 is not a request (4); closing"},
        {std::string("\x04\0\0\0\xA0\x86\x01\0\x08\0\0\0", 12), "request of 100000 bytes (at most 4096); closing"},
        {std::string("\x04\0\0\0\xFF\xFF\xFF\xFF\x08\0\0\0", 12), "request of -1 bytes"},
    };
    for (const Case& c : cases) {
        // Each case needs its own connection, since the process closes it.
        RawClient client(card.port());
        ASSERT_TRUE(client.send(c.bytes));
        EXPECT_EQ(client.read(3000), "");
        EXPECT_TRUE(client.closedByPeer()) << c.logged;
        // The log comes from another process and may lag behind the close, so the test waits for
        // the line instead of reading once.
        EXPECT_TRUE(card.waitForLog(c.logged)) << c.logged;
    }
}

TEST(CardsimFirmware, FaultSwitchesStrikeAtTheirFrame) {
    // Indexes count from 0 for each command, and a refused frame counts too. The NAND writes below
    // are therefore 0 stored, 1 refused, 2 the repeat that is stored, and 3 dropped. A point
    // without an index, like erase, strikes at its first frame.
    FirmwareSimProcess card({"--firmware-refuse", "nwrite:1", "--firmware-wrong-code", "erase", "--firmware-drop",
                             "nwrite:3", "--firmware-slow", "nerase:1", "--firmware-slow-ms", "1500"});
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    const std::string block = pattern(16);
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kNandErase, 0, 64)), kNandErase));
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kNandWrite, 0, 16, block)), kNandWrite));
    const Reply refused = ask(client, commandFrame(0, kNandWrite, 16, 16, block));
    EXPECT_EQ(refused.flags & 1, 1);
    EXPECT_EQ(refused.code, kNandWrite);
    EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kNandWrite, 16, 16, block)), kNandWrite))
        << "the refused block was not stored";

    const Reply wrong = ask(client, commandFrame(0, kErase, 0, 0));
    EXPECT_EQ(wrong.flags & 1, 0);
    EXPECT_EQ(wrong.code, 0x02) << "KX_ERASE answered with 0x02";

    // Slower than the transport's 1-second receive time-out, but it comes.
    ASSERT_TRUE(client.send(request(commandFrame(0, kNandErase, 64, 64))));
    // The delay of 1500 ms lies between the two waits: nothing may arrive in the first 1000 ms,
    // and the complete 20 bytes must arrive within the next 3000.
    EXPECT_EQ(client.read(1000, 20), "");
    EXPECT_EQ(client.read(3000, 20).size(), 20u);
    EXPECT_TRUE(card.waitForLog("-> ack after 1500 ms (fault: slow)"));

    ASSERT_TRUE(client.send(request(commandFrame(0, kNandWrite, 32, 16, block))));
    EXPECT_EQ(client.read(3000), "");
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_TRUE(card.waitForLog("-> dropped the connection (fault: drop at nwrite:3)"));
}

TEST(CardsimFirmware, TheTextSidesFaultModeAppliesToo) {
    FirmwareSimProcess card({"--fault", "close"});
    ASSERT_TRUE(card.running()) << card.startError();
    RawClient client(card.port());
    // The request is well formed, so the close can only come from the general --fault option.
    ASSERT_TRUE(client.send(request(commandFrame(0, kNandErase, 0, 16))));
    EXPECT_EQ(client.read(3000), "");
    EXPECT_TRUE(client.closedByPeer());
}

TEST(CardsimFirmware, StopWritesWhatWasReceivedSoFar) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    {
        RawClient client(card.port());
        const std::string image = pattern(1000);
        ask(client, commandFrame(0, kBegin, 0x40, 1000, le32Text(crcOf(image))));
        ask(client, commandFrame(0, kErase, 0x40, 1000));
        // Just 768 of the announced 1000 bytes are sent, and the client goes out of scope before
        // the process is stopped.
        EXPECT_TRUE(acknowledges(ask(client, commandFrame(0, kWrite, 0x40, 768, image.substr(0, 768))), kWrite));
    }
    EXPECT_EQ(card.stop(), 0);
    const auto stored = card.mainImage();
    ASSERT_TRUE(stored);
    // Each pattern byte depends on its own position alone, so pattern(768) equals the start of
    // pattern(1000). The 232 bytes never written read as 0xFF.
    EXPECT_EQ(*stored, pattern(768) + std::string(232, '\xFF'));
    EXPECT_NE(card.logText().find("firmware main image incomplete: address 0x00000040 length 1000"), std::string::npos);
}

TEST(CardsimFirmware, CommandLine) {
    const std::string program = siblingProgram("cardsim");
    const ProgramResult help = runProgram(program, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--firmware-listen ADDR:PORT"), std::string::npos);
    EXPECT_NE(help.out.find("--firmware-refuse POINT"), std::string::npos);
    // The --listen value is valid, so the exit code 2 and the message come from the firmware
    // option.
    const ProgramResult bad = runProgram(program, {"--listen", "127.0.0.1:0", "--firmware-refuse", "block:2"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--firmware-refuse: \"block:2\" is not a command"), std::string::npos) << bad.err;
    const ProgramResult badListen = runProgram(program, {"--listen", "127.0.0.1:0", "--firmware-listen", "card:1"});
    EXPECT_EQ(badListen.exitCode, 2);
    EXPECT_NE(badListen.err.find("\"card\" is not a dotted IPv4 address"), std::string::npos) << badListen.err;
}

}  // namespace
}  // namespace cardsim::testing
