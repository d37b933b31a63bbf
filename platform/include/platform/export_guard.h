// The rule that no exception leaves a library through its C interface, in
// one place: running out of memory is reported as such, anything else is a
// fault of the library and is reported as one, with a line on stderr that
// names the call, so that a bug never hides behind "out of memory".
#pragma once
#include <cstdint>
#include <exception>
#include <new>
#include <string_view>

namespace platform {

// Writes "<call>: internal error: <what>" as one line on stderr.
void reportInternalError(std::string_view call, std::string_view what) noexcept;

struct GuardResults {
    int32_t outOfMemory;    // when an allocation failed
    int32_t internalError;  // when anything else was thrown
};

// Runs body() and returns its result, or the matching result of `results`
// when it throws.
template <typename Body>
auto guardExport(std::string_view call, GuardResults results, Body&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return results.outOfMemory;
    } catch (const std::exception& fault) {
        reportInternalError(call, fault.what());
        return results.internalError;
    } catch (...) {
        reportInternalError(call, "an exception of unknown type");
        return results.internalError;
    }
}

}  // namespace platform
