#pragma once
// A virtual X server (Xvfb) of our own, for running without a display.
#include <string>
#include <vector>
#include <sys/types.h>

namespace signdesk::app {

class VirtualDisplay {
public:
    // Starts Xvfb on a free display number with a screen of the given size
    // and waits until it accepts clients. Nothing on failure (`error` says why).
    // `serverOptions` go to Xvfb as they are; by default -noreset, so that
    // the server stays as it is when its last client goes.
    static VirtualDisplay* start(int width, int height, std::string* error,
                                 const std::vector<std::string>& serverOptions = {"-noreset"});
    // Stops the server (also done from the process's exit handlers).
    void stop();
    const std::string& name() const { return name_; }  // e.g. ":93"
    // Stops the servers this process started, if any.
    static void stopStarted();

private:
    VirtualDisplay() = default;
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace signdesk::app
