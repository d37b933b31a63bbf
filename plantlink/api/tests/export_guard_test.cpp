// The guard around every export: only running out of memory is reported
// as 194; any other exception is the library's own fault, reported as a
// plain failure with a line on standard error that names the call.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "plantlink/api/api_handle.h"
#include "plantlink/api/export_guard.h"

using namespace plantlink;

TEST(ExportGuard, OnlyRunningOutOfMemoryGivesTheMemoryCode) {
    struct Case {
        const char* what;
        std::function<int32_t()> body;
        int32_t expected;
        const char* logged;  // expected in the stderr line; null: nothing logged
    };
    const Case cases[] = {
        {"a result", [] { return int32_t{E_QVTE_NOTAG}; }, E_QVTE_NOTAG, nullptr},
        {"bad_alloc", []() -> int32_t { throw std::bad_alloc(); }, E_APIE_MEMORY, nullptr},
        {"a logic error", []() -> int32_t { throw std::logic_error("cursor out of step"); }, kInternalError,
         "qvt_get_snapshot: internal error: cursor out of step\n"},
        {"a range error", []() -> int32_t { throw std::out_of_range("index 9"); }, kInternalError, "index 9"},
        {"not an exception class", []() -> int32_t { throw 42; }, kInternalError,
         "qvt_get_snapshot: internal error: an exception of unknown type\n"},
    };
    const t_serveritem server{};
    CQvtApi handle({&server, 1}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        const int32_t r = withHandle("qvt_get_snapshot", &handle, [&](CQvtApi&) { return c.body(); });
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.expected);
        if (c.logged) {
            EXPECT_NE(r, E_APIE_MEMORY);
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            EXPECT_EQ(log.rfind("qvt_get_snapshot: internal error: ", 0), 0u) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
    EXPECT_EQ(withHandle("qvt_get_snapshot", nullptr, [](CQvtApi&) { return int32_t{0}; }), E_APIE_HANDLE);
}
