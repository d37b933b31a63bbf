// Objects shared between threads, called through the C interface at once
// as a Python program with threads calls them: a value array resized while
// another thread reads it, a client reopened while another thread reads
// snapshots through it, a value array written by one thread while a client
// sends it in another.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "plantlink/automation/tests/late_bound.h"
#include "tools/tagsim/testing/tagsim_process.h"

using namespace plantlink::testing;
using namespace tagsim::testing;

namespace {

constexpr int kRounds = 2000;

std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("T" + std::to_string(i));
    return out;
}

std::string plant() {
    std::string text;
    for (int i = 0; i < 64; ++i) text += std::to_string(100 + i) + " | T" + std::to_string(i) + " | float64\n";
    return text;
}

// What a reader of the records saw: every record of a float array it was
// handed must be one the writer made.
int32_t countStrangers(void* context, const t_value* records, int32_t count) {
    auto& strangers = *static_cast<int*>(context);
    for (int32_t i = 0; i < count; ++i)
        if (records[i].type != dtVoid && records[i].type != dtFloat64) ++strangers;
    return QVT_S_OK;
}

TEST(ObjectThreads, AValueArrayResizedWhileAnotherThreadReadsIt) {
    Obj values = Obj::create("PLANTLINK.QvtValues");
    std::atomic<bool> done{false};
    std::thread resizer([&] {
        for (int round = 0; round < kRounds; ++round) {
            const int32_t n = 1 + (round * 37) % 400;
            EXPECT_EQ(values.put("Count", Var::i4(n)).status, QVT_S_OK);
            EXPECT_EQ(values.call("Init", args(Var::i4(dtFloat64))).status, QVT_S_OK);
            EXPECT_EQ(values.call("SetValueFloat64", args(Var::i4(n - 1), Var::r8(round))).status, QVT_S_OK);
        }
        done = true;
    });
    int strangers = 0, reads = 0;
    while (!done || reads == 0) {
        const Reply count = values.get("Count");
        const int32_t n = count.result.i4();
        // The count may change between two calls; each call stands alone.
        const Reply text = values.call("GetValueString", args(Var::i4(n > 0 ? n - 1 : 0)));
        EXPECT_TRUE(text.status == QVT_S_OK || text.status == QVT_E_INVALIDARG);
        EXPECT_EQ(qvt_obj_values_visit(values.get(), countStrangers, &strangers), QVT_S_OK);
        ++reads;
    }
    resizer.join();
    EXPECT_EQ(strangers, 0);
}

TEST(ObjectThreads, AClientReopenedWhileAnotherThreadReadsThroughIt) {
    TagsimProcess peer(TagsimProcess::Setup{plant(), {}});
    ASSERT_TRUE(peer.running()) << peer.startError();
    Obj client = Obj::create("PLANTLINK.QvtClient");
    const auto open = [&] {
        return client.call("GroupOpen", args(Var::text("127.0.0.1"), Var::i4(peer.port()), Var::text("tester"),
                                             Var::text("secret"), Var::boolean(false)));
    };
    ASSERT_EQ(open().status, QVT_S_OK);
    ASSERT_EQ(client.call("Connect").status, QVT_S_OK);
    Obj shared = Obj::create("PLANTLINK.QvtValues");
    ASSERT_EQ(shared.put("Count", Var::i4(64)).status, QVT_S_OK);

    std::atomic<bool> done{false};
    std::thread reopener([&] {
        for (int round = 0; round < kRounds / 10; ++round) {
            EXPECT_EQ(open().status, QVT_S_OK);
            EXPECT_EQ(client.call("Connect").status, QVT_S_OK);
            // The array the other thread sends, resized under it.
            EXPECT_EQ(shared.put("Count", Var::i4(round % 2 ? 64 : 8)).status, QVT_S_OK);
            EXPECT_EQ(shared.call("Init", args(Var::i4(dtFloat64))).status, QVT_S_OK);
        }
        done = true;
    });
    int answered = 0;
    while (!done || answered == 0) {
        const Reply r = client.call("GetSnapshot", withOutputs(args(Var::i4(64), Var::texts(names(64))), 1));
        ASSERT_EQ(r.status, QVT_S_OK);
        // 0, or 193 when the other thread's GroupOpen left the client unconnected.
        EXPECT_TRUE(r.result.i4() == 0 || r.result.i4() == 193) << r.result.i4();
        answered += r.result.i4() == 0;
        const Reply w = client.call("SetSnapshot", args(Var::i4(64), Var::texts(names(64)), Var::object(shared.get())));
        EXPECT_EQ(w.status, QVT_S_OK);
    }
    reopener.join();
    EXPECT_GT(answered, 0);
}

}  // namespace
