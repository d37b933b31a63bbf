#include "signdesk/app/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace signdesk::app {
namespace {

// Every server this process started; they end with it. Never freed: exit
// handlers and signal handlers still reach it.
std::vector<VirtualDisplay*>* started = new std::vector<VirtualDisplay*>;

void stopRunning() {
    for (VirtualDisplay* display : *started) display->stop();
}

void stopOnSignal(int signal) {
    stopRunning();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

namespace {

// Starts Xvfb on `display` and returns its pid and the number it reports once
// it accepts clients (empty when it did not start).
std::string startOn(int display, const std::string& screen, const std::vector<std::string>& options, pid_t& pid) {
    int fds[2];
    pid = -1;
    if (pipe(fds) != 0) return {};
    const std::string fd = std::to_string(fds[1]);
    const std::string name = ":" + std::to_string(display);
    // Made before the fork: the child only calls what is safe then.
    std::vector<std::string> arguments = {"Xvfb", name, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        // The server goes when we go, however we go.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        // The server's own messages would share the program's output, and a
        // server stuck writing to a full pipe would stop the window too.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            if (null > STDERR_FILENO) close(null);
        }
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 15000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    return number;
}

}  // namespace

VirtualDisplay* VirtualDisplay::start(int width, int height, std::string* error,
                                      const std::vector<std::string>& serverOptions) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // A display number of our own, away from :0 and from other programs' picks.
    pid_t pid = -1;
    std::string number;
    for (int attempt = 0; attempt < 5 && number.empty(); ++attempt)
        number = startOn(100 + (getpid() * 13 + attempt * 97) % 200, screen, serverOptions, pid);
    if (number.empty()) {
        if (error) *error = "Xvfb did not start (is the xvfb package installed?)";
        return nullptr;
    }
    auto* display = new VirtualDisplay;
    display->pid_ = pid;
    display->name_ = ":" + number;
    started->push_back(display);
    if (started->size() == 1) {
        std::atexit(stopRunning);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, stopOnSignal);
    }
    return display;
}

void VirtualDisplay::stopStarted() { stopRunning(); }

void VirtualDisplay::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace signdesk::app
