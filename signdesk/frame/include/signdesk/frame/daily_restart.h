#pragma once
// The daily restart: at 00:00:55 local time the program starts its own
// executable again (/proc/self/exe: with SIGNDESK_HOME the program
// directory holds the data, not the executable) with the same arguments
// and environment, and the running instance ends with exit code 0. The
// layout file is not saved; the frame routine's beforeRestart hook keeps
// unsaved work in the recovery copy first, which the new instance offers.
#include <string>
#include <vector>

#include "platform/clock.h"

namespace signdesk::frame {

// The moment of the restart: hour 0, minute 0, second 55.
bool restartDue(const platform::LocalTime& now);

// The arguments and the environment ("NAME=value") this process was
// started with, as the kernel keeps them (/proc/self/cmdline and
// /proc/self/environ): later setenv calls do not show in them.
std::vector<std::string> processStartArguments();
std::vector<std::string> processStartEnvironment();

// Starts the running executable (/proc/self/exe, by its resolved path while
// that file is still the running one) with `arguments` (argv[0] first) and
// `environment`,
// with no descriptor of this process above standard error. 0, or the
// error number of the failed start.
int startOwnExecutable(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

// Set in the environment of the instance a restart starts, to the day of
// that restart ("YYYY-MM-DD"): that instance does not restart again that day.
inline constexpr const char* kRestartedVariable = "SIGNDESK_RESTARTED";

class DailyRestart {
public:
    // `claimFile` (in the program directory; empty: none) remembers the day
    // of the last restart across processes: of all instances that run on
    // one program directory, and those started within the moment, only one
    // restarts on a day.
    DailyRestart(std::vector<std::string> arguments, std::vector<std::string> environment,
                 std::string claimFile = {});

    // Asked once a frame. True when `now` is the moment of the restart, or
    // when the moment fell between the previous frame and this one (frames
    // of a heavy sign can be more than a second apart; up to a minute late
    // still counts), and no restart was tried yet on that day: a start that
    // failed is not repeated at every frame (the sign keeps running;
    // tomorrow tries again). Not when this instance was started by that
    // day's restart, nor when another instance claimed that day's restart
    // in the claim file.
    bool due(const platform::LocalTime& now);

    // Starts the new instance; on success ends this process with exit
    // code 0 and does not return. Returns the error number otherwise.
    int restart() const;

private:
    bool claim(const platform::LocalTime& now) const;

    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    std::string claimFile_;
    std::string restartedOn_;  // the day of the restart that started this instance
    std::string day_;          // the day of the restart due
    int triedYear_ = 0, triedMonth_ = 0, triedDay_ = 0;
    bool havePrevious_ = false;
    platform::LocalTime previous_{};
};

}  // namespace signdesk::frame
