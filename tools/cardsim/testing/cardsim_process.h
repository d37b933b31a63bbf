#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/child_program.h"
#include "platform/testing/temp_dir.h"

namespace cardsim::testing {

// A cardsim process for tests: started on a port the system chooses, with
// its log in a private temporary directory that is removed at the end.
class CardsimProcess {
public:
    struct Setup {
        std::vector<std::string> arguments;  // further command-line options
        std::string script;                  // heartbeat script text; empty: built-in
        std::string control;                 // control file text; empty: no control file
    };

    explicit CardsimProcess(Setup setup);
    CardsimProcess() : CardsimProcess(Setup{}) {}
    ~CardsimProcess();
    CardsimProcess(const CardsimProcess&) = delete;
    CardsimProcess& operator=(const CardsimProcess&) = delete;

    // False (with startError()) when the process did not come up.
    bool running() const { return program_ && program_->running(); }
    const std::string& startError() const { return program_ ? program_->startError() : startError_; }
    uint16_t port() const { return program_ ? program_->port() : 0; }
    pid_t pid() const { return program_ ? program_->pid() : -1; }
    std::string directory() const { return directory_.path().string(); }
    std::string controlPath() const { return directory_.file("control"); }
    std::string scriptPath() const { return directory_.file("script"); }

    std::string logText() const;
    // Waits until the log holds `needle` (polling); false after timeoutMs.
    bool waitForLog(std::string_view needle, int timeoutMs = 5000) const;
    // The bytes of every exchange the card received so far, in order.
    std::vector<std::string> receivedCommands() const;
    // Waits until at least `count` exchanges were logged, then returns them.
    std::vector<std::string> waitForCommands(size_t count, int timeoutMs = 5000) const;
    // All bytes received so far, in order. Commands sent back to back
    // without waiting for an answer may form one exchange (the text
    // protocol has no delimiter), so tests of such runs compare the stream.
    std::string receivedBytes() const;
    // Waits until at least `size` bytes were logged as received.
    std::string waitForBytes(size_t size, int timeoutMs = 5000) const;

    // Sends a signal and waits for the exit; the exit code, or -1 when it
    // did not end within the time (then it is killed).
    int stop(int signal, int timeoutMs = 5000);
    void sendSignal(int signal) const;

private:
    platform::testing::TempDir directory_{"cardsim-test"};
    std::string startError_;
    std::unique_ptr<platform::testing::ListeningProgram> program_;
};

using platform::testing::ProgramResult;
using platform::testing::runProgram;
using platform::testing::siblingProgram;
using platform::testing::unusedPort;

// Writes a file whole (replacing it); false on failure.
inline bool writeFile(const std::string& path, std::string_view content) {
    return platform::testing::writeFileAtomically(path, content);
}

}  // namespace cardsim::testing
