// The command-line conventions the signworks programs share: what --version
// prints (help2man reads it for the man pages) and how a usage error is
// reported. Options themselves are parsed with getopt_long in each program.
#pragma once
#include <getopt.h>

#include <cstdio>
#include <string>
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

// What getopt_long (run with opterr = 0 and an option string starting with
// ':') just rejected, in glibc's own words: "unrecognized option '--x'",
// "invalid option -- 'x'", "option '--x' requires an argument", "option
// requires an argument -- 'x'". `code` is what it returned ('?' or ':').
inline std::string getoptError(int code, char* const* argv) {
    const std::string_view word = optind > 0 ? argv[optind - 1] : "";
    const bool isLong = word.starts_with("--");
    if (code == ':') {
        if (isLong) return "option '" + std::string(word.substr(0, word.find('='))) + "' requires an argument";
        return std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
    }
    if (optopt != 0 && !isLong) return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
    return "unrecognized option '" + std::string(word) + "'";
}

}  // namespace platform
