#pragma once
// The signdesk program as a real process for the live-window tests and the
// link benchmark: a program directory of its own (fonts, settings, layout),
// no DISPLAY so that it runs on a virtual X server of its own, and its frame
// figures read back.
#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/child_program.h"
#include "signdesk/testing/font_fixture.h"

namespace signdesk::testing {

struct SignSetup {
    std::string settings;  // SysCfg.ini text
    std::string layout;    // ledsys/CMD1/cmd.txt text
    std::vector<std::string> arguments;    // further signdesk options
    std::vector<std::string> environment;  // further "NAME=value" entries
    bool screenshots = false;              // a screenshot every 10 s
    std::string home;                      // a program directory with real fonts; empty: blank test fonts
};

class SigndeskProcess {
public:
    // Lights the dots of ASCII glyphs in the 16-dot font before the start.
    SigndeskProcess(SignSetup setup, const std::map<char, Dots>& glyphs16 = {});
    ~SigndeskProcess();  // stops the program
    SigndeskProcess(const SigndeskProcess&) = delete;
    SigndeskProcess& operator=(const SigndeskProcess&) = delete;

    pid_t pid() const { return program_ ? program_->pid() : -1; }
    // User and system CPU time of the process so far, in seconds.
    double cpuSeconds() const;
    const std::string& home() const { return home_; }
    std::string statsPath() const { return home_ + "frames.txt"; }
    std::string screenshotPath() const { return home_ + "screen.png"; }

    // The figures of the frame statistics file ("frames", "polls", ...);
    // nullopt before the program wrote it.
    std::optional<std::map<std::string, long long>> stats() const;
    // Waits until the figure `name` reaches `least`; false after timeoutMs.
    bool waitForStat(const std::string& name, long long least, int timeoutMs = 60000) const;

    // Waits for the exit: the exit code, 128 + signal, or -1 after timeoutMs.
    int waitForExit(int timeoutMs);
    bool running();
    void stop();

private:
    FontFixture fonts_;
    std::string home_;
    std::unique_ptr<platform::testing::RunningProgram> program_;
};

// Whether a PNG file shows a pixel of exactly this colour inside the
// rectangle (window pixels, inclusive); nullopt when it cannot be read.
std::optional<bool> pngHasColour(const std::string& png, int red, int green, int blue, int left, int top, int right,
                                 int bottom);

}  // namespace signdesk::testing
