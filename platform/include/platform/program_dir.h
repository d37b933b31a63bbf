#pragma once
#include <string>

namespace platform {

// Directory of the running executable, ending with '/'. Empty when it cannot
// be determined.
std::string programDirectory();

}  // namespace platform
