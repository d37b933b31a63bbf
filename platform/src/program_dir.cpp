/*
 * Works out folders from where the running executable lies and from the user's environment. Each
 * result ends in a slash, so a file name can be appended directly, and an empty string means that
 * no folder was found.
 */
#include "platform/program_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace platform {

std::string programDirectory() {
    char path[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string exe(path, static_cast<size_t>(n));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    exe.resize(slash + 1);
    return exe;
}

std::string installedFolder(const std::string& executableDirectory, std::string_view folder) {
    if (executableDirectory.empty()) return {};
    std::error_code ec;
    std::filesystem::path bin(executableDirectory);
    if (!bin.has_filename()) bin = bin.parent_path();  // "…/bin/" names the folder bin
    if (bin.filename() != "bin") return {};
    // For "/opt/x/bin/" and "share/signworks" this is /opt/x/share/signworks, returned with a
    // slash at its end if that directory exists.
    const std::filesystem::path data = bin.parent_path() / folder;
    if (!std::filesystem::is_directory(data, ec)) return {};
    return data.lexically_normal().string() + "/";
}

std::string installedDataDirectory(const std::string& executableDirectory) {
    return installedFolder(executableDirectory, "share/signworks");
}

std::string userStateDirectory() {
    // A relative XDG_STATE_HOME is invalid and is ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        std::string directory = state;
        if (directory.back() != '/') directory += '/';
        return directory;
    }
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
        home = variable;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        home = entry->pw_dir;
    }
    // An empty pw_dir ends here too; back() below needs at least one character.
    if (home.empty()) return {};
    if (home.back() != '/') home += '/';
    return home + ".local/state/";
}

}  // namespace platform
