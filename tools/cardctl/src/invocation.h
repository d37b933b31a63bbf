#pragma once
#include <cstdint>
#include <string>

#include "cardkit.h"

namespace cardctl {

enum class Command { Heartbeat, Info, Raw, Area, Line, Delete, Set };

// One run of cardctl as the command line asks for it.
struct Invocation {
    bool help = false;
    bool version = false;
    bool verbose = false;
    bool escapeReply = false;  // print the reply escaped on one line
    bool json = false;         // one JSON object per reply line
    bool convert = true;       // UTF-8 on the terminal, GBK on the wire
    std::string address;
    int32_t port = 0;
    Command command = Command::Heartbeat;
    std::string text;           // the card's bytes
    SDK_AREA area{};            // area and line
    int32_t followUp = SDK_NO_FOLLOW_UP;
    int32_t size = 16;          // line
    int32_t areaNumber = 0;     // delete
    int32_t number = 0;         // set
    int32_t length = 0;         // set: the length written into the command
    int32_t capacity = 40960;   // heartbeat and info: the reply area
};

// False with a message for anything that is not a valid command line.
bool parseInvocation(int argc, const char* const* argv, Invocation& invocation, std::string& error);

const char* usageText();

}  // namespace cardctl
