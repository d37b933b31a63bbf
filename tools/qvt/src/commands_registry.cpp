// register / unregister: the class registry file of the automation objects,
// for hosts that look the classes up by program id. No server is involved.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/qvt/src/commands.h"
#include "qvtauto.h"

namespace qvt {

namespace {

// $XDG_DATA_HOME/plantlink/classes, else ~/.local/share/plantlink/classes.
std::string defaultRegistry() {
    // A relative XDG_DATA_HOME is passed over, as the XDG base directory rules ask, and HOME is
    // tried next.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/plantlink/classes";
    if (const char* home = std::getenv("HOME"); home && home[0]) return std::string(home) + "/.local/share/plantlink/classes";
    // An empty path means that no default exists; both commands answer it with a usage error and
    // exit status 2.
    return {};
}

std::string registryPath(const CommandLine& line) {
    // A given path is used unchanged and the environment is not looked at.
    if (const auto given = line.value("registry")) return *given;
    return defaultRegistry();
}

}  // namespace

int commandRegister(const CommandLine& line) {
    const std::string path = registryPath(line);
    if (path.empty()) {
        reportUsage("no --registry FILE given and no HOME to put it under");
        return 2;
    }
    // Directories are created only for the default location; with --registry the path is left as
    // the user gave it.
    if (!line.value("registry")) {
        // A failure here needs no message of its own, since qvt_register then fails to write the
        // file and that is reported.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    const auto library = line.value("library");
    // A null library leaves the choice of path to qvt_register.
    const int32_t status = qvt_register(path.c_str(), library ? library->c_str() : nullptr);
    if (status != QVT_S_OK) {
        std::fprintf(stderr, "qvt: cannot write the registry file %s (%s)\n", path.c_str(), qvt_status_name(status));
        return 1;
    }
    std::printf("registered the plantlink classes in %s\n", path.c_str());
    return 0;
}

int commandUnregister(const CommandLine& line) {
    const std::string path = registryPath(line);
    if (path.empty()) {
        reportUsage("no --registry FILE given and no HOME to find it under");
        return 2;
    }
    // Deletion is left entirely to qvt_unregister, so its refusal of a foreign file and a failed
    // removal share one message.
    const int32_t status = qvt_unregister(path.c_str());
    if (status != QVT_S_OK) {
        std::fprintf(stderr, "qvt: %s is no plantlink registry file or cannot be removed\n", path.c_str());
        return 1;
    }
    std::printf("removed %s\n", path.c_str());
    return 0;
}

}  // namespace qvt
