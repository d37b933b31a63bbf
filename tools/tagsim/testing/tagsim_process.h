// The tagserver simulator as a peer process of tests, examples and
// benchmarks: started on a port the system chooses, with its tag file,
// control file and request record in a private temporary directory removed
// at the end.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/testing/child_program.h"
#include "platform/testing/temp_dir.h"
#include "qvtapi.h"

namespace tagsim::testing {

class TagsimProcess {
public:
    struct Setup {
        std::string tags;                    // tag file text (UTF-8); empty: the built-in sample plant
        std::vector<std::string> arguments;  // further options (later ones win over the helper's own)
        std::string host = "127.0.0.1";      // where it listens
        uint16_t port = 0;                   // 0: the system chooses
    };

    explicit TagsimProcess(Setup setup);
    TagsimProcess() : TagsimProcess(Setup{}) {}
    ~TagsimProcess();
    TagsimProcess(const TagsimProcess&) = delete;
    TagsimProcess& operator=(const TagsimProcess&) = delete;

    // False (with startError()) when it did not report where it listens.
    bool running() const { return program_ && program_->running(); }
    const std::string& startError() const { return program_ ? program_->startError() : startError_; }
    // The line that named the address, or why the simulator did not start.
    const std::string& banner() const { return running() ? program_->banner() : startError(); }
    const std::string& host() const { return host_; }
    uint16_t port() const { return program_ ? program_->port() : 0; }
    pid_t pid() const { return program_ ? program_->pid() : -1; }
    std::string directory() const { return directory_.path().string(); }
    std::string controlPath() const { return directory_.file("control"); }
    std::string recordPath() const { return directory_.file("record"); }

    // A server record for this simulator.
    t_serveritem server(std::string_view user = "tester", std::string_view password = "secret") const;

    // Replaces the fault rules (control file lines); they apply from the
    // next request on.
    void setControl(std::string_view text) const;

    // Lines of the request record: "COMMAND LENGTH FLAG2 [details]".
    std::vector<std::string> records() const;
    // How many requests of a command code the simulator received.
    size_t count(int command) const;
    // Request records of a command: (frame length, flag2).
    std::vector<std::pair<size_t, int>> requests(int command) const;

    // Sends a signal (SIGHUP re-reads the control file).
    void signal(int sig) const;
    // Ends the process (the signal, then SIGKILL after the time); its exit
    // code or -1.
    int stop(int sig = SIGTERM, int timeoutMs = 10000);

private:
    platform::testing::TempDir directory_{"tagsim-peer"};
    std::string host_;
    std::string startError_;
    mutable int64_t controlGeneration_ = 0;  // see setControl
    std::unique_ptr<platform::testing::ListeningProgram> program_;
};

// Lines of a text file.
std::vector<std::string> readLines(const std::string& path);

// Path of the tagsim program of this build.
std::string tagsimPath();

using platform::testing::ProgramResult;
using platform::testing::runProgram;
using platform::testing::siblingProgram;
using platform::testing::TempDir;
using platform::testing::unusedPort;
using platform::testing::writeFileAtomically;

}  // namespace tagsim::testing
