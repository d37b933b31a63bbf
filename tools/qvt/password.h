// Where the password comes from: a file, the environment or a prompt.
#pragma once

#include <optional>
#include <string>

#include "options.h"

namespace qvt {

// nullopt with a message when a named source cannot be read.
std::optional<std::string> readPassword(const CommandLine& line, std::string& error);

}  // namespace qvt
