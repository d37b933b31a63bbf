// The late-bound members of IQvtSOE: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtSOE.h"

namespace plantlink::automation {

// Describes the event record to late-bound callers, who see its fields as properties and its
// binary arguments and Clear as methods. The table and descriptor are built on the first call and
// reused from then on. The rows hold pointers to virtual methods, so a call made through one
// reaches the override of the actual object.
const InterfaceInfo* IQvtSOE::info() {
    // A getter and its setter share one id and name and differ only in the invoke kind, so id 1
    // alone does not tell get_Timestamp from put_Timestamp. Seven such pairs and four single rows
    // give 18 rows for ids 1 to 11.
    static const Member members[] = {
        bind<&IQvtSOE::get_Timestamp>(1, QVT_INVOKE_PROPERTYGET, "Timestamp", {"value"}),
        bind<&IQvtSOE::put_Timestamp>(1, QVT_INVOKE_PROPERTYPUT, "Timestamp", {"value"}),
        bind<&IQvtSOE::get_Millisecond>(2, QVT_INVOKE_PROPERTYGET, "Millisecond", {"value"}),
        bind<&IQvtSOE::put_Millisecond>(2, QVT_INVOKE_PROPERTYPUT, "Millisecond", {"value"}),
        bind<&IQvtSOE::get_Source>(3, QVT_INVOKE_PROPERTYGET, "Source", {"value"}),
        bind<&IQvtSOE::put_Source>(3, QVT_INVOKE_PROPERTYPUT, "Source", {"value"}),
        bind<&IQvtSOE::get_Device>(4, QVT_INVOKE_PROPERTYGET, "Device", {"value"}),
        bind<&IQvtSOE::put_Device>(4, QVT_INVOKE_PROPERTYPUT, "Device", {"value"}),
        bind<&IQvtSOE::get_Description>(5, QVT_INVOKE_PROPERTYGET, "Description", {"value"}),
        bind<&IQvtSOE::put_Description>(5, QVT_INVOKE_PROPERTYPUT, "Description", {"value"}),
        bind<&IQvtSOE::get_TextArgs>(6, QVT_INVOKE_PROPERTYGET, "TextArgs", {"value"}),
        bind<&IQvtSOE::put_TextArgs>(6, QVT_INVOKE_PROPERTYPUT, "TextArgs", {"value"}),
        bind<&IQvtSOE::get_ClassID>(7, QVT_INVOKE_PROPERTYGET, "ClassID", {"value"}),
        bind<&IQvtSOE::put_ClassID>(7, QVT_INVOKE_PROPERTYPUT, "ClassID", {"value"}),
        bind<&IQvtSOE::get_Length>(8, QVT_INVOKE_PROPERTYGET, "Length", {"value"}),
        bind<&IQvtSOE::SetBinArgs>(9, QVT_INVOKE_METHOD, "SetBinArgs", {"length", "bytes"}),
        bind<&IQvtSOE::GetBinArgs>(10, QVT_INVOKE_METHOD, "GetBinArgs", {"length", "bytes"}),
        bind<&IQvtSOE::Clear>(11, QVT_INVOKE_METHOD, "Clear", {}),
    };
    static const InterfaceInfo interface{"IQvtSOE", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
