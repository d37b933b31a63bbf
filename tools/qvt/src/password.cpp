/*
 * Fills a Secret from the first source that is named: the file of --password-file, then a prompt
 * on the terminal with --ask-password, then the QVT_PASSWORD variable. File and prompt share
 * readLine, which empties the secret and appends byte by byte; the variable is appended directly.
 * A text that does not fit leaves the secret empty, never cut short. With no source at all the
 * result is true and the secret empty, so a missing password is not an error here.
 */
#include "tools/qvt/src/password.h"

#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/secret_memory.h"

namespace qvt {

// Out of swap; without the right to lock memory the secret is still wiped.
Secret::Secret() { platform::lockInMemory(bytes_, sizeof bytes_); }

Secret::~Secret() { clear(); }

bool Secret::append(char c) {
    // One byte stays back for the terminating zero that c_str() needs: of 256 bytes, 255 take
    // characters and the 256th character is refused.
    if (size_ + 1 >= kCapacity) return false;
    bytes_[size_++] = c;
    return true;
}

void Secret::clear() {
    platform::wipe(bytes_, sizeof bytes_);
    size_ = 0;
}

namespace {

// The first line of a descriptor, read byte by byte so that no buffer but
// the secret's own ever holds it. False when the line does not fit.
bool readLine(int fd, Secret& out) {
    out.clear();
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // The end of input closes the line as a newline does, so a file without a final newline
        // works.
        if (n <= 0 || c == '\n') break;
        // Dropped so that a file with CRLF line ends gives the same password.
        if (c == '\r') continue;
        if (!out.append(c)) {
            out.clear();
            return false;
        }
    }
    return true;
}

bool prompt(Secret& out) {
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) return false;
    static const char kPrompt[] = "password: ";
    (void)!::write(tty, kPrompt, sizeof kPrompt - 1);
    termios old{};
    const bool quiet = tcgetattr(tty, &old) == 0;
    if (quiet) {
        termios silent = old;
        silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
        // TCSAFLUSH also discards unread input, so keys typed before the echo went off do not
        // become part of the password.
        tcsetattr(tty, TCSAFLUSH, &silent);
    }
    const bool got = readLine(tty, out);
    if (quiet) tcsetattr(tty, TCSAFLUSH, &old);
    (void)!::write(tty, "\n", 1);
    ::close(tty);
    return got;
}

}  // namespace

bool readPassword(const CommandLine& line, Secret& password, std::string& error) {
    password.clear();
    if (const auto file = line.value("password-file")) {
        const bool standardInput = *file == "-";
        const int fd = standardInput ? STDIN_FILENO : ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot read the password file " + *file;
            return false;
        }
        const bool fits = readLine(fd, password);
        // Standard input was not opened here, so it stays open.
        if (!standardInput) ::close(fd);
        if (!fits) error = "the password file's first line is too long";
        return fits;
    }
    if (line.flag("ask-password")) {
        if (!prompt(password)) {
            error = "cannot ask for a password: no terminal";
            return false;
        }
        return true;
    }
    if (const char* env = std::getenv("QVT_PASSWORD")) {
        for (const char* p = env; *p; ++p) {
            if (!password.append(*p)) {
                password.clear();
                error = "QVT_PASSWORD is too long";
                return false;
            }
        }
    }
    return true;
}

}  // namespace qvt
