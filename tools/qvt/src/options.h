// The command line of qvt: global options, a command and its arguments.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qvt {

struct CommandLine {
    std::vector<std::string> servers;            // HOST:PORT, in order
    std::map<std::string, std::string> values;  // --name value (the last one wins)
    std::vector<std::string> flags;              // --name without a value
    std::string command;
    std::vector<std::string> arguments;          // positional arguments of the command

    bool flag(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
};

// Parses argv; nullopt with a message for an unknown option or a missing value.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error);

extern const char kUsage[];

}  // namespace qvt
