// The exports' guard: a fault inside the library is reported as a fault,
// never as out of memory.
#include "cardkit/src/export_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

// Runs the guard with its default results. An allocation failure must stay silent, while any other
// exception must also leave a line on stderr that names the call.
TEST(ExportGuard, AFaultIsAnInternalErrorAndOnlyAnAllocationFailureIsNoMemory) {
    struct Case {
        const char* name;
        // Wrapped in a function so that each case throws its own exception type from inside the
        // guarded body.
        std::function<void()> raise;
        int32_t expected;
        bool namedOnStderr;
    };
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, E_SDK_NOMEM, false},
        {"logic_error", [] { throw std::logic_error("registry out of order"); }, E_SDK_INTERNAL, true},
        {"out_of_range", [] { throw std::out_of_range("basic_string::substr"); }, E_SDK_INTERNAL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const int32_t result = cardkit::guarded("CARD_Get_Info_Cmd", [&]() -> int32_t {
            c.raise();
            return 0;
        });
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.expected);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. For bad_alloc the prefix must be absent.
        EXPECT_EQ(written.rfind("CARD_Get_Info_Cmd: internal error: ", 0) == 0, c.namedOnStderr) << written;
    }
}
