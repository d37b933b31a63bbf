#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    bool running() const { return port_ != 0; }
    const std::string& startError() const { return startError_; }
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& directory() const { return directory_; }
    std::string controlPath() const { return directory_ + "/control"; }
    std::string scriptPath() const { return directory_ + "/script"; }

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
    std::string directory_;
    std::string startError_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// Path of a program built beside the running test.
std::string siblingProgram(std::string_view name);

// Writes a file whole (replacing it); false on failure.
bool writeFile(const std::string& path, std::string_view content);

// A port on 127.0.0.1 where nothing listens (bound once, then released).
uint16_t unusedPort();

// Runs a program to its end with the given arguments; captures its standard
// output and error. Returns the exit code (-1 when it did not end in time).
struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments, int timeoutMs = 20000);

}  // namespace cardsim::testing
