#pragma once
#include <string>
#include <string_view>

namespace platform {

// Directory of the running executable, ending with '/'. Empty when it cannot
// be determined.
std::string programDirectory();

// <prefix>/<folder>/ (ending with '/') when `executableDirectory` is the
// bin/ of an installed program and that folder exists, else empty.
std::string installedFolder(const std::string& executableDirectory, std::string_view folder);

// installedFolder(executableDirectory, "share/signworks").
std::string installedDataDirectory(const std::string& executableDirectory);

// The user's state directory ($XDG_STATE_HOME when absolute, else
// ~/.local/state), ending with '/'. Empty when there is no home directory.
std::string userStateDirectory();

}  // namespace platform
