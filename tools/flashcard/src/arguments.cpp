#include "arguments.h"

#include <arpa/inet.h>

#include <charconv>
#include <string_view>

namespace flashcard {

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
           "  IMAGE                the image file\n"
           "  --boot VALUE         after the download, tell the card to start the image\n"
           "                       (VALUE is passed to the card as it is)\n"
           "  --help               show this text\n"
           "\n"
           "The library's messages are shown in the terminal's encoding; the traffic is\n"
           "dumped into log/update.log beside this program. Exit status: 0 when every\n"
           "step succeeded, 1 when the card could not be reached or a step failed (the\n"
           "message names the step: begin, erase, write or boot, and why), 2 for a bad\n"
           "command line.\n";
}

std::optional<uint32_t> parseNumber(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

namespace {
bool parseCard(const std::string& text, Arguments& arguments, std::string& error) {
    std::string host = text;
    if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        const auto port = parseNumber(text.substr(colon + 1));
        if (!port || *port == 0 || *port > 65535) {
            error = "--card: \"" + text.substr(colon + 1) + "\" is not a port (1 to 65535)";
            return false;
        }
        arguments.port = static_cast<int32_t>(*port);
    }
    in_addr parsed{};
    if (::inet_pton(AF_INET, host.c_str(), &parsed) != 1) {
        error = "--card: \"" + host + "\" is not a dotted IPv4 address";
        return false;
    }
    arguments.card = host;
    return true;
}
}  // namespace

bool parseArguments(int argc, const char* const* argv, Arguments& arguments, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            arguments.help = true;
            return true;
        }
    }
    bool haveCard = false, haveRegion = false, haveAddress = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!argument.starts_with("--")) {
            if (!arguments.imagePath.empty()) {
                error = "only one IMAGE, \"" + argument + "\" is a second one";
                return false;
            }
            arguments.imagePath = argument;
            continue;
        }
        std::string value;
        if (const size_t equals = argument.find('='); equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
        } else if (argument == "--card" || argument == "--region" || argument == "--address" || argument == "--boot") {
            if (i + 1 >= argc) {
                error = argument + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (argument == "--card") {
            if (!parseCard(value, arguments, error)) return false;
            haveCard = true;
        } else if (argument == "--region") {
            if (value == "main") {
                arguments.region = Region::Main;
            } else if (value == "nand") {
                arguments.region = Region::Nand;
            } else {
                error = "--region: \"" + value + "\" is neither main nor nand";
                return false;
            }
            haveRegion = true;
        } else if (argument == "--address" || argument == "--boot") {
            const auto number = parseNumber(value);
            if (!number) {
                error = argument + ": \"" + value + "\" is not a 32-bit number";
                return false;
            }
            if (argument == "--address") {
                arguments.address = *number;
                haveAddress = true;
            } else {
                arguments.boot = *number;
            }
        } else {
            error = "unknown option \"" + argument + "\"";
            return false;
        }
    }
    if (!haveCard) error = "--card is missing";
    else if (!haveRegion) error = "--region is missing";
    else if (!haveAddress) error = "--address is missing";
    else if (arguments.imagePath.empty()) error = "IMAGE is missing";
    return error.empty();
}

}  // namespace flashcard
