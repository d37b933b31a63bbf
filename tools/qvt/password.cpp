/*
 * Gets the password from the first source that applies: the named file or standard input, then a
 * prompt if asked for, then the environment. With none of them the result is an empty password,
 * not an error; nullopt is kept for a source that was asked for and failed.
 */
#include "password.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace qvt {

namespace {

void trimLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
}

std::optional<std::string> prompt() {
    // Opening the terminal directly lets the prompt work while standard input or output is
    // redirected.
    std::FILE* tty = std::fopen("/dev/tty", "r+");
    if (tty == nullptr) return std::nullopt;
    std::fputs("password: ", tty);
    std::fflush(tty);
    termios old{};
    const int fd = fileno(tty);
    const bool quiet = tcgetattr(fd, &old) == 0;
    if (quiet) {
        termios silent = old;
        silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(fd, TCSAFLUSH, &silent);
    }
    char buffer[256] = {};
    const bool got = std::fgets(buffer, sizeof buffer, tty) != nullptr;
    // Echo comes back before any return, or the user's shell would stay silent.
    if (quiet) tcsetattr(fd, TCSAFLUSH, &old);
    std::fputs("\n", tty);
    std::fclose(tty);
    if (!got) return std::nullopt;
    std::string s = buffer;
    trimLineEnd(s);
    return s;
}

}  // namespace

std::optional<std::string> readPassword(const CommandLine& line, std::string& error) {
    if (const auto file = line.value("password-file")) {
        std::string first;
        if (*file == "-") {
            std::getline(std::cin, first);
        } else {
            std::ifstream in(*file);
            if (!in) {
                error = "cannot read the password file " + *file;
                return std::nullopt;
            }
            // An empty file leaves the string empty and so gives an empty password.
            std::getline(in, first);
        }
        trimLineEnd(first);
        return first;
    }
    if (line.flag("ask-password")) {
        auto typed = prompt();
        if (!typed) error = "cannot ask for a password: no terminal";
        return typed;
    }
    if (const char* env = std::getenv("QVT_PASSWORD")) return std::string(env);
    return std::string();
}

}  // namespace qvt
