// The classes called directly through their C++ interfaces, linked in:
// a connection-argument list of somebody else's making, buffers handed to
// the caller, and the count of live objects returning to where it was.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plantlink/automation/runtime/object_base.h"
#include "plantlink/automation/classes/qvt_client.h"
#include "plantlink/automation/classes/qvt_connect_arg.h"
#include "plantlink/automation/classes/qvt_soe.h"
#include "plantlink/automation/classes/qvt_value.h"
#include "plantlink/automation/classes/qvt_values.h"

using namespace plantlink::automation;

namespace {

// The check that keeps a member list's parameter names beside its parameters.
static_assert(binding::sameParameterNames("(Text tagName, IQvtValue** value, int32_t* result)",
                                          {"tagName", "value", "result"}));
// The type may contain spaces and angle brackets; only the last word of each parameter counts as
// its name.
static_assert(binding::sameParameterNames("(std::span<const int32_t> ports, bool useGroup)", {"ports", "useGroup"}));
static_assert(binding::sameParameterNames("()", {}));
// The four negative cases cover a different name, a name that merely starts the same way, a list
// that is too short and one that is too long.
static_assert(!binding::sameParameterNames("(Text tagName)", {"name"}));
static_assert(!binding::sameParameterNames("(Text tagName)", {"tagNameX"}));
static_assert(!binding::sameParameterNames("(int32_t n, TextArray names)", {"n"}));
static_assert(!binding::sameParameterNames("(int32_t n)", {"n", "names"}));

// An IQvtConnectArg that this library did not make.
class ForeignList final : public ObjectBase<IQvtConnectArg, ForeignList> {
public:
    static const ClassInfo kClass;
    // Claims one server, so a refusal cannot be blamed on an empty list. The comma expression
    // assigns first and then returns S_OK.
    int32_t get_Count(int32_t* value) override { return *value = 1, S_OK; }
    int32_t Add(Text, int32_t, Text, Text) override { return S_OK; }
    int32_t Clear() override { return S_OK; }
    // Reports success without writing its outputs, so a caller that relied on them would read
    // whatever was there before.
    int32_t GetAt(int32_t, std::string*, int32_t*, std::string*, std::string*) override { return S_OK; }
};
const ClassInfo ForeignList::kClass{"ForeignList", {}, "Test.ForeignList.1", "Test.ForeignList",
                                    Threading::Both, false, &IQvtConnectArg::info, nullptr};

// Compares the live-object count around each test. TearDown runs after the test body has returned,
// when its Ref locals have already released their objects, so any difference is a leaked or
// over-released reference.
class DirectCalls : public ::testing::Test {
protected:
    void SetUp() override { before_ = liveObjects().load(); }
    void TearDown() override { EXPECT_EQ(liveObjects().load(), before_); }
    long before_ = 0;
};

TEST_F(DirectCalls, Open2RefusesAListOfSomebodyElsesMaking) {
    Ref<CQvtClient> client = CQvtClient::create();
    Ref<ForeignList> foreign = ForeignList::create();
    EXPECT_EQ(client->Open2(foreign.get()), E_INVALIDARG);
    EXPECT_EQ(client->Open2(nullptr), E_INVALIDARG);
    Ref<CQvtConnectArg> empty = CQvtConnectArg::create();
    EXPECT_EQ(client->Open2(empty.get()), E_INVALIDARG);  // no server in it
    // An entry is enough for Open2; nothing connects in this test, so no server is needed at that
    // address.
    ASSERT_EQ(empty->Add("127.0.0.1", 1, "u", "p"), S_OK);
    QVT_HANDLE before = client->handle();
    EXPECT_EQ(client->Open2(empty.get()), S_OK);
    EXPECT_NE(client->handle(), before);  // a new handle took the old one's place
}

TEST_F(DirectCalls, NullOutputsAreRefused) {
    Ref<CQvtClient> client = CQvtClient::create();
    EXPECT_EQ(client->GetErrorMessage(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(client->GetMultiPointHistory(1, {}, {}, 1, nullptr, nullptr), E_INVALIDARG);
    Ref<CQvtValue> value = CQvtValue::create();
    EXPECT_EQ(value->get_Value(nullptr), E_INVALIDARG);
    EXPECT_EQ(value->put_Value(nullptr), E_INVALIDARG);
    int32_t y = 1, mo = 1, d = 1, h = 1, mi = 1;
    // Six valid outputs and one null: a single missing output is enough for a refusal.
    EXPECT_EQ(client->DecodeTime(0, &y, &mo, &d, &h, &mi, nullptr), E_INVALIDARG);
}

TEST_F(DirectCalls, BuffersHandedOutAreTheCallersToFree) {
    Ref<CQvtValues> values = CQvtValues::create();
    ASSERT_EQ(values->put_Count(2), S_OK);
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_EQ(values->SetBlob(1, 3, bytes), S_OK);
    int32_t length = 0;
    TaskBuffer buffer;
    ASSERT_EQ(values->GetBlob(1, &length, &buffer), S_OK);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(buffer.data[2], 3);
    // The buffer is separate from the object's own data, so the caller frees it while the object
    // lives on.
    qvt_mem_free(buffer.data);
    // At this point buffer.data still holds the pointer just freed. The failing call must
    // overwrite it with null, so that a caller who frees after every call does not free twice.
    EXPECT_EQ(values->GetBlob(0, &length, &buffer), E_FAIL);  // not a blob
    EXPECT_EQ(buffer.data, nullptr);

    Ref<CQvtSOE> soe = CQvtSOE::create();
    ASSERT_EQ(soe->SetBinArgs(3, bytes), S_OK);
    ASSERT_EQ(soe->GetBinArgs(&length, &buffer), S_OK);
    EXPECT_EQ(buffer.size, 3);
    qvt_mem_free(buffer.data);
    // Claims four bytes when the array holds three, which is refused before anything could be read
    // past its end.
    EXPECT_EQ(soe->SetBinArgs(4, bytes), E_INVALIDARG);
}

TEST_F(DirectCalls, ObjectsHandedOutCarryOneReference) {
    Ref<CQvtClient> client = CQvtClient::create();
    IQvtValues* values = nullptr;
    ASSERT_EQ(client->GetQvtValuesIntf(3, &values), S_OK);
    // A count of 2 after one AddRef shows that the object arrived with exactly one reference,
    // owned by the caller.
    EXPECT_EQ(values->AddRef(), 2u);
    EXPECT_EQ(values->Release(), 1u);
    IQvtValue* first = nullptr;
    ASSERT_EQ(values->GetValue(0, &first), S_OK);
    // Reaching 0 while the array is still alive shows that the array keeps no reference to the
    // value it handed out.
    EXPECT_EQ(first->Release(), 0u);  // an independent copy
    // Index 3 is just past the end. `first` still holds the address of the released value, so the
    // null checked next must come from this call.
    EXPECT_EQ(values->GetValue(3, &first), E_INVALIDARG);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(values->Release(), 0u);
}

}  // namespace
