// The tagserver simulator as a peer process of the tests and benchmarks:
// started on a port the system chooses, with its tag file, control file and
// request record in a private temporary directory removed at the end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qvtapi.h"

namespace plantlink::testing {

class TagsimPeer {
public:
    struct Setup {
        std::string tags;                    // tag file text (UTF-8); empty: the built-in sample plant
        std::vector<std::string> arguments;  // further options
    };

    explicit TagsimPeer(Setup setup);
    TagsimPeer() : TagsimPeer(Setup{}) {}
    ~TagsimPeer();
    TagsimPeer(const TagsimPeer&) = delete;
    TagsimPeer& operator=(const TagsimPeer&) = delete;

    bool running() const { return port_ != 0; }
    const std::string& startError() const { return startError_; }
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& directory() const { return directory_; }

    // A server record for this peer.
    t_serveritem server(std::string_view user = "tester", std::string_view password = "secret") const;

    // Replaces the fault rules (control file lines); they apply from the
    // next request on.
    void setControl(std::string_view text) const;

    // Lines of the request record: "COMMAND LENGTH FLAG2 [details]".
    std::vector<std::string> records() const;
    // How many requests of a command code the peer received.
    size_t count(int command) const;
    // Request records of a command: (frame length, flag2).
    std::vector<std::pair<size_t, int>> requests(int command) const;

    // Ends the process (SIGTERM, then SIGKILL); the exit code or -1.
    int stop();

private:
    std::string directory_;
    std::string startError_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// Path of a program built beside the running test.
std::string siblingProgram(std::string_view name);
// A loopback port where nothing listens.
uint16_t unusedPort();

// Runs a program to its end; its exit code (-1 when it did not end in
// time) and what it wrote. `input` goes to its standard input; `environment`
// entries ("NAME=value") are added to the test's own.
struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}, std::string_view input = {},
                         int timeoutMs = 30000);

}  // namespace plantlink::testing
