// What a core image of a program using the library would show of its
// password: the handle keeps only the login digest (what a reconnect sends),
// and no copy of the password or of the login request is left in memory,
// freed memory included.
#include <gtest/gtest.h>

#include "plantlink/core/password_digest.h"
#include "plantlink/core/wire.h"
#include "platform/secret_memory.h"
#include "platform/testing/memory_scan.h"
#include "qvtapi.h"
#include "tools/tagsim/testing/tagsim_process.h"

using platform::testing::countInWritableMemory;
using platform::testing::MaskedNeedle;
using tagsim::testing::TagsimProcess;

namespace {

// In read-only data: never a copy in writable memory of its own.
constexpr char kPassword[] = "Zq8#pw-91kX";

MaskedNeedle digestNeedle() {
    std::string digest = plantlink::passwordDigest(kPassword);
    MaskedNeedle needle(digest);
    platform::wipe(digest.data(), digest.size());
    return needle;
}

TEST(ApiSecrets, TheHandleKeepsTheDigestNotThePassword) {
    TagsimProcess sim;
    ASSERT_TRUE(sim.running()) << sim.startError();
    const MaskedNeedle password(kPassword);
    const MaskedNeedle digest = digestNeedle();
    ASSERT_EQ(countInWritableMemory(password), 0u);
    ASSERT_EQ(countInWritableMemory(digest), 0u);

    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group mode" : "list mode");
        QVT_HANDLE handle = QVT_Open2("127.0.0.1", sim.port(), "tester", kPassword, group ? 1 : 0);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(QVT_Connect(handle), 0);
        int32_t value = 0;
        ASSERT_EQ(QVT_SendIdel(handle, &value), 0);
        t_serveritem connected{};
        ASSERT_EQ(QVT_GetSvrConInfo(handle, &connected, &value), 0);
        EXPECT_EQ(plantlink::fieldText(connected.user), "tester");
        EXPECT_EQ(plantlink::fieldText(connected.password), "");
        EXPECT_EQ(countInWritableMemory(password), 0u);
        EXPECT_EQ(countInWritableMemory(digest), 1u);  // the handle's, for the next connect
        // The next connect logs in with it.
        ASSERT_EQ(QVT_Connect(handle), 0);
        EXPECT_EQ(QVT_SendIdel(handle, &value), 0);
        EXPECT_EQ(countInWritableMemory(digest), 1u);
        QVT_Close(handle);
        EXPECT_EQ(countInWritableMemory(digest), 0u);
        EXPECT_EQ(countInWritableMemory(password), 0u);
    }
    EXPECT_EQ(sim.count(64), 4u);  // four logins, all accepted
}

}  // namespace
