#pragma once
#include <cstdio>

#include "tools/cardctl/src/invocation.h"

namespace cardctl {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Carries out the invocation through cardkit; replies go to `out`,
// messages to `err`. Returns the exit code.
int run(const Invocation& invocation, std::FILE* out, std::FILE* err);

}  // namespace cardctl
