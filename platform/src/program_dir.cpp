/*
 * Finds the running executable's directory through the /proc/self/exe link; the result ends in a
 * slash, or is empty on failure.
 */
#include "platform/program_dir.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string programDirectory() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string exe(path, static_cast<size_t>(n));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    exe.resize(slash + 1);
    return exe;
}

}  // namespace platform
