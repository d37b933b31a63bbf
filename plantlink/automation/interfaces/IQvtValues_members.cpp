// The late-bound members of IQvtValues: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtValues.h"

namespace plantlink::automation {

// Describes the value array to late-bound callers. Count is the only property; the element
// accessors are bound as methods because each needs an index argument, and even the plain getters
// keep their Get prefix in the public name. The table is built on the first call, and the returned
// descriptor is shared by all callers.
const InterfaceInfo* IQvtValues::info() {
    // Count fills two rows under id 1, so 28 rows cover ids 1 to 27. Ids have meaning only within
    // their own interface: GetBlob is 26 here but 16 in IQvtValue, and Init is 25 here but 15
    // there, so an id must not be carried from one to the other. In the indexed rows index comes
    // first, which shifts the remaining arguments one place from their IQvtValue counterparts:
    // bytes is third in SetBlob here and second there.
    static const Member members[] = {
        bind<&IQvtValues::get_Count>(1, QVT_INVOKE_PROPERTYGET, "Count", {"value"}),
        bind<&IQvtValues::put_Count>(1, QVT_INVOKE_PROPERTYPUT, "Count", {"value"}),
        bind<&IQvtValues::GetTimestamp>(2, QVT_INVOKE_METHOD, "GetTimestamp", {"index", "value"}),
        bind<&IQvtValues::GetQuality>(3, QVT_INVOKE_METHOD, "GetQuality", {"index", "value"}),
        bind<&IQvtValues::GetValue>(4, QVT_INVOKE_METHOD, "GetValue", {"index", "value"}),
        bind<&IQvtValues::GetTimestampString>(5, QVT_INVOKE_METHOD, "GetTimestampString", {"index", "value"}),
        bind<&IQvtValues::GetQualityString>(6, QVT_INVOKE_METHOD, "GetQualityString", {"index", "value"}),
        bind<&IQvtValues::GetValueString>(7, QVT_INVOKE_METHOD, "GetValueString", {"index", "value"}),
        bind<&IQvtValues::GetErrorCode>(8, QVT_INVOKE_METHOD, "GetErrorCode", {"index", "value"}),
        bind<&IQvtValues::GetValueInt32>(9, QVT_INVOKE_METHOD, "GetValueInt32", {"index", "value"}),
        bind<&IQvtValues::GetValueInt64>(10, QVT_INVOKE_METHOD, "GetValueInt64", {"index", "value"}),
        bind<&IQvtValues::GetValueFloat32>(11, QVT_INVOKE_METHOD, "GetValueFloat32", {"index", "value"}),
        bind<&IQvtValues::GetValueFloat64>(12, QVT_INVOKE_METHOD, "GetValueFloat64", {"index", "value"}),
        bind<&IQvtValues::SetValueInt32>(13, QVT_INVOKE_METHOD, "SetValueInt32", {"index", "value"}),
        bind<&IQvtValues::SetValueInt64>(14, QVT_INVOKE_METHOD, "SetValueInt64", {"index", "value"}),
        bind<&IQvtValues::SetValueFloat32>(15, QVT_INVOKE_METHOD, "SetValueFloat32", {"index", "value"}),
        bind<&IQvtValues::SetValueFloat64>(16, QVT_INVOKE_METHOD, "SetValueFloat64", {"index", "value"}),
        bind<&IQvtValues::SetValueDigital>(17, QVT_INVOKE_METHOD, "SetValueDigital", {"index", "value"}),
        bind<&IQvtValues::GetValueDigital>(18, QVT_INVOKE_METHOD, "GetValueDigital", {"index", "value"}),
        bind<&IQvtValues::SetErrorCode>(19, QVT_INVOKE_METHOD, "SetErrorCode", {"index", "value"}),
        bind<&IQvtValues::SetTimestamp>(20, QVT_INVOKE_METHOD, "SetTimestamp", {"index", "value"}),
        bind<&IQvtValues::SetQuality>(21, QVT_INVOKE_METHOD, "SetQuality", {"index", "value"}),
        bind<&IQvtValues::GetDataType>(22, QVT_INVOKE_METHOD, "GetDataType", {"index", "value"}),
        bind<&IQvtValues::SetDataType>(23, QVT_INVOKE_METHOD, "SetDataType", {"index", "type"}),
        bind<&IQvtValues::GetLength>(24, QVT_INVOKE_METHOD, "GetLength", {"index", "value"}),
        bind<&IQvtValues::Init>(25, QVT_INVOKE_METHOD, "Init", {"type"}),
        bind<&IQvtValues::GetBlob>(26, QVT_INVOKE_METHOD, "GetBlob", {"index", "length", "bytes"}),
        bind<&IQvtValues::SetBlob>(27, QVT_INVOKE_METHOD, "SetBlob", {"index", "length", "bytes"}),
    };
    // Ties the rows to this interface's own kIid, so a table copied for a new interface needs its
    // name literal changed too, while kIid follows the class.
    static const InterfaceInfo interface{"IQvtValues", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
