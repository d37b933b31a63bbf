#pragma once
#include <cstdio>
#include <string>

#include "tools/flashcard/src/arguments.h"

namespace flashcard {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Downloads the image (and sends the boot command) through libflasher,
// loaded only now, once the update log's place is settled. What was written
// goes to `out`; progress, the library's messages (a bar redrawn in place
// when `terminal`) and failures to `err`. Returns the exit code.
int run(const Arguments& arguments, std::FILE* out, std::FILE* err, bool terminal);

// Where the update log goes: --log, else beside the program in a build
// (empty: the library's own choice), else <state>/signworks/update.log.
std::string updateLogPath(const Arguments& arguments, const std::string& programDirectory,
                          const std::string& installedData, const std::string& stateDirectory);

}  // namespace flashcard
