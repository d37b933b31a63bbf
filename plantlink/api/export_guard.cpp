/*
 * Writes the stderr line for internal errors; null prints as empty.
 */
#include "plantlink/api/export_guard.h"

#include <cstdio>

namespace plantlink {

void reportInternalError(const char* what) noexcept {
    std::fprintf(stderr, "plantlink: internal error: %s\n", what ? what : "");
}

}  // namespace plantlink
