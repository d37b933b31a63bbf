/*
 * Finds processes by walking the numbered directories of /proc and reading each one's status file.
 * The result is a snapshot: processes may start or end during the walk.
 */
#include "signdesk/testing/instances.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace signdesk::testing {

std::vector<pid_t> signdeskChildrenOf(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that ended since the listing leaves no status to read; command then stays
        // empty, so it is not matched.
        std::ifstream status(entry.path() / "status");
        std::string line, command;
        pid_t ppid = -1;
        bool zombie = false;
        while (std::getline(status, line)) {
            if (line.starts_with("Name:")) command = line.substr(line.find_first_not_of(" \t", 5));
            if (line.starts_with("PPid:")) ppid = std::stoi(line.substr(5));
            if (line.starts_with("State:")) zombie = line.find('Z') != std::string::npos;
        }
        // An ended child that nobody has waited for still has its /proc entry, so the zombie state
        // is checked too.
        if (ppid == parent && command == "signdesk" && !zombie) found.push_back(std::stoi(name));
    }
    return found;
}

}  // namespace signdesk::testing
