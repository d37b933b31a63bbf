// The late-bound members of IQvtValue: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtValue.h"

namespace plantlink::automation {

// Describes a single value to late-bound callers, mostly as properties, with Init and the two blob
// calls as methods. The first call builds the table and descriptor, and later calls return the
// same one. The typed accessors appear as separate properties, so a late-bound caller picks the
// type by name, for example ValueInt32 or ValueFloat64, or uses Value for the variant form.
const InterfaceInfo* IQvtValue::info() {
    // Eleven properties can be read and written and so fill two rows each under one id; with three
    // get-only properties and three methods that makes 28 rows for ids 1 to 17. When adding a
    // setter, reuse the getter's id and name and change only the kind. TimestampString,
    // QualityString and Length have no put row, so a late-bound caller cannot assign to them.
    static const Member members[] = {
        bind<&IQvtValue::get_Timestamp>(1, QVT_INVOKE_PROPERTYGET, "Timestamp", {"value"}),
        bind<&IQvtValue::put_Timestamp>(1, QVT_INVOKE_PROPERTYPUT, "Timestamp", {"value"}),
        bind<&IQvtValue::get_Quality>(2, QVT_INVOKE_PROPERTYGET, "Quality", {"value"}),
        bind<&IQvtValue::put_Quality>(2, QVT_INVOKE_PROPERTYPUT, "Quality", {"value"}),
        bind<&IQvtValue::get_ValueString>(3, QVT_INVOKE_PROPERTYGET, "ValueString", {"value"}),
        bind<&IQvtValue::put_ValueString>(3, QVT_INVOKE_PROPERTYPUT, "ValueString", {"value"}),
        bind<&IQvtValue::get_TimestampString>(4, QVT_INVOKE_PROPERTYGET, "TimestampString", {"value"}),
        bind<&IQvtValue::get_QualityString>(5, QVT_INVOKE_PROPERTYGET, "QualityString", {"value"}),
        bind<&IQvtValue::get_ErrorCode>(6, QVT_INVOKE_PROPERTYGET, "ErrorCode", {"value"}),
        bind<&IQvtValue::put_ErrorCode>(6, QVT_INVOKE_PROPERTYPUT, "ErrorCode", {"value"}),
        bind<&IQvtValue::get_ValueInt32>(7, QVT_INVOKE_PROPERTYGET, "ValueInt32", {"value"}),
        bind<&IQvtValue::put_ValueInt32>(7, QVT_INVOKE_PROPERTYPUT, "ValueInt32", {"value"}),
        bind<&IQvtValue::get_ValueDigital>(8, QVT_INVOKE_PROPERTYGET, "ValueDigital", {"value"}),
        bind<&IQvtValue::put_ValueDigital>(8, QVT_INVOKE_PROPERTYPUT, "ValueDigital", {"value"}),
        bind<&IQvtValue::get_ValueFloat32>(9, QVT_INVOKE_PROPERTYGET, "ValueFloat32", {"value"}),
        bind<&IQvtValue::put_ValueFloat32>(9, QVT_INVOKE_PROPERTYPUT, "ValueFloat32", {"value"}),
        bind<&IQvtValue::get_ValueFloat64>(10, QVT_INVOKE_PROPERTYGET, "ValueFloat64", {"value"}),
        bind<&IQvtValue::put_ValueFloat64>(10, QVT_INVOKE_PROPERTYPUT, "ValueFloat64", {"value"}),
        bind<&IQvtValue::get_ValueInt64>(11, QVT_INVOKE_PROPERTYGET, "ValueInt64", {"value"}),
        bind<&IQvtValue::put_ValueInt64>(11, QVT_INVOKE_PROPERTYPUT, "ValueInt64", {"value"}),
        bind<&IQvtValue::get_DataType>(12, QVT_INVOKE_PROPERTYGET, "DataType", {"value"}),
        bind<&IQvtValue::put_DataType>(12, QVT_INVOKE_PROPERTYPUT, "DataType", {"value"}),
        bind<&IQvtValue::get_Value>(13, QVT_INVOKE_PROPERTYGET, "Value", {"value"}),
        bind<&IQvtValue::put_Value>(13, QVT_INVOKE_PROPERTYPUT, "Value", {"value"}),
        bind<&IQvtValue::get_Length>(14, QVT_INVOKE_PROPERTYGET, "Length", {"value"}),
        bind<&IQvtValue::Init>(15, QVT_INVOKE_METHOD, "Init", {"type"}),
        bind<&IQvtValue::GetBlob>(16, QVT_INVOKE_METHOD, "GetBlob", {"length", "bytes"}),
        bind<&IQvtValue::SetBlob>(17, QVT_INVOKE_METHOD, "SetBlob", {"length", "bytes"}),
    };
    // Must follow members, which it takes as an argument; as both are static, the table is still
    // there when a caller uses the descriptor after this function returns.
    static const InterfaceInfo interface{"IQvtValue", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
