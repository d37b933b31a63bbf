#include "signdesk/link/daily_restart.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;

namespace signdesk::link {
namespace {

std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (const auto& s : strings) result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

// posix_spawn's attribute and file-action objects, released on every path.
class SpawnSetup {
public:
    SpawnSetup() {
        if ((error_ = posix_spawnattr_init(&attributes_)) != 0) return;
        haveAttributes_ = true;
        if ((error_ = posix_spawn_file_actions_init(&actions_)) != 0) return;
        haveActions_ = true;
        // The new instance starts as from a shell: no signal blocked, and
        // none of this process's descriptors (the card connection, the X
        // connection) beyond the standard three.
        sigset_t none;
        sigemptyset(&none);
        if ((error_ = posix_spawnattr_setsigmask(&attributes_, &none)) != 0) return;
        if ((error_ = posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK)) != 0) return;
        error_ = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    }
    ~SpawnSetup() {
        if (haveActions_) posix_spawn_file_actions_destroy(&actions_);
        if (haveAttributes_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int error() const { return error_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_{};
    posix_spawn_file_actions_t actions_{};
    bool haveAttributes_ = false;
    bool haveActions_ = false;
    int error_ = 0;
};

}  // namespace

bool restartDue(const platform::LocalTime& now) { return now.hour == 0 && now.minute == 0 && now.second == 55; }

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) result.emplace_back(*entry);
    return result;
}

int startOwnExecutable(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    if (arguments.empty()) return EINVAL;
    const SpawnSetup setup;
    if (setup.error() != 0) return setup.error();
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    pid_t child = -1;
    return posix_spawn(&child, "/proc/self/exe", setup.actions(), setup.attributes(), argv.data(), envp.data());
}

DailyRestart::DailyRestart(std::vector<std::string> arguments, std::vector<std::string> environment)
    : arguments_(std::move(arguments)), environment_(std::move(environment)) {}

bool DailyRestart::due(const platform::LocalTime& now) {
    if (!restartDue(now)) return false;
    if (now.year == triedYear_ && now.month == triedMonth_ && now.day == triedDay_) return false;
    triedYear_ = now.year;
    triedMonth_ = now.month;
    triedDay_ = now.day;
    return true;
}

int DailyRestart::restart() const {
    const int error = startOwnExecutable(arguments_, environment_);
    if (error != 0) return error;
    // Nothing is saved and nothing torn down: the new instance replays the
    // saved layout. Only buffered output is passed on.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace signdesk::link
