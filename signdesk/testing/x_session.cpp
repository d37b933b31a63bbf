/*
 * Turns each user action into one or more runs of a command-line tool on the session's display and
 * reads answers back from the tool's output. Everything on the display goes through run; input
 * methods then pause, so that the program under test can handle the event before the next one.
 */
#include "signdesk/testing/x_session.h"

#include <cstdio>
#include <thread>

#include "platform/testing/child_program.h"

namespace signdesk::testing {

// env looks the program up on PATH. Only the output is returned, so callers notice a failed tool
// by text that is missing or does not parse.
std::string XSession::run(const std::vector<std::string>& words, int timeoutMs) const {
    return platform::testing::runProgram("/usr/bin/env", words, {displayVariable()}, {}, timeoutMs).out;
}

std::vector<std::string> XSession::windowsNamed(const std::string& pattern) const {
    const std::string found = run({"xdotool", "search", "--name", pattern});
    std::vector<std::string> windows;
    for (size_t at = 0; at < found.size();) {
        // Each line is one window id. On a last line without a newline, end is npos and substr
        // takes the rest.
        const size_t end = found.find('\n', at);
        const std::string id = found.substr(at, end - at);
        if (!id.empty()) windows.push_back(id);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return windows;
}

std::string XSession::windowPosition(const std::string& window) const {
    const std::string geometry = run({"xdotool", "getwindowgeometry", window});
    const auto at = geometry.find("Position: ");
    if (at == std::string::npos) return {};
    // The 10 is the length of "Position: ", so "Position: 100,200 (screen: 0)" gives "100,200".
    return geometry.substr(at + 10, geometry.find(' ', at + 10) - at - 10);
}

void XSession::moveWindow(const std::string& window, int x, int y) const {
    run({"xdotool", "windowmove", "--sync", window, std::to_string(x), std::to_string(y)});
}

void XSession::moveTo(int x, int y) const {
    // xdotool's --sync waits for the pointer to move, and gives up only
    // after some 15 seconds: a move to where it stands already is left out.
    int atX = -1, atY = -1;
    // If the position cannot be read, known is false and the move is made anyway.
    const bool known = std::sscanf(run({"xdotool", "getmouselocation"}).c_str(), "x:%d y:%d", &atX, &atY) == 2;
    if (!known || atX != x || atY != y) run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
    pause(pacing_.afterMove);
}

void XSession::buttonDown(int button) const {
    run({"xdotool", "mousedown", std::to_string(button)});
    pause(pacing_.afterPress);
}

void XSession::buttonUp(int button) const {
    run({"xdotool", "mouseup", std::to_string(button)});
    pause(pacing_.afterPress);
}

void XSession::click(int x, int y) const {
    moveTo(x, y);
    buttonDown();
    buttonUp();
}

void XSession::drag(int fromX, int fromY, int toX, int toY) const {
    moveTo(fromX, fromY);
    buttonDown();
    // Multiplying before dividing makes the fourth step land exactly on the end point: from 0 to
    // 10 the stops are 2, 5, 7 and 10.
    for (int k = 1; k <= 4; ++k) moveTo(fromX + (toX - fromX) * k / 4, fromY + (toY - fromY) * k / 4);
    buttonUp();
}

void XSession::key(const std::string& keys) const {
    run({"xdotool", "key", keys});
    pause(pacing_.afterPress);
}

void XSession::type(const std::string& text) const {
    run({"xdotool", "type", "--delay", "100", text});
    pause(pacing_.afterPress);
}

void XSession::screenshot(const std::string& file) const { run({"import", "-window", "root", "-depth", "8", file}); }

void XSession::pause(std::chrono::milliseconds length) const { std::this_thread::sleep_for(length); }

// Asks the shell for each tool by its exit code. The name goes into the command line unquoted, so
// it must be a plain word.
std::string missingTools(const std::vector<std::string>& tools) {
    std::string missing;
    for (const std::string& tool : tools)
        if (platform::testing::runProgram("/bin/sh", {"-c", "command -v " + tool}).exitCode != 0)
            missing += (missing.empty() ? "" : " ") + tool;
    return missing;
}

}  // namespace signdesk::testing
