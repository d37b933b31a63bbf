// flashcard's pieces: the command line, the failed step, the update log
// reader, the progress display and the terminal text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flasher.h"
#include "platform/testing/temp_dir.h"
#include "tools/flashcard/src/arguments.h"
#include "tools/flashcard/src/failure.h"
#include "tools/flashcard/src/progress_display.h"
#include "tools/flashcard/src/update_log.h"

namespace flashcard {
namespace {

// Puts the program name in front, as in a real argv. The words are taken by value, so the caller's
// list stays as it was. No null pointer follows the last word; the count alone marks the end.
bool parse(std::vector<const char*> words, Arguments& arguments, std::string& error) {
    words.insert(words.begin(), "flashcard");
    return parseArguments(static_cast<int>(words.size()), words.data(), arguments, error);
}

TEST(FlashcardArguments, ValidCommandLines) {
    Arguments a;
    std::string error;
    ASSERT_TRUE(parse({"--card", "10.0.0.7", "--region", "main", "--address", "0x08000000", "fw.bin"}, a, error)) << error;
    EXPECT_EQ(a.card, "10.0.0.7");
    // Without a port after the address, 8005 is used.
    EXPECT_EQ(a.port, 8005);
    EXPECT_EQ(a.region, Region::Main);
    EXPECT_EQ(a.address, 0x08000000u);
    EXPECT_EQ(a.imagePath, "fw.bin");
    // boot is empty unless --boot is given, so that a boot value of 0 can be told from no boot
    // command.
    EXPECT_FALSE(a.boot);

    Arguments b;
    ASSERT_TRUE(parse({"fw.bin", "--card=127.0.0.1:9000", "--region=nand", "--address=4096", "--boot", "0xFFFFFFFF"}, b,
                      error))
        << error;
    EXPECT_EQ(b.port, 9000);
    EXPECT_EQ(b.region, Region::Nand);
    EXPECT_EQ(b.address, 4096u);
    // The largest 32-bit value is an ordinary boot value and is not reserved to mean "none".
    EXPECT_EQ(b.boot, 0xFFFFFFFFu);

    // --help wins over anything else on the line.
    Arguments help;
    // The region "x" would be an error by itself; the parse still succeeds because help was asked
    // for. The next case does the same with an unknown option in front of --version.
    EXPECT_TRUE(parse({"--region", "x", "--help"}, help, error));
    EXPECT_TRUE(help.help);
    Arguments version;
    EXPECT_TRUE(parse({"--speed", "--version"}, version, error));
    EXPECT_TRUE(version.version);

    // Options after the image, abbreviated, and an image named like an option.
    Arguments c;
    // The word "--" ends the options, so "-fw.bin" after it is taken as the image and not as a
    // group of short options.
    ASSERT_TRUE(parse({"--card", "10.0.0.7", "--reg", "nand", "--addr", "0x10", "--", "-fw.bin"}, c, error)) << error;
    EXPECT_EQ(c.region, Region::Nand);
    EXPECT_EQ(c.address, 0x10u);
    EXPECT_EQ(c.imagePath, "-fw.bin");
}

TEST(FlashcardArguments, BadCommandLinesSayWhatIsWrong) {
    // Each line is meant to fail for one reason, and the error need only contain the given text.
    // 0x1FFFFFFFF needs 33 bits, and -1 must be refused rather than wrap to 0xFFFFFFFF. For a bad
    // port only the part after the colon is quoted.
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"--region", "main", "--address", "0", "fw"}, "--card is missing"},
        {{"--card", "1.2.3.4", "--address", "0", "fw"}, "--region is missing"},
        {{"--card", "1.2.3.4", "--region", "main", "fw"}, "--address is missing"},
        {{"--card", "1.2.3.4", "--region", "main", "--address", "0"}, "IMAGE is missing"},
        {{"--card", "card.local", "--region", "main", "--address", "0", "fw"}, "\"card.local\" is not a dotted IPv4"},
        {{"--card", "1.2.3.4:0", "--region", "main", "--address", "0", "fw"}, "\"0\" is not a port"},
        {{"--card", "1.2.3.4:70000", "--region", "main", "--address", "0", "fw"}, "\"70000\" is not a port"},
        {{"--card", "1.2.3.4", "--region", "flash", "--address", "0", "fw"}, "neither main nor nand"},
        {{"--card", "1.2.3.4", "--region", "main", "--address", "0x1FFFFFFFF", "fw"}, "not a 32-bit number"},
        {{"--card", "1.2.3.4", "--region", "main", "--address", "-1", "fw"}, "not a 32-bit number"},
        {{"--card", "1.2.3.4", "--region", "main", "--address", "0", "fw", "--boot", "go"}, "--boot: \"go\""},
        {{"--card", "1.2.3.4", "--region", "main", "--address", "0", "fw", "fw2"}, "only one IMAGE"},
        {{"--card", "1.2.3.4", "--region", "main", "--address", "0", "fw", "--speed", "9"}, "unrecognized option '--speed'"},
        {{"--card"}, "option '--card' requires an argument"},
        {{"--card", "1.2.3.4", "--region", "main", "--address", "0", "-x", "fw"}, "invalid option -- 'x'"},
    };
    for (const auto& [words, message] : cases) {
        Arguments arguments;
        std::string error;
        EXPECT_FALSE(parse(words, arguments, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// failedStep() works out the step from the number of progress calls made before the failure. In
// main flash, begin, erase and the first write all fail with 0 calls, so the last request code
// from the update log has to decide; without it the text names all three. In NAND each erase step
// counts as a call too, so the count alone is enough.
TEST(FlashcardFailure, StepFromTheProgressSoFar) {
    struct Case {
        Region region;
        uint32_t length, calls;
        std::optional<uint8_t> last;
        std::string text;
    };
    // From 0x1000, main block 2 starts at 0x1000 + 2 * 768 = 0x1600 with 464 of 2000 bytes left.
    // 50000 NAND bytes take three erase steps, the last at 0xD000 with 848 bytes, so calls 0 to 2
    // are erase steps and call 3 is block 0. Call 3 + 65 is block 65, at 0x1000 + 49920 = 0xD300
    // with the last 80 bytes.
    const Case cases[] = {
        {Region::Main, 2000, 0, KX_BEGIN, "the begin step failed (address 0x00001000, 2000 bytes)"},
        {Region::Main, 2000, 0, KX_ERASE, "the erase step failed (address 0x00001000, 2000 bytes)"},
        {Region::Main, 2000, 0, KX_WRITE, "the write step failed at block 0 (address 0x00001000, 768 bytes)"},
        {Region::Main, 2000, 0, std::nullopt, "the begin, erase or first write step failed"},
        {Region::Main, 2000, 2, std::nullopt, "the write step failed at block 2 (address 0x00001600, 464 bytes)"},
        {Region::Nand, 50000, 0, std::nullopt, "the erase step failed at erase step 0 (address 0x00001000, 24576 bytes)"},
        {Region::Nand, 50000, 2, std::nullopt, "the erase step failed at erase step 2 (address 0x0000D000, 848 bytes)"},
        {Region::Nand, 50000, 3, std::nullopt, "the write step failed at block 0 (address 0x00001000, 768 bytes)"},
        {Region::Nand, 50000, 3 + 65, std::nullopt, "the write step failed at block 65 (address 0x0000D300, 80 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(failedStep(c.region, 0x1000, c.length, c.calls, c.last)), c.text);
}

// The result mixes several kinds of value: -1 for a refusal, Linux errno values such as 104 and
// 111, and status words that are shown in hexadecimal.
TEST(FlashcardFailure, ResultTexts) {
    EXPECT_NE(resultText(-1).find("refused"), std::string::npos);
    EXPECT_NE(resultText(104).find("closed the connection"), std::string::npos);
    // As a signed number this value is negative too, so a test for "below zero" would wrongly
    // report it as a refusal.
    EXPECT_NE(resultText(static_cast<int32_t>(0xE6000003u)).find("not a valid reply"), std::string::npos);
    EXPECT_EQ(resultText(111), "Connection refused (error 111)");
    EXPECT_EQ(resultText(0x20000007), "the card answered with status 0x20000007");
}

TEST(FlashcardUpdateLog, CodeOfTheLastRequestOfThisThread) {
    // The first 12 bytes are the transport header and the frame starts at FF A5. Counting from 0,
    // byte 19 is the 01 after 40, which is the code expected below.
    const std::string erase =
        "0x2a 2026-01-02 03:04:05.678 [IN DATA: ] [INFO] 04 00 00 00 11 00 00 00 08 00 00 00 FF A5 00 00 11 00 40 01 00 "
        "00 01 00 00 20 00 00 E8 \r";
    EXPECT_EQ(requestCodeOf(erase, 0x2a), 0x01);
    EXPECT_FALSE(requestCodeOf(erase, 0x2b)) << "another thread";
    EXPECT_FALSE(requestCodeOf("0x2a 2026-01-02 03:04:05.678 [OUT DATA: ] [INFO] 04 00 00 00 08 00 00 00 00 00 00 00 \r", 0x2a));
    EXPECT_FALSE(requestCodeOf("0x2a 2026-01-02 03:04:05.678 [IN DATA: ] [INFO] 04 00 00 00 \r", 0x2a)) << "too short";
    EXPECT_FALSE(requestCodeOf("0x2a 2026-01-02 03:04:05.678 [UPDATE] [INFO] FILE: 1.0.0.1 FUNC: DllMain x\r", 0x2a));

    const platform::testing::TempDir directory("flashcard-update");
    const std::string path = directory.file("update.log");
    UpdateLog log(path);
    // With no file yet the mark is 0, and the read that follows finds nothing to open.
    log.mark();
    EXPECT_FALSE(log.lastRequestCode(0x2a)) << "no log yet";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fprintf(file, "%s\n", erase.c_str());
        std::fclose(file);
    }
    // Marking again puts the existing record behind the mark, so its code must no longer be
    // reported.
    log.mark();
    EXPECT_FALSE(log.lastRequestCode(0x2a)) << "before the mark";
    {
        // The file is opened to append, because rewriting it would move the new record to before
        // the mark.
        std::FILE* file = std::fopen(path.c_str(), "a");
        std::string begin = erase;
        // Only the code byte changes, from 01 to 0A, which tells the new request from the old one.
        // The reply record written after it must not count as a request.
        begin.replace(begin.find("40 01"), 5, "40 0A");
        std::fprintf(file, "%s\n0x2a 2026-01-02 03:04:06.000 [OUT DATA: ] [INFO] FF A5 00 0A 00 00 00 47 \r\n", begin.c_str());
        std::fclose(file);
    }
    EXPECT_EQ(log.lastRequestCode(0x2a), 0x0A);
    std::remove(path.c_str());
}

// Runs drive against a display that writes to memory and returns what was written. drive is a
// plain function pointer, so a lambda passed here must capture nothing.
std::string captured(bool terminal, void (*drive)(ProgressDisplay&)) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    {
        ProgressDisplay display(out, terminal);
        drive(display);
    }
    // The buffer and size are only sure to be up to date once the stream is closed or flushed, so
    // the text is copied after this. The buffer then belongs to the caller and has to be freed.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Mixes messages with and without a line end of their own, and progress steps with no message, so
// that both output modes can be checked on the same calls.
void sampleRun(ProgressDisplay& display) {
    display.progress(0);
    display.message("start");
    display.progress(5);
    display.message("at 5\n");
    display.progress(38);
    display.progress(39);
    display.progress(100);
    display.message("done");
    display.finish();
}

TEST(FlashcardProgress, NoBarAndNoPercentagesWhenNotATerminal) {
    // Each message gets exactly one line end, whether or not it brought its own.
    EXPECT_EQ(captured(false, sampleRun), "start\nat 5\ndone\n");
    // The library's own order: a step text after each step, the last one at
    // 100 %, then 100 % again before the closing message.
    const auto download = [](ProgressDisplay& display) {
        display.progress(0);
        display.message("begin");
        display.message("at 0%");
        // These are the steps of a 2000-byte image in blocks of 768: 768 / 2000 is 38 % and 1536 /
        // 2000 is 76 %, rounded down.
        for (const int percent : {38, 76, 100}) {
            display.progress(percent);
            display.message("DownLoad:" + std::to_string(percent) + "%");
        }
        display.progress(100);
        display.message("success");
        display.finish();
    };
    // The texts that carry a percentage are dropped, the one at 0 % included, while the opening
    // and closing messages stay.
    EXPECT_EQ(captured(false, download), "begin\nsuccess\n");
}

TEST(FlashcardProgress, OneRedrawnLineOnATerminal) {
    const std::string text = captured(true, sampleRun);
    // The carriage return and the erase sequence clear the old line first, so a shorter text
    // leaves no remains of a longer one.
    EXPECT_TRUE(text.ends_with("\r\033[K[##############################] 100%  done\n")) << text;
    // The bar has 30 cells; 5 % of them is 1.5, drawn as one.
    EXPECT_NE(text.find("\r\033[K[#-----------------------------]   5%  at 5"), std::string::npos) << text;
    // The line end inside "at 5\n" must not reach the terminal, or the bar would move down a line
    // instead of being redrawn.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "only the final line end";
}

}  // namespace
}  // namespace flashcard
