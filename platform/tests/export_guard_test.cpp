/*
 * Throws different things inside guardExport and checks both the returned code and what reaches
 * stderr. Allocation failures give kOutOfMemory in silence; the other throws give kInternalError
 * and a line that starts with the export's name. A body that returns normally keeps its result and
 * writes nothing.
 */
#include "platform/export_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/result_codes.h"

namespace {

// The first code is the one expected for allocation failures, the second for whatever else is
// thrown.
constexpr platform::GuardResults kResults{platform::kOutOfMemory, platform::kInternalError};

struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    int32_t expected;
    const char* stderrLine;  // null: nothing is written
};

}  // namespace

TEST(ExportGuard, OnlyAnAllocationFailureComesBackAsOutOfMemory) {
    // bad_array_new_length derives from bad_alloc, so a handler for the base class takes both. The
    // thrown int has no what() to print, which is why its line carries a fixed text.
    const ThrowCase cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, platform::kOutOfMemory, nullptr},
        {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, platform::kOutOfMemory, nullptr},
        {"logic_error", [] { throw std::logic_error("slot out of range"); }, platform::kInternalError,
         "KX_Test: internal error: slot out of range\n"},
        {"out_of_range", [] { throw std::out_of_range("vector index"); }, platform::kInternalError,
         "KX_Test: internal error: vector index\n"},
        {"system_error", [] { throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                                      "mutex"); },
         platform::kInternalError, nullptr},
        {"not an exception", [] { throw 42; }, platform::kInternalError,
         "KX_Test: internal error: an exception of unknown type\n"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing starts before the guarded call and ends in every round, since gtest allows
        // only one stderr capture at a time.
        testing::internal::CaptureStderr();
        const int32_t result = platform::guardExport("KX_Test", kResults, [&]() -> int32_t {
            c.raise();
            return 0;
        });
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.expected);
        if (c.expected == platform::kOutOfMemory) {
            EXPECT_EQ(written, "");
        } else if (c.stderrLine != nullptr) {
            EXPECT_EQ(written, c.stderrLine);
        } else {
            // The library adds its own wording for the error code to a system_error's text, so
            // only the start of the line and its closing newline are compared.
            EXPECT_EQ(written.rfind("KX_Test: internal error: mutex", 0), 0u) << written;
            EXPECT_EQ(written.back(), '\n');
        }
    }
}

TEST(ExportGuard, ABodyThatReturnsPassesItsResultThroughSilently) {
    testing::internal::CaptureStderr();
    // A negative result is an ordinary return value to the guard and comes back unchanged.
    EXPECT_EQ(platform::guardExport("KX_Test", kResults, [] { return int32_t{-7}; }), -7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
