#include "platform/export_guard.h"

#include <cstdio>

namespace platform {

void reportInternalError(std::string_view call, std::string_view what) noexcept {
    // One fprintf: lines of several threads do not interleave.
    std::fprintf(stderr, "%.*s: internal error: %.*s\n", static_cast<int>(call.size()), call.data(),
                 static_cast<int>(what.size()), what.data());
}

}  // namespace platform
