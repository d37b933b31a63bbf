#include "signdesk/link/daily_restart.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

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

namespace {

std::vector<std::string> nulSeparated(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> entries;
    std::string entry;
    while (std::getline(file, entry, '\0')) entries.push_back(entry);
    return entries;
}

}  // namespace

std::vector<std::string> processStartArguments() { return nulSeparated("/proc/self/cmdline"); }

std::vector<std::string> processStartEnvironment() { return nulSeparated("/proc/self/environ"); }

// The running executable by its path, so that the new instance has the
// program's name (started as /proc/self/exe it would be called "exe" by
// ps and pkill); /proc/self/exe itself when the file was replaced or
// removed since the start.
static std::string runningExecutable() {
    constexpr const char* kSelf = "/proc/self/exe";
    std::array<char, 4096> path{};
    const ssize_t length = readlink(kSelf, path.data(), path.size() - 1);
    if (length <= 0 || static_cast<size_t>(length) >= path.size() - 1) return kSelf;
    const std::string resolved(path.data(), static_cast<size_t>(length));
    if (resolved.ends_with(" (deleted)") || access(resolved.c_str(), X_OK) != 0) return kSelf;
    return resolved;
}

int startOwnExecutable(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    if (arguments.empty()) return EINVAL;
    const SpawnSetup setup;
    if (setup.error() != 0) return setup.error();
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    pid_t child = -1;
    const std::string executable = runningExecutable();
    return posix_spawn(&child, executable.c_str(), setup.actions(), setup.attributes(), argv.data(), envp.data());
}

DailyRestart::DailyRestart(std::vector<std::string> arguments, std::vector<std::string> environment)
    : arguments_(std::move(arguments)), environment_(std::move(environment)) {}

namespace {

constexpr int kRestartSecond = 55;  // seconds after midnight

int secondOfDay(const platform::LocalTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

bool sameDay(const platform::LocalTime& a, const platform::LocalTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

bool DailyRestart::due(const platform::LocalTime& now) {
    const bool missedBetweenFrames = havePrevious_ && sameDay(previous_, now) &&
                                     secondOfDay(previous_) < kRestartSecond &&
                                     secondOfDay(now) > kRestartSecond && secondOfDay(now) < kRestartSecond + 60;
    havePrevious_ = true;
    previous_ = now;
    if (!restartDue(now) && !missedBetweenFrames) return false;
    if (now.year == triedYear_ && now.month == triedMonth_ && now.day == triedDay_) return false;
    triedYear_ = now.year;
    triedMonth_ = now.month;
    triedDay_ = now.day;
    return true;
}

int DailyRestart::restart() const {
    const int error = startOwnExecutable(arguments_, environment_);
    if (error != 0) return error;
    // Nothing is torn down: the new instance replays the saved layout and
    // offers the recovery copy. Only buffered output is passed on.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace signdesk::link
