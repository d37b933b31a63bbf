// Helpers of the exported functions: the handle check, texts from callers
// and the rule that no exception crosses the library boundary.
#pragma once

#include <cstring>
#include <new>
#include <string_view>

#include "qvt_api.h"

namespace plantlink {

// Runs f(handle) for a non-null handle; 192 for a null one, 194 when memory
// ran out inside.
template <typename F>
int32_t withHandle(CQvtApi* handle, F&& f) {
    if (handle == nullptr) return E_APIE_HANDLE;
    try {
        return f(*handle);
    } catch (const std::bad_alloc&) {
        return E_APIE_MEMORY;
    } catch (...) {
        return E_APIE_MEMORY;
    }
}

// A caller's text; null is empty.
inline std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// A caller's tag name: only its first 79 bytes count, and no byte beyond
// them is read.
inline std::string_view nameOf(const char* text) {
    return text ? std::string_view(text, strnlen(text, kNameField - 1)) : std::string_view();
}

// A count argument as a size; negative counts are empty.
inline size_t countOf(int32_t count) { return count > 0 ? static_cast<size_t>(count) : 0; }

}  // namespace plantlink
