#include "virtual_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace signdesk::app {
namespace {

VirtualDisplay* running = nullptr;

void stopRunning() {
    if (running) running->stop();
}

void stopOnSignal(int signal) {
    stopRunning();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

VirtualDisplay* VirtualDisplay::start(int width, int height, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        if (error) *error = "cannot create a pipe";
        return nullptr;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        if (error) *error = "cannot start Xvfb";
        return nullptr;
    }
    if (pid == 0) {
        // The server goes when we go, however we go.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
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
        if (error) *error = "Xvfb did not start (is the xvfb package installed?)";
        return nullptr;
    }
    auto* display = new VirtualDisplay;
    display->pid_ = pid;
    display->name_ = ":" + number;
    running = display;
    std::atexit(stopRunning);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, stopOnSignal);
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
