// The late-bound call's guard: an exception inside a member comes back as
// what it is, not as out of memory.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "plantlink/automation/runtime/object_base.h"
#include "plantlink/automation/classes/qvt_connect_arg.h"
#include "qvtauto.h"

using namespace plantlink::automation;

namespace {

// A list whose Count has a fault and whose Clear runs out of memory.
class FaultyList final : public ObjectBase<IQvtConnectArg, FaultyList> {
public:
    // Static data member declared here and defined below the class, because its initialiser names
    // FaultyList itself.
    static const ClassInfo kClass;
    // The text of this exception reappears at the end of the stderr line the test expects.
    int32_t get_Count(int32_t*) override { throw std::logic_error("count of a list in repair"); }
    int32_t Add(Text, int32_t, Text, Text) override { return S_OK; }
    int32_t Clear() override { throw std::bad_alloc(); }
    int32_t GetAt(int32_t, std::string*, int32_t*, std::string*, std::string*) override { return S_OK; }
};
const ClassInfo FaultyList::kClass{"FaultyList", {}, "Test.FaultyList.1", "Test.FaultyList",
                                   Threading::Both, false, &IQvtConnectArg::info, nullptr};

// Looks the name up first, then invokes the id without arguments. A failed lookup is reported but
// does not stop the helper, which then goes on with id 0. The result variant is cleared here, so
// the caller gets just the status.
int32_t invokeByName(QVT_OBJECT* object, const char* name, int32_t kind) {
    int32_t id = 0;
    EXPECT_EQ(qvt_obj_id_of_name(object, name, &id), S_OK) << name;
    QVT_VARIANT result;
    qvt_variant_init(&result);
    const int32_t status = qvt_obj_invoke(object, id, kind, nullptr, 0, &result);
    qvt_variant_clear(&result);
    return status;
}

}  // namespace

TEST(ExportGuard, AFaultInAMemberIsAFailureNamedOnStderrNotOutOfMemory) {
    Ref<FaultyList> list = FaultyList::create();
    QVT_OBJECT* object = toObject(list.get());

    // Capture has to start before the call, since the message is written while the call runs.
    testing::internal::CaptureStderr();
    EXPECT_EQ(invokeByName(object, "Count", QVT_INVOKE_PROPERTYGET), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "qvt_obj_invoke: internal error: count of a list in repair\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(invokeByName(object, "Clear", QVT_INVOKE_METHOD), E_OUTOFMEMORY);
    // Running out of memory is told by the status alone, so nothing may be printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
