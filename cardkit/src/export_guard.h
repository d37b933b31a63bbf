#pragma once
#include <cstdint>
#include <new>

#include "cardkit.h"

namespace cardkit {

// Runs the body of an export so that no exception leaves the library: an
// allocation failure becomes E_SDK_NOMEM (or the given value).
template <typename Body>
int32_t guarded(Body&& body, int32_t onNoMemory = E_SDK_NOMEM) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return onNoMemory;
    } catch (...) {
        return onNoMemory;
    }
}

}  // namespace cardkit
