#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace flashcard {

enum class Region { Main, Nand };

// One run of flashcard as its command line asks for it.
struct Arguments {
    bool help = false;
    bool version = false;
    std::string card;          // dotted IPv4 address
    int32_t port = 8005;       // the card's port
    Region region = Region::Main;
    uint32_t address = 0;
    std::string imagePath;     // "-": standard input
    std::string logPath;       // --log: the update log (empty: the default place)
    std::optional<uint32_t> boot;  // send the boot command with this value afterwards
};

// False with a message for anything that is not a valid command line.
// Numbers are decimal or hexadecimal with 0x.
bool parseArguments(int argc, const char* const* argv, Arguments& arguments, std::string& error);

// A 32-bit number in decimal or with 0x in hexadecimal.
std::optional<uint32_t> parseNumber(const std::string& text);

const char* usageText();

}  // namespace flashcard
