#pragma once
#include <cstdint>
#include <string_view>

#include "cardkit.h"
#include "platform/export_guard.h"

namespace cardkit {

// What an export returns when its body throws: an allocation failure is
// E_SDK_NOMEM, any other exception a fault of the library (E_SDK_INTERNAL,
// named on stderr).
inline constexpr platform::GuardResults kExportFailures{E_SDK_NOMEM, E_SDK_INTERNAL};

// Runs the body of the export `call` so that no exception leaves the library.
template <typename Body>
int32_t guarded(std::string_view call, Body&& body, platform::GuardResults failures = kExportFailures) noexcept {
    return platform::guardExport(call, failures, body);
}

}  // namespace cardkit
