// Downloads through libflasher.so (loaded by this test program, with the
// transport and logger from its directory) to cardsim as a real process.
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <thread>

#include "flasher.h"
#include "flasher/tests/flasher_test_support.h"
#include "platform/named_mutex.h"
#include "tools/cardsim/testing/cardsim_process.h"
#include "tools/cardsim/testing/firmware_sim_process.h"

namespace flasher::testing {
namespace {

using cardsim::testing::FirmwareFrameRecord;
using cardsim::testing::FirmwareSimProcess;

std::vector<std::string> commandsOf(const std::vector<FirmwareFrameRecord>& frames) {
    std::vector<std::string> names;
    for (const auto& frame : frames) names.push_back(frame.command);
    return names;
}

// Goes through the exported C function, as a host program would. The library calls back into
// recorder while this call runs, so the messages and percentages are complete once it returns.
int32_t downloadMain(const Link& link, uint32_t address, const std::string& image, Recorder& recorder) {
    return KX_EFLASHDownLoad(link.get(), address, image.data(), static_cast<uint32_t>(image.size()), &recorder.callbacks);
}

int32_t downloadNand(const Link& link, uint32_t address, const std::string& image, Recorder& recorder) {
    return KX_NFLASHDownLoad(link.get(), address, image.data(), static_cast<uint32_t>(image.size()), &recorder.callbacks);
}

// Checks one main download from three sides: the callbacks the caller sees, the frames the card
// received and the image it stored.
TEST(FlasherDownload, MainImageOf2000Bytes) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    const std::string image = patternImage(2000);
    Recorder recorder;
    EXPECT_EQ(downloadMain(link, 0x08000000, image, recorder), 0);

    // The first 100 comes from the last block, the second from the closing report that goes with
    // the success text. The blocks in between give 76800 / 2000 = 38 and 153600 / 2000 = 76.
    EXPECT_EQ(recorder.progress, (std::vector<int32_t>{0, 38, 76, 100, 100}));
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"开始下载", "DownLoad：38%\n", "DownLoad：76%\n",
                                                            "DownLoad：100%\n", "下载成功"}));
    const auto frames = card.frames();
    // This must stay an ASSERT: the loop below indexes three five-element arrays by the number of
    // frames.
    ASSERT_EQ(commandsOf(frames), (std::vector<std::string>{"KX_BEGIN", "KX_ERASE", "KX_WRITE", "KX_WRITE", "KX_WRITE"}));
    // Begin and erase carry the whole length, each write only its own block. The write addresses
    // therefore step by 768, which is 0x300.
    const uint32_t lengths[] = {2000, 2000, 768, 768, 464};
    const uint32_t addresses[] = {0x08000000, 0x08000000, 0x08000000, 0x08000300, 0x08000600};
    const int sequences[] = {0, 0, 0, 1, 2};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].length, lengths[i]) << i;
        EXPECT_EQ(frames[i].address, addresses[i]) << i;
        EXPECT_EQ(frames[i].sequence, sequences[i]) << i;
        EXPECT_TRUE(frames[i].acknowledged()) << i << ": " << frames[i].outcome;
    }
    EXPECT_EQ(card.mainImage(), image);
    EXPECT_TRUE(card.waitForLog("main image complete: address 0x08000000 length 2000"));
    EXPECT_NE(card.logText().find("matches the announced one"), std::string::npos) << "the CRC-32 announced by KX_BEGIN";

    // The boot command carries the sequence number where the download left it.
    EXPECT_EQ(KX_EFLASHEnboot(link.get(), 0x08000000), 0);
    const auto boot = card.frames().back();
    EXPECT_EQ(boot.command, "KX_ENBOOT");
    // Three acknowledged blocks moved the counter from 0 to 3, and the boot command does not reset
    // it.
    EXPECT_EQ(boot.sequence, 3);
    EXPECT_EQ(boot.address, 0x08000000u);
    EXPECT_EQ(boot.length, 2u);
    EXPECT_TRUE(boot.acknowledged());
}

TEST(FlasherDownload, NandImageOf50000Bytes) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    const std::string image = patternImage(50000, 1);
    Recorder recorder;
    EXPECT_EQ(downloadNand(link, 0x20000, image, recorder), 0);

    // The start report and the three erase steps. Erasing fills the first half, so it ends at 50
    // and not at 100.
    std::vector<int32_t> expected = {0, 24, 49, 50};
    std::vector<std::string> texts = {"开始下载", "下载：24%\n", "下载：49%\n", "下载：50%\n"};
    // Mirrors the write half: the first block gives 50 + 1 / 2 = 50, the second 50 + 3 / 2 = 51,
    // with both divisions truncating. The 66th pass reaches 50688, is limited to 50000 and ends
    // the loop.
    for (uint32_t done = 768;; done += 768) {
        const uint32_t written = std::min<uint32_t>(done, 50000);
        expected.push_back(static_cast<int32_t>(50 + written * 100 / 50000 / 2));
        texts.push_back("下载：" + std::to_string(expected.back()) + "%\n");
        if (written == 50000) break;
    }
    expected.push_back(100);
    texts.push_back("下载成功");
    ASSERT_EQ(expected.size(), 4u + 66u + 1u);
    EXPECT_EQ(recorder.progress, expected);
    EXPECT_EQ(recorder.messages, texts);

    const auto frames = card.frames();
    ASSERT_EQ(frames.size(), 3u + 66u);
    // Two full erase blocks cover 49152 bytes, which leaves 848 for the third.
    const uint32_t eraseLengths[] = {24576, 24576, 848};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].command, "KX_NERASE");
        EXPECT_EQ(frames[i].address, 0x20000u + 24576u * i);
        EXPECT_EQ(frames[i].length, eraseLengths[i]);
    }
    for (size_t i = 3; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].command, "KX_NWRITE");
        EXPECT_EQ(frames[i].address, 0x20000u + 768u * (i - 3));
        // Compared with the first frame and not with a fixed number, because the counter belongs
        // to the process and earlier tests may have left it at another value.
        EXPECT_EQ(frames[i].sequence, frames[0].sequence) << "NAND downloads leave the number alone";
        EXPECT_TRUE(frames[i].acknowledged()) << frames[i].outcome;
    }
    // 65 full blocks hold 49920 bytes, so the last one carries 80.
    EXPECT_EQ(frames.back().length, 50000u - 65u * 768u);
    EXPECT_EQ(card.nandImage(), image);
}

TEST(FlasherDownload, EraseFrameOnTheWire) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    Recorder recorder;
    ASSERT_EQ(downloadMain(link, 0x00010000, patternImage(0x2000), recorder), 0);
    const auto wires = card.wires();
    ASSERT_GE(wires.size(), 2u);
    // Index 1 is the erase, sent right after the begin command. The frame itself starts at FF A5
    // and is 17 bytes long; the twelve bytes before it are not made by CommandFrame. The sequence
    // byte is 0 whatever ran earlier, since a main download resets the counter.
    EXPECT_EQ(wires[1], "04 00 00 00 11 00 00 00 08 00 00 00 FF A5 00 00 11 00 40 01 00 00 01 00 00 20 00 00 E8");
}

TEST(FlasherDownload, TheFirstFailureEndsTheDownloadAtOnce) {
    struct Case {
        std::vector<std::string> faults;
        bool nand;
        std::vector<std::string> framesSent;
        std::vector<int32_t> progress;
        int32_t bootAfter;  // a half-written announced main image cannot boot
    };
    // The number in a fault counts from 0: write:1 lets the first block through, which reports 38,
    // and fails the second. For nwrite:0 all three erases succeed, so progress reaches 50 before
    // the failure.
    const Case cases[] = {
        {{"--firmware-refuse", "begin"}, false, {"KX_BEGIN"}, {0}, 0},
        {{"--firmware-wrong-code", "erase"}, false, {"KX_BEGIN", "KX_ERASE"}, {0}, -1},
        {{"--firmware-refuse", "write:1"}, false, {"KX_BEGIN", "KX_ERASE", "KX_WRITE", "KX_WRITE"}, {0, 38}, -1},
        {{"--firmware-refuse", "nerase:1"}, true, {"KX_NERASE", "KX_NERASE"}, {0, 24}, 0},
        {{"--firmware-wrong-code", "nwrite:0"}, true, {"KX_NERASE", "KX_NERASE", "KX_NERASE", "KX_NWRITE"}, {0, 24, 49, 50}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults[0] + " " + c.faults[1]);
        // A fresh card for each case keeps the faults and the half-written images of one case out
        // of the next.
        FirmwareSimProcess card(c.faults);
        ASSERT_TRUE(card.running()) << card.startError();
        Link link("127.0.0.1", card.port());
        ASSERT_EQ(link.openResult(), 0);
        Recorder recorder;
        const std::string image = patternImage(c.nand ? 50000 : 2000);
        const int32_t result = c.nand ? downloadNand(link, 0, image, recorder) : downloadMain(link, 0, image, recorder);
        // A refusal and a wrong echo give the same result, as isAcknowledgement answers false for
        // both.
        EXPECT_EQ(result, -1);
        EXPECT_EQ(recorder.progress, c.progress) << "no progress after the failure";
        // Up to the failure each percentage comes with exactly one text: 0 with the start text,
        // the others through both().
        EXPECT_EQ(recorder.messages.size(), c.progress.size());
        EXPECT_EQ(commandsOf(card.frames()), c.framesSent);
        // The link stays open: the card still answers on it.
        EXPECT_EQ(KX_EFLASHEnboot(link.get(), 1), c.bootAfter);
        EXPECT_EQ(card.frames().back().command, "KX_ENBOOT");
    }
}

TEST(FlasherDownload, RefusedBootCommandGivesMinusOne) {
    FirmwareSimProcess card({"--firmware-refuse", "enboot"});
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    EXPECT_EQ(KX_EFLASHEnboot(link.get(), 0x1234), -1);
    // The boot value travels as the frame's first argument, the place where other commands carry
    // their address, so the simulator records it there.
    EXPECT_EQ(card.frames().back().address, 0x1234u);
}

TEST(FlasherDownload, DroppedConnectionGivesTheTransportsError) {
    FirmwareSimProcess card({"--firmware-drop", "write:1"});
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    Recorder recorder;
    // A broken connection must stay distinguishable from a refusal, so the transport's own code is
    // expected here and not -1.
    EXPECT_EQ(downloadMain(link, 0, patternImage(2000), recorder), ECONNRESET);
    EXPECT_EQ(recorder.progress, (std::vector<int32_t>{0, 38}));
    EXPECT_NE(KX_EFLASHEnboot(link.get(), 1), 0) << "the card hung up";
}

TEST(FlasherDownload, ASlowCardIsWaitedFor) {
    // The erase is answered after 1.5 s, beyond the transport's 1-second
    // receive time-out: the framed request keeps waiting for the reply.
    FirmwareSimProcess card({"--firmware-slow", "erase", "--firmware-slow-ms", "1500"});
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    Recorder recorder;
    const std::string image = patternImage(1000);
    EXPECT_EQ(downloadMain(link, 0, image, recorder), 0);
    EXPECT_EQ(card.mainImage(), image);
    // The logged time confirms that the delay took place, so the success above is not that of a
    // card answering promptly.
    EXPECT_NE(card.logText().find("KX_ERASE seq 0 address 0x00000000 length 1000 -> ack after 1500 ms"), std::string::npos);
}

TEST(FlasherDownload, ZeroLengthImages) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    Recorder main;
    // A null image is accepted when its length is 0. Begin and erase are still sent, but no write
    // follows, and progress jumps from 0 to 100.
    EXPECT_EQ(KX_EFLASHDownLoad(link.get(), 0x400, nullptr, 0, &main.callbacks), 0);
    EXPECT_EQ(main.progress, (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(main.messages, (std::vector<std::string>{"开始下载", "下载成功"}));
    const auto frames = card.frames();
    ASSERT_EQ(commandsOf(frames), (std::vector<std::string>{"KX_BEGIN", "KX_ERASE"}));
    EXPECT_EQ(frames[0].length, 0u);
    EXPECT_NE(card.logText().find("KX_BEGIN seq 0 address 0x00000400 length 0 crc32 0x00000000 -> ack"), std::string::npos);

    Recorder nand;
    // A valid pointer with length 0 covers the other form of an empty image. Both NAND loops are
    // skipped, so the card still counts just the two frames of the main download.
    const char empty[1] = {};
    EXPECT_EQ(KX_NFLASHDownLoad(link.get(), 0x400, empty, 0, &nand.callbacks), 0);
    EXPECT_EQ(nand.progress, (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(card.frames().size(), 2u) << "no NAND frame";
}

TEST(FlasherDownload, OneMebibyteImageIsStoredByteForByte) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    const std::string image = patternImage(1 << 20, 7);
    Recorder recorder;
    EXPECT_EQ(downloadMain(link, 0x08000000, image, recorder), 0);
    // 1,048,576 / 768 is 1365.33, hence 1366 blocks, framed by the opening 0 and the closing 100.
    EXPECT_EQ(recorder.progress.size(), 1u + 1366u + 1u);
    const auto stored = card.mainImage();
    ASSERT_TRUE(stored);
    // Comparing inside EXPECT_TRUE makes a mismatch print the stored size instead of two images of
    // a mebibyte each.
    EXPECT_TRUE(*stored == image) << "stored " << stored->size() << " bytes";
    EXPECT_EQ(KX_EFLASHEnboot(link.get(), 0x08000000), 0);
    // The sequence number is 8 bits: block 256 carries 0 again.
    const auto frames = card.frames();
    ASSERT_GT(frames.size(), 2u + 257u);
    // The offset of 2 skips begin and erase, so the second index is the block number counted from
    // 0.
    EXPECT_EQ(frames[2 + 255].sequence, 255);
    EXPECT_EQ(frames[2 + 256].sequence, 0);
}

TEST(FlasherDownload, NandEraseWaitsForTheLockOfTheCardsAddress) {
    // An address of its own, so that no other test shares the lock.
    const std::string address = "127.0.0.37";
    FirmwareSimProcess card({}, address);
    ASSERT_TRUE(card.running()) << card.startError();
    Link link(address, card.port());
    ASSERT_EQ(link.openResult(), 0);
    auto lock = platform::NamedMutex::open(address);
    ASSERT_TRUE(lock);
    ASSERT_EQ(lock->lock(), 0);

    Recorder recorder;
    const std::string image = patternImage(3000);
    // The async policy is needed: a deferred task would not start until get(), and wait_for would
    // not report a timeout. The lambda works on link, image and recorder by reference; they are
    // declared before the future, whose destructor waits for the task, so they outlive it.
    auto download = std::async(std::launch::async, [&] { return downloadNand(link, 0, image, recorder); });
    EXPECT_EQ(download.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    EXPECT_TRUE(card.frames().empty()) << "no erase while another holds the card";
    // The lock has to be released before the longer wait, as the download cannot send its first
    // erase until then.
    ASSERT_EQ(lock->unlock(), 0);
    ASSERT_EQ(download.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(download.get(), 0);
    EXPECT_EQ(card.nandImage(), image);
    // Released after the erase: the lock is free again.
    EXPECT_EQ(lock->lock(0), 0);
    lock->unlock();
}

TEST(FlasherDownload, NandEraseIsNotHeldUpByAnotherUsersLockOfTheAddress) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    const std::string address = "127.0.0.38";
    FirmwareSimProcess card({}, address);
    ASSERT_TRUE(card.running()) << card.startError();
    // Another local user takes the mutex of the card's address and keeps it.
    int held[2];
    // The pipe lets the child report that it holds the lock, so the download is not started too
    // early.
    ASSERT_EQ(::pipe(held), 0);
    const pid_t stranger = ::fork();
    ASSERT_GE(stranger, 0);
    if (stranger == 0) {
        // Groups and group id go first, because after setuid the process no longer has the
        // privilege to change them. The child leaves through _exit so that it does not run the
        // exit handlers inherited from the test program.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        auto lock = platform::NamedMutex::open(address);
        if (!lock || lock->lock(0) != 0) ::_exit(11);
        (void)!::write(held[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has taken the lock and written its byte.
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    ::close(held[0]);
    ::close(held[1]);

    Link link(address, card.port());
    ASSERT_EQ(link.openResult(), 0);
    Recorder recorder;
    const std::string image = patternImage(3000);
    auto download = std::async(std::launch::async, [&] { return downloadNand(link, 0, image, recorder); });
    // The outcome is only stored here. The child sleeps until it is killed, so it is ended and
    // reaped before the ASSERT, which may leave the test.
    const auto status = download.wait_for(std::chrono::seconds(20));
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
    ASSERT_EQ(status, std::future_status::ready) << "the erase waited for a stranger's lock";
    EXPECT_EQ(download.get(), 0);
    EXPECT_EQ(card.nandImage(), image);
}

TEST(FlasherInterface, NullArgumentsAndTheUnsupportedVersionQuery) {
    EXPECT_EQ(KX_ReadVersion(nullptr), E_KX_FAIL);
    // The code has its top bit set and is negative as an int32_t, so it is compared in unsigned
    // form.
    EXPECT_EQ(static_cast<uint32_t>(E_KX_FAIL), 0xE6000001u);
    EXPECT_EQ(KX_EFLASHDownLoad(nullptr, 0, "x", 1, nullptr), E_KX_FAIL);
    EXPECT_EQ(KX_NFLASHDownLoad(nullptr, 0, "x", 1, nullptr), E_KX_FAIL);
    EXPECT_EQ(KX_EFLASHEnboot(nullptr, 0), E_KX_FAIL);
    KX_Close(nullptr);
    // The null out pointer is rejected before any connection is tried, so the port number does not
    // matter.
    EXPECT_EQ(KX_TcpOpen("127.0.0.1", 1, nullptr), 87);

    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    Link link("127.0.0.1", card.port());
    ASSERT_EQ(link.openResult(), 0);
    EXPECT_EQ(KX_ReadVersion(link.get()), E_KX_FAIL);
    EXPECT_EQ(KX_EFLASHDownLoad(link.get(), 0, nullptr, 10, nullptr), 87) << "a null image with a length";
    EXPECT_EQ(KX_NFLASHDownLoad(link.get(), 0, nullptr, 10, nullptr), 87);
    // Both refusals above happen before a command is built, so the card must have seen nothing.
    EXPECT_TRUE(card.frames().empty());
    // Without callbacks the download runs all the same.
    const std::string image = patternImage(100);
    EXPECT_EQ(KX_NFLASHDownLoad(link.get(), 0, image.data(), 100, nullptr), 0);
    EXPECT_EQ(card.nandImage(), image);
}

TEST(FlasherInterface, OpenFailuresLeaveNothingOpen) {
    struct Case {
        const char* address;
        uint16_t port;
        int32_t result;
    };
    // With nobody listening on this port, a real connection attempt ends in ECONNREFUSED. The
    // result 87 for the other addresses thus shows that they are turned down before connecting.
    const uint16_t closed = cardsim::testing::unusedPort();
    const Case cases[] = {
        {"127.0.0.1", closed, ECONNREFUSED},
        {"localhost", closed, 87},  // dotted IPv4 only
        {"300.1.1.1", closed, 87},
        {nullptr, closed, 87},
    };
    for (const Case& c : cases) {
        // A marker that is never dereferenced. KX_TcpOpen stores the link only on success, so any
        // change after a failure would show.
        KX_LINK* link = reinterpret_cast<KX_LINK*>(0x1);
        EXPECT_EQ(KX_TcpOpen(c.address, c.port, &link), c.result) << (c.address ? c.address : "null");
        EXPECT_EQ(link, reinterpret_cast<KX_LINK*>(0x1)) << "the out pointer stays as it was";
    }
}

}  // namespace
}  // namespace flasher::testing
