#pragma once
#include <cstdio>

#include "tools/flashcard/src/arguments.h"

namespace flashcard {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Downloads the image (and sends the boot command) through libflasher.
// Progress and the library's messages go to `out` (drawn as a bar when
// `terminal`), failures to `err`. Returns the exit code.
int run(const Arguments& arguments, std::FILE* out, std::FILE* err, bool terminal);

}  // namespace flashcard
