// The tagserver simulator as a peer process of the tests and benchmarks:
// started on a port the system chooses, with its tag file, control file and
// request record in a private temporary directory removed at the end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/child_program.h"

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

    bool running() const { return program_ && program_->running(); }
    const std::string& startError() const { return program_ ? program_->startError() : startError_; }
    uint16_t port() const { return program_ ? program_->port() : 0; }
    pid_t pid() const { return program_ ? program_->pid() : -1; }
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
    std::unique_ptr<platform::testing::ListeningProgram> program_;
};

using platform::testing::ProgramResult;
using platform::testing::runProgram;
using platform::testing::siblingProgram;
using platform::testing::unusedPort;

}  // namespace plantlink::testing
