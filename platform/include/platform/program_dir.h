#pragma once
#include <string>

namespace platform {

// Directory of the running executable, ending with '/'. Empty when it cannot
// be determined.
std::string programDirectory();

// <prefix>/share/signworks/ (ending with '/') when `executableDirectory` is
// the bin/ of an installed program beside that folder, else empty.
std::string installedDataDirectory(const std::string& executableDirectory);

// The user's state directory ($XDG_STATE_HOME when absolute, else
// ~/.local/state), ending with '/'. Empty when there is no home directory.
std::string userStateDirectory();

}  // namespace platform
