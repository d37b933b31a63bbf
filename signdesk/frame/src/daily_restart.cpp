#include "signdesk/frame/daily_restart.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

namespace signdesk::frame {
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

DailyRestart::DailyRestart(std::vector<std::string> arguments, std::vector<std::string> environment,
                           std::string claimFile)
    : arguments_(std::move(arguments)), environment_(std::move(environment)), claimFile_(std::move(claimFile)) {
    const std::string marker = std::string(kRestartedVariable) + "=";
    for (auto entry = environment_.begin(); entry != environment_.end(); ++entry) {
        if (!entry->starts_with(marker)) continue;
        restartedOn_ = entry->substr(marker.size());
        environment_.erase(entry);
        break;
    }
}

namespace {

constexpr int kRestartSecond = 55;  // seconds after midnight

int secondOfDay(const platform::LocalTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

bool sameDay(const platform::LocalTime& a, const platform::LocalTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string dayText(const platform::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

// Closes the descriptor on every path.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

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
    day_ = dayText(now);
    if (restartedOn_ == day_) return false;  // this instance is that day's restart
    return claim(now);
}

bool DailyRestart::claim(const platform::LocalTime& now) const {
    if (claimFile_.empty()) return true;
    const Descriptor file{::open(claimFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
    // A directory that cannot hold the file: this instance decides alone.
    if (file.fd < 0) return true;
    if (::flock(file.fd, LOCK_EX) != 0) return true;  // released when the descriptor closes
    char held[32] = {};
    const ssize_t n = ::pread(file.fd, held, sizeof held - 1, 0);
    const std::string today = dayText(now);
    if (n > 0 && std::string(held, static_cast<size_t>(n)).starts_with(today)) return false;
    // A claim that cannot be written leaves this instance to decide alone.
    const std::string text = today + "\n";
    if (::ftruncate(file.fd, 0) == 0) (void)!::pwrite(file.fd, text.data(), text.size(), 0);
    return true;
}

int DailyRestart::restart() const {
    std::vector<std::string> environment = environment_;
    environment.push_back(std::string(kRestartedVariable) + "=" +
                          (day_.empty() ? dayText(platform::localTimeNow()) : day_));
    const int error = startOwnExecutable(arguments_, environment);
    if (error != 0) return error;
    std::fputs("signdesk: daily restart: a new instance runs, this one ends\n", stderr);
    // Nothing is torn down: the new instance replays the saved layout and
    // offers the recovery copy. Only buffered output is passed on
    // (quick_exit: the handlers that write what is still buffered, no
    // destructors).
    std::fflush(nullptr);
    std::quick_exit(0);
}

}  // namespace signdesk::frame
