// flashcard as a program against cardsim's firmware side.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "tools/cardsim/testing/cardsim_process.h"
#include "tools/cardsim/testing/firmware_sim_process.h"

namespace flashcard {
namespace {

using cardsim::testing::FirmwareSimProcess;
using cardsim::testing::ProgramResult;

std::string program() { return cardsim::testing::siblingProgram("flashcard"); }

// An image file in the simulator's directory.
std::string writeImage(const FirmwareSimProcess& card, size_t size) {
    std::string bytes(size, '\0');
    // i * 13 alone repeats every 256 bytes, so the term i >> 9 is added to raise the pattern by
    // one every 512 bytes: byte 0 is 0 and byte 512 is 1. A 768-byte block written at another
    // block's place therefore changes the image and fails the comparison.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + (i >> 9));
    const std::string path = card.directory() + "/image-" + std::to_string(size) + ".bin";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    return path;
}

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs flashcard against the simulated card, with --card put in front of the test's own arguments.
// LC_ALL is set in the test process itself and stays set after the call, so each call names its
// locale anew.
ProgramResult flash(const FirmwareSimProcess& card, const std::vector<std::string>& arguments, const char* locale = "C.UTF-8",
                    std::string_view input = {}) {
    ::setenv("LC_ALL", locale, 1);
    std::vector<std::string> all = {"--card", "127.0.0.1:" + std::to_string(card.port())};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return cardsim::testing::runProgram(program(), all, {}, input, 60000);
}

TEST(FlashcardProgram, MainImageWithBoot) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const std::string image = writeImage(card, 2000);
    const ProgramResult result = flash(card, {"--region", "main", "--address", "0x08000000", image, "--boot", "0x08000000"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Piped: no bar and no percentages, the library's other messages on
    // standard error, what was done on standard output.
    EXPECT_EQ(result.err, "开始下载\n下载成功\n");
    EXPECT_EQ(result.out,
              "flashcard: 2000 bytes written to main flash at 0x08000000\n"
              "flashcard: boot command sent (value 0x08000000)\n");
    EXPECT_EQ(card.mainImage(), contents(image));
    // The last frame the card saw must be the boot command, which shows that it followed the whole
    // download.
    EXPECT_EQ(card.frames().back().command, "KX_ENBOOT");
}

// 50000 is a multiple of neither the 24576-byte erase step nor the 768-byte block, so the run ends
// with a short erase step (848 bytes) and a short block (80 bytes). The address is given in
// decimal and reported in hexadecimal: 4096 is 0x00001000.
TEST(FlashcardProgram, NandImage) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const std::string image = writeImage(card, 50000);
    const ProgramResult result = flash(card, {"--region", "nand", "--address", "4096", image});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "开始下载\n下载成功\n");
    EXPECT_EQ(result.out, "flashcard: 50000 bytes written to NAND flash at 0x00001000\n");
    EXPECT_EQ(card.nandImage(), contents(image));
}

TEST(FlashcardProgram, ImageFromStandardInputAndLogWhereAsked) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    // The bytes are read back from the file because this run gets them through standard input,
    // which the image name "-" selects.
    const std::string image = contents(writeImage(card, 1000));
    const std::string log = card.directory() + "/state/flash.log";
    // The test makes the log's directory itself, so a pass does not show that flashcard would
    // create a missing one.
    ASSERT_EQ(::mkdir((card.directory() + "/state").c_str(), 0700), 0);
    const ProgramResult result = flash(card, {"--region", "main", "--address", "0", "-", "--log", log}, "C.UTF-8", image);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "flashcard: 1000 bytes written to main flash at 0x00000000\n");
    EXPECT_EQ(card.mainImage(), image);
    const std::string records = contents(log);
    // This record comes from the library being loaded. Finding it in the file named by --log shows
    // that the log's place was settled before the load.
    EXPECT_NE(records.find("[UPDATE] [INFO] FILE: 1.0.0.1 FUNC: DllMain DLL_PROCESS_ATTACH"), std::string::npos) << records;
    EXPECT_NE(records.find("[IN DATA: ]"), std::string::npos) << "the traffic is dumped there";

    // A log that cannot be written must not stop the download: the exit code stays 0 and only a
    // notice is added.
    const ProgramResult unwritable =
        flash(card, {"--region", "main", "--address", "0", "-", "--log", "/proc/no/such.log"}, "C.UTF-8", image);
    EXPECT_EQ(unwritable.exitCode, 0) << unwritable.err;
    EXPECT_TRUE(unwritable.err.starts_with("flashcard: cannot write the update log /proc/no/such.log: ")) << unwritable.err;
    // Three lines are the notice and the library's start and success texts. A notice repeated for
    // each record would raise the count.
    EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 3) << "said once: " << unwritable.err;
}

// Each case starts a card with one fault and checks that the message names the step, the place and
// the reason. Both elements of faults must be present, since the loop reads faults[0] and
// faults[1].
TEST(FlashcardProgram, FailuresNameTheStepAndTheReason) {
    struct Case {
        std::vector<std::string> faults;
        std::string region;
        size_t size;
        std::string message;
    };
    // The places follow from blocks of 768 (0x300) bytes and NAND erase steps of 24576 (0x6000)
    // bytes, counted from 0x10000. Main block 2 starts at 0x10000 + 0x600 and holds the remaining
    // 2000 - 1536 = 464 bytes. NAND erase step 1 starts at 0x16000, and NAND block 4 at 0x10000 +
    // 0xC00.
    const Case cases[] = {
        {{"--firmware-refuse", "begin"}, "main", 2000,
         "flashcard: the begin step failed (address 0x00010000, 2000 bytes): the card refused it"},
        {{"--firmware-wrong-code", "erase"}, "main", 2000,
         "flashcard: the erase step failed (address 0x00010000, 2000 bytes): the card refused it"},
        {{"--firmware-refuse", "write:0"}, "main", 2000,
         "flashcard: the write step failed at block 0 (address 0x00010000, 768 bytes): the card refused it"},
        {{"--firmware-refuse", "write:2"}, "main", 2000,
         "flashcard: the write step failed at block 2 (address 0x00010600, 464 bytes): the card refused it"},
        {{"--firmware-drop", "write:1"}, "main", 2000,
         "flashcard: the write step failed at block 1 (address 0x00010300, 768 bytes): the card closed the connection"},
        {{"--firmware-refuse", "nerase:1"}, "nand", 50000,
         "flashcard: the erase step failed at erase step 1 (address 0x00016000, 24576 bytes): the card refused it"},
        {{"--firmware-refuse", "nwrite:4"}, "nand", 50000,
         "flashcard: the write step failed at block 4 (address 0x00010C00, 768 bytes): the card refused it"},
        {{"--firmware-refuse", "enboot"}, "main", 2000,
         "flashcard: the boot step failed (value 0x00000001): the card refused it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults[0] + " " + c.faults[1]);
        // The faults are fixed when the simulator starts, so each case needs a card of its own.
        FirmwareSimProcess card(c.faults);
        ASSERT_TRUE(card.running()) << card.startError();
        const ProgramResult result =
            flash(card, {"--region", c.region, "--address", "0x10000", writeImage(card, c.size), "--boot", "1"});
        EXPECT_EQ(result.exitCode, 1);
        // The leading line end demands that the message starts a line of its own, after the
        // library's earlier output, and is not glued to it.
        EXPECT_NE(result.err.find("\n" + c.message), std::string::npos) << result.err;
        // The boot command comes after the download, so its refusal is the one case in which the
        // success text has already appeared.
        const bool downloaded = c.faults[1] == "enboot";
        EXPECT_EQ(result.err.find("下载成功") != std::string::npos, downloaded) << "no success text after a failure";
    }
}

TEST(FlashcardProgram, UnreachableCardsAndBadInput) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const std::string image = writeImage(card, 100);
    const std::string closed = "127.0.0.1:" + std::to_string(cardsim::testing::unusedPort());
    // flash() would put the running card's address on the line, so this run calls runProgram()
    // directly with a port nobody listens on. The exact comparison also shows that no start text
    // is printed before the connection fails.
    const ProgramResult refused =
        cardsim::testing::runProgram(program(), {"--card", closed, "--region", "main", "--address", "0", image});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "flashcard: cannot connect to " + closed + ": Connection refused (error 111)\n");

    const ProgramResult missing = flash(card, {"--region", "main", "--address", "0", card.directory() + "/none.bin"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read " + card.directory() + "/none.bin: No such file or directory"), std::string::npos);
    const ProgramResult empty = flash(card, {"--region", "main", "--address", "0", writeImage(card, 0)});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("is empty"), std::string::npos);
    // From 0xFFFFFFB0 only 80 bytes are left below 2^32, so the 100-byte image does not fit.
    const ProgramResult beyond = flash(card, {"--region", "main", "--address", "0xFFFFFFB0", image});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_NE(beyond.err.find("pass the end of the 32-bit address space"), std::string::npos);
    // This covers the three runs above that name this card: the missing file, the empty file and
    // the address out of range.
    EXPECT_TRUE(card.frames().empty()) << "nothing was sent for bad input";

    // A bad command line exits with 2, while the failures above, found once the line was accepted,
    // exit with 1.
    const ProgramResult usage = flash(card, {"--region", "rom", "--address", "0", image});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.err, "flashcard: --region: \"rom\" is neither main nor nand\nTry 'flashcard --help' for more information.\n");
    const ProgramResult unknown = flash(card, {"--region", "main", "--address", "0", image, "--bogus"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, "flashcard: unrecognized option '--bogus'\nTry 'flashcard --help' for more information.\n");
    const ProgramResult help = cardsim::testing::runProgram(program(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: flashcard --card ADDR[:PORT] --region main|nand --address A IMAGE")) << help.out;
    // -V wins even though the region before it is invalid.
    const ProgramResult version = cardsim::testing::runProgram(program(), {"--region", "rom", "-V"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "flashcard (signworks) " SIGNWORKS_VERSION "\n");
}

// In the C locale each four-character text must give four '?', one for each character and not one
// for each of its two GBK bytes.
TEST(FlashcardProgram, MessagesFollowTheTerminalsEncoding) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const ProgramResult result = flash(card, {"--region", "main", "--address", "0", writeImage(card, 800)}, "C");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The Chinese texts become '?' (look-alikes: the terminal text's own tests).
    EXPECT_EQ(result.err, "????\n????\n");
}

}  // namespace
}  // namespace flashcard
