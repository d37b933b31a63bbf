#include "tools/cardsim/src/control_loop.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>

namespace cardsim {

// The first stamp is taken here, so changed() reports only what happens after construction.
FileWatch::FileWatch(std::string path) : path_(std::move(path)) { last_ = stamp(); }

FileWatch::Stamp FileWatch::stamp() const {
    struct stat info {};
    // A missing file gives the empty stamp, so creating or deleting the file counts as a change.
    // Device and inode reveal a file replaced by renaming, even when size and time are equal.
    if (::stat(path_.c_str(), &info) != 0) return {};
    return {true, info.st_dev, info.st_ino, info.st_size,
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool FileWatch::changed() {
    const Stamp now = stamp();
    if (now == last_) return false;
    // Stored before the caller reads the file, so a file that fails to parse is reported once and
    // not at every tick.
    last_ = now;
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream content;
    // An empty file sets the fail bit on content, not on file, so it still returns an empty string
    // instead of nullopt.
    content << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return content.str();
}

sigset_t controlSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&set, signal);
    return set;
}

void blockControlSignals() {
    const sigset_t set = controlSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A write to a connection the client has closed then fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
}

ControlLoop::ControlLoop(FaultSwitch& faults, ScriptHolder& scripts, TrafficLog& log, platform::StopSignal& stop,
                         std::string controlPath, std::string scriptPath, uint32_t seed)
    : faults_(faults), scripts_(scripts), log_(log), stop_(stop), seed_(seed) {
    if (!controlPath.empty()) control_.emplace(std::move(controlPath));
    if (!scriptPath.empty()) script_.emplace(std::move(scriptPath));
}

bool ControlLoop::applyControlFile(std::string* error) {
    if (!control_) return true;
    const auto text = readWholeFile(control_->path());
    if (!text) return true;  // no file yet: the mode stays as given
    std::string message;
    const auto setting = parseControlText(*text, faults_.get(), &message);
    if (!setting) {
        if (error) *error = "control file " + control_->path() + ": " + message;
        return false;
    }
    // Rereading an unchanged setting neither sets it again nor adds a log line.
    if (*setting != faults_.get()) {
        faults_.set(*setting);
        log_.write("fault mode " + describe(*setting) + " (control file)");
    }
    return true;
}

void ControlLoop::reloadScript() {
    const auto text = readWholeFile(script_->path());
    if (!text) {
        log_.write("script " + script_->path() + " cannot be read; the previous one stays");
        return;
    }
    std::string error;
    // The seed moves on even when the parse fails. Callers must make sure that script_ is set.
    auto script = HeartbeatScript::parse(*text, &error, seed_++);
    if (!script) {
        log_.write("script " + script_->path() + " not loaded: " + error + "; the previous one stays");
        return;
    }
    scripts_.replace(std::move(script));
    log_.write("script " + script_->path() + " reloaded");
}

std::string ControlLoop::run() {
    const sigset_t set = controlSignals();
    const timespec tick{0, 200 * 1000 * 1000};
    while (true) {
        // Gives -1 when the 200 ms pass without a signal, which lands in the default case.
        const int signal = ::sigtimedwait(&set, nullptr, &tick);
        bool rereadAll = false;
        switch (signal) {
            case SIGINT:
            case SIGTERM:
                stop_.trigger();
                return signal == SIGINT ? "SIGINT" : "SIGTERM";
            case SIGUSR1:
                log_.write("fault mode " + describe(faults_.cycle()) + " (SIGUSR1)");
                break;
            case SIGUSR2: {
                // Only the mode is reset; the other parts of the setting are kept.
                FaultSetting setting = faults_.get();
                setting.mode = FaultMode::Normal;
                faults_.set(setting);
                log_.write("fault mode normal (SIGUSR2)");
                break;
            }
            case SIGHUP: rereadAll = true; break;
            default: break;  // the tick passed
        }
        // changed() stands first so that it also runs on SIGHUP and stores the new stamp;
        // otherwise the next tick would read the same file again. A mode set by a signal holds
        // until the control file changes or SIGHUP arrives.
        if (control_ && (control_->changed() || rereadAll)) {
            std::string error;
            if (!applyControlFile(&error)) log_.write(error + "; the mode stays " + describe(faults_.get()));
        }
        if (script_ && (script_->changed() || rereadAll)) reloadScript();
    }
}

}  // namespace cardsim
