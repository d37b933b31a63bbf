#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "ADDRESS:PORT" as the tools and simulators take it on their command lines:
// ADDRESS a dotted IPv4 address (names are not resolved, as everywhere in
// this system), PORT a decimal number from 1 to 65535.
namespace platform {

struct HostPort {
    std::string host;  // the dotted address as given
    uint16_t port = 0;
};

struct HostPortRules {
    // Port 0 is taken: a listening address whose port the system chooses.
    bool portZero = false;
    // The ":PORT" may be left out; this port is used then.
    std::optional<uint16_t> defaultPort;
};

// The address of `text`, or nullopt with `error` saying what is wrong
// (quoting the part at fault, e.g. "\"70000\" is not a port (1 to 65535)").
std::optional<HostPort> parseHostPort(std::string_view text, std::string& error, const HostPortRules& rules = {});

}  // namespace platform
