/*
 * Turns the command line into an Arguments value, or into one message that says what is wrong with
 * it. The words are scanned by getopt_long, each value is checked as it comes, and the missing
 * pieces are looked for after the scan. An error is held back until the end because a help or
 * version request anywhere on the line overrides it.
 */
#include "tools/flashcard/src/arguments.h"

#include <getopt.h>

#include <charconv>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/host_port.h"

namespace flashcard {

// The default port is written out here but comes from the initial value of Arguments::port, so the
// two must be changed together. The exit statuses likewise repeat what run and the usage error
// return.
const char* usageText() {
    return "Usage: flashcard --card ADDR[:PORT] --region main|nand --address A IMAGE [--boot VALUE]\n"
           "Downloads a firmware image to an LED controller card through libflasher and\n"
           "shows its progress.\n"
           "\n"
           "  --card ADDR[:PORT]   the card's dotted IPv4 address and port (default 8005)\n"
           "  --region main|nand   main flash (announce, erase, 768-byte blocks) or NAND\n"
           "                       flash (erase in 24,576-byte steps, 768-byte blocks)\n"
           "  --address A          flash address of the image's first byte (decimal, or\n"
           "                       hexadecimal with 0x)\n"
           "  IMAGE                the image file (\"-\": standard input)\n"
           "  --boot VALUE         after the download, tell the card to start the image\n"
           "                       (VALUE is passed to the card as it is)\n"
           "  --log FILE           the update log (default: log/update.log beside the\n"
           "                       program in a build, $XDG_STATE_HOME/signworks/update.log\n"
           "                       when installed)\n"
           "  -h, --help           show this text and exit\n"
           "  -V, --version        show the version and exit\n"
           "\n"
           "The progress bar and the library's messages (in the terminal's encoding) go\n"
           "to standard error, the bar only when that is a terminal; what was written\n"
           "goes to standard output. The traffic is dumped into the update log.\n"
           "\n"
           "Exit status:\n"
           "  0  every step succeeded\n"
           "  1  the card could not be reached or a step failed (the message names the\n"
           "     step: begin, erase, write or boot, and why)\n"
           "  2  bad command line\n";
}

// The whole text must be a number: "0x10" gives 16 and "010" gives 10, as a leading zero does not
// mean octal. Signs and blanks are refused because from_chars takes neither for an unsigned type.
std::optional<uint32_t> parseNumber(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // A bare "0x" leaves no digits, "4294967296" sets ec as out of range, and "12ab" stops before
    // the end; each gives nullopt.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

namespace {
// Takes the port already in arguments as the default, 8005 at the start, and changes host and port
// only when the whole text was accepted.
bool parseCard(const std::string& text, Arguments& arguments, std::string& error) {
    std::string refusal;
    const auto card =
        platform::parseHostPort(text, refusal, {.defaultPort = static_cast<uint16_t>(arguments.port)});
    if (!card) {
        error = "--card: " + refusal;
        return false;
    }
    arguments.card = card->host;
    arguments.port = card->port;
    return true;
}
}  // namespace

// Fills arguments as it goes, so after a false return they may be partly set. A true return means
// a complete request, or one for help or version, where the other fields may be missing or wrong.
bool parseArguments(int argc, const char* const* argv, Arguments& arguments, std::string& error) {
    // Starting at 256 keeps these codes clear of the character codes that getopt_long returns,
    // such as 'h', 'V', ':' and '?'.
    enum Code : int { kCard = 256, kRegion, kAddress, kBoot, kLog };
    static const option options[] = {{"card", required_argument, nullptr, kCard},
                                     {"region", required_argument, nullptr, kRegion},
                                     {"address", required_argument, nullptr, kAddress},
                                     {"boot", required_argument, nullptr, kBoot},
                                     {"help", no_argument, nullptr, 'h'},
                                     {"log", required_argument, nullptr, kLog},
                                     {"version", no_argument, nullptr, 'V'},
                                     {nullptr, 0, nullptr, 0}};
    // getopt_long reorders the words it is given, so it works on a copy.
    std::vector<std::string> words(argv, argv + argc);
    // These point into the strings of words, which must therefore not be changed or resized while
    // the scan or the code after it uses them. The closing null matches the form of argv.
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    optind = 0;  // a fresh scan, also on a second call
    opterr = 0;  // the messages are ours

    // --help and --version win over anything else on the line, so the first
    // error is kept until every option has been seen.
    bool haveCard = false, haveRegion = false, haveAddress = false;
    std::string firstError;
    auto fail = [&](std::string message) {
        if (firstError.empty()) firstError = std::move(message);
    };
    // The leading colon in ":hV" makes a missing value come back as ':' rather than '?', so the
    // two mistakes can be told apart in the default case.
    for (int code; (code = getopt_long(argc, pointers.data(), ":hV", options, nullptr)) != -1;) {
        const std::string value = optarg != nullptr ? optarg : "";
        switch (code) {
            case 'h': arguments.help = true; break;
            case 'V': arguments.version = true; break;
            case kLog:
                // An empty path stands for the default place in Arguments, so an empty --log value
                // would otherwise pass for no --log at all.
                if (value.empty()) fail("--log: the file name is empty");
                arguments.logPath = value;
                break;
            case kCard:
                if (std::string message; !parseCard(value, arguments, message)) fail(message);
                else haveCard = true;
                break;
            case kRegion:
                if (value == "main") arguments.region = Region::Main;
                else if (value == "nand") arguments.region = Region::Nand;
                else fail("--region: \"" + value + "\" is neither main nor nand");
                // Set for a bad value too: its error is already recorded, and "missing" would be
                // the wrong complaint.
                haveRegion = true;
                break;
            case kAddress:
            case kBoot: {
                const char* option = code == kAddress ? "--address" : "--boot";
                const auto number = parseNumber(value);
                if (!number) {
                    fail(std::string(option) + ": \"" + value + "\" is not a 32-bit number");
                } else if (code == kAddress) {
                    arguments.address = *number;
                    haveAddress = true;
                } else {
                    arguments.boot = *number;
                }
                break;
            }
            default: fail(platform::getoptError(code, pointers.data())); break;
        }
    }
    // Comes before every check, so "--help --region x" succeeds although the region is wrong and
    // the card is missing.
    if (arguments.help || arguments.version) return true;
    // getopt_long has moved the options to the front, so the words from optind on are the
    // operands: one is the image, two or more are an error.
    if (firstError.empty() && argc - optind > 1)
        fail("only one IMAGE, \"" + std::string(pointers[optind + 1]) + "\" is a second one");
    if (optind < argc) arguments.imagePath = pointers[optind];
    error = firstError;
    if (!error.empty()) return false;
    // One missing piece is reported at a time, in this order. An IMAGE given as an empty word also
    // counts as missing.
    if (!haveCard) error = "--card is missing";
    else if (!haveRegion) error = "--region is missing";
    else if (!haveAddress) error = "--address is missing";
    else if (arguments.imagePath.empty()) error = "IMAGE is missing";
    return error.empty();
}

}  // namespace flashcard
