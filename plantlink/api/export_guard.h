// Helpers of the exported functions: the handle check, texts from callers
// and the rule that no exception crosses the library boundary.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "plantlink/api/api_handle.h"
#include "plantlink/api/request_limits.h"
#include "plantlink/core/result_codes.h"
#include "platform/export_guard.h"

namespace plantlink {

// What an export returns when its body throws: running out of memory gives
// 194, anything else is a fault of the library (kInternalError, with a line
// on stderr naming the call).
inline constexpr platform::GuardResults kExportFailures{E_APIE_MEMORY, kInternalError};

// Runs the body of the export `call` so that no exception leaves the library.
template <typename F>
int32_t guarded(std::string_view call, F&& f) noexcept {
    return platform::guardExport(call, kExportFailures, f);
}

// Runs f(handle) for a non-null handle, guarded; 192 for a null one.
template <typename F>
int32_t withHandle(std::string_view call, CQvtApi* handle, F&& f) noexcept {
    if (handle == nullptr) return E_APIE_HANDLE;
    return guarded(call, [&] { return f(*handle); });
}

// A caller's text; null is empty.
inline std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// A caller's tag name: only its first 79 bytes count, and no byte beyond
// them is read.
inline std::string_view nameOf(const char* text) {
    return text ? std::string_view(text, strnlen(text, kNameField - 1)) : std::string_view();
}

// The arrays a call needs when it has items: with no items a null array is
// fine, otherwise every one must be given.
inline bool arraysPresent(size_t count, std::initializer_list<const void*> arrays) {
    if (count == 0) return true;
    for (const void* a : arrays)
        if (a == nullptr) return false;
    return true;
}

// The first-th of consecutive 80-byte name fields.
inline const char* names80(const char* names, size_t first) { return names + first * kNameField; }

// Runs `batch(first, n)` over count items in batches of `size`; stops at
// the first batch giving 193 or 194 and returns it. Otherwise reads give 0
// and writes the last non-zero batch result.
enum class BatchKind { Read, Write };
template <typename Batch>
int32_t runBatches(size_t count, size_t size, BatchKind kind, Batch&& batch) {
    int32_t last = 0;
    for (size_t first = 0; first < count; first += size) {
        const int32_t result = batch(first, count - first < size ? count - first : size);
        if (result == E_APIE_CONNECT || result == E_APIE_MEMORY) return result;
        if (result != 0) last = result;
    }
    return kind == BatchKind::Read ? 0 : last;
}

// A count argument as a size; negative counts are empty.
inline size_t countOf(int32_t count) { return count > 0 ? static_cast<size_t>(count) : 0; }

}  // namespace plantlink
