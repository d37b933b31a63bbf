// The command-line conventions the signworks programs share: what --version
// prints (help2man reads it for the man pages) and how a usage error is
// reported. Options themselves are parsed with getopt_long in each program.
#pragma once
#include <cstdio>
#include <string_view>

namespace platform {

// Exit status of a command line that cannot be run.
constexpr int kUsageExit = 2;

// "<program> (signworks) <version>"
inline void printVersion(std::string_view program, std::FILE* out = stdout) {
    std::fprintf(out, "%.*s (signworks) %s\n", static_cast<int>(program.size()), program.data(), SIGNWORKS_VERSION);
}

// "<program>: <message>" and where to find help, on `err`; gives kUsageExit.
inline int reportUsageError(std::string_view program, std::string_view message, std::FILE* err = stderr) {
    const int name = static_cast<int>(program.size());
    std::fprintf(err, "%.*s: %.*s\nTry '%.*s --help' for more information.\n", name, program.data(),
                 static_cast<int>(message.size()), message.data(), name, program.data());
    return kUsageExit;
}

}  // namespace platform
